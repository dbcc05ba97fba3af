#!/usr/bin/python3
"""Idle CPU with a frame vanished, on the Wayland desktops of tests/wayland (headless KWin and
Mutter, the frames as X11 windows of XWayland): one pinned frame, the compositor's pointer moved
into it until it vanished, then left still inside it while the program's CPU and wake-ups are
read from /proc. Prints one JSON object: for each desktop its samples, or why it did not run.

Run on Debian's Python (the sessions reach the compositors through python3-dbus):
    wayland_idle.py SECONDS PARTS KIND..."""

import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))
sys.path.insert(0, os.path.join(ROOT, "tests", "wayland"))

from wayland_session import SESSIONS, runnable, wait_for  # noqa: E402
from desktop import Program, make_picture  # noqa: E402

from cpu import cpu_samples  # noqa: E402

ABOVE = "_NET_WM_STATE_ABOVE"
# Form2 at pixels 100 to 399 across, 200 to 399 down (15 twips per pixel).
INI = '1,"{}",3000,1500,4530,3030\r\n'
INSIDE = (250, 300)


def hidden_idle(kind, seconds, parts):
    desk = SESSIONS[kind]()
    program = None
    try:
        photo = make_picture(os.path.join(desk.home, "photo.jpg"), 300, 200, "red")
        program = Program(desk, INI.format(photo))
        frame = program.window("Form2")
        wait_for(lambda: desk.mapped(frame), what="the restored frame mapped")
        # Pinned as the tests pin it: a left click first (Mutter may drop the first press).
        desk.point_at_x_window(100, 250)
        desk.click(100, 250, 1)
        time.sleep(0.1)
        desk.click(100, 250, 3)
        wait_for(lambda: ABOVE in desk.net_wm_state(frame), what="the frame pinned")
        # In as a mouse moves, and on by a pixel until XWayland has seen it arrive.
        x, y = INSIDE
        desk.move(x - 10, y - 10)
        desk.move(x - 5, y - 5)
        nudge = [0]

        def hidden():
            nudge[0] += 1
            desk.move(x, y + nudge[0] % 2)
            return not desk.mapped(frame)

        wait_for(hidden, 3, interval=0.03, what="the frame vanished")
        time.sleep(1)  # the vanishing settles before the interval
        _, sched, wake = cpu_samples(program.proc.pid, seconds, parts)
        still_hidden = not desk.mapped(frame)
        return {"sched": sched, "wake": wake, "hidden": still_hidden}
    finally:
        if program and program.proc.poll() is None:
            program.proc.kill()
            program.proc.wait()
        desk.close()


def main():
    seconds, parts = float(sys.argv[1]), int(sys.argv[2])
    out = {}
    for kind in sys.argv[3:]:
        reason = runnable(kind)
        if reason:
            out[kind] = {"skipped": reason}
            continue
        try:
            out[kind] = hidden_idle(kind, seconds, parts)
        except Exception as e:  # a desktop that failed to come up is a row without figures
            out[kind] = {"skipped": f"{type(e).__name__}: {e}"}
    print(json.dumps(out))


if __name__ == "__main__":
    main()
