#!/usr/bin/python3
"""Idle CPU with a frame vanished, on the Wayland desktops of tests/wayland (headless KWin and
Mutter, the frames as X11 windows of XWayland): one pinned frame, the compositor's pointer moved
into it until it vanished, then left still inside it while the program's CPU and wake-ups are
read from /proc. Prints one JSON object: for each desktop its samples, or why it did not run.

Run on Debian's Python (the sessions reach the compositors through python3-dbus):
    wayland_idle.py SECONDS PARTS KIND..."""

import sys
import time

from wayland_frame import INSIDE, pin, restored_frame, run_desktops, vanish

from cpu import cpu_samples


def hidden_idle(kind, seconds, parts):
    with restored_frame(kind) as (desk, program, frame):
        pin(desk, frame)
        # In as a mouse moves, and on by a pixel until XWayland has seen it arrive.
        x, y = INSIDE
        desk.move(x - 10, y - 10)
        desk.move(x - 5, y - 5)
        vanish(desk, frame, x, y)
        time.sleep(1)  # the vanishing settles before the interval
        _, sched, wake = cpu_samples(program.proc.pid, seconds, parts)
        still_hidden = not desk.mapped(frame)
        return {"sched": sched, "wake": wake, "hidden": still_hidden}


def main():
    seconds, parts = float(sys.argv[1]), int(sys.argv[2])
    run_desktops(sys.argv[3:], lambda kind: hidden_idle(kind, seconds, parts))


if __name__ == "__main__":
    main()
