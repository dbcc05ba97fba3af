#!/usr/bin/python3
"""Pointer out → photo on the screen on the Wayland desktops of tests/wayland (headless KWin,
Mutter and GNOME Shell, the frames as X11 windows of XWayland), against an ordinary X11 window's
map → its colour on the screen of the same compositor. The screen is the compositor's own: on
Mutter and GNOME Shell its screen cast, which sends a frame each time the screen is painted
anew; on KWin one-pixel captures, asked for one after another. Prints one JSON object: for each
desktop the show and map times (ms), the trials whose first changed colour was not the final
one (an effect playing), the compositor's floor (the same window, mapped, turned from fully
transparent to opaque: an X change and nothing else, through the compositor and its screen to
the reader), or why it did not run.

Run on Debian's Python (the sessions reach the compositors through python3-dbus):
    wayland_show.py TRIALS XPROBE KIND..."""

import subprocess
import sys
import time

from wayland_frame import INSIDE, pin, restored_frame, run_desktops, vanish, wait_for

OUTSIDE = (1000, 900)
# The ordinary window, 200 x 200 at (600, 200), and its colour.
PEER, PEER_CENTRE, PEER_COLOUR = "600:200", (700, 300), "0000fe"


def near(rgb, want, slack=24):
    return all(abs(a - b) <= slack for a, b in zip(rgb, want))


def timed(watch, start, want, background):
    """ms from start to the colour want at the watched pixel, and whether a colour other than
    the background and the final one came first (an effect fading or growing the window in)."""
    at = watch.first(start, lambda rgb: near(rgb, want), 3.0)
    if at is None:
        raise RuntimeError(f"the colour never showed: {watch.since(start)}")
    between = [rgb for t, rgb in watch.since(start) if start <= t < at]
    effect = any(not near(rgb, background) for rgb in between)
    return (at - start) * 1e3, effect


def frame_show(desk, program, frame, trials):
    pin(desk, frame)
    desk.move(*OUTSIDE)
    time.sleep(0.5)
    background = desk.screenshot().pixel(*OUTSIDE)
    watch = desk.watch(*INSIDE)
    shows, effects = [], 0
    try:
        for _ in range(trials):
            x, y = INSIDE
            desk.move(x - 10, y - 10)
            vanish(desk, frame, x, y)
            wait_for(lambda: not near(watch.since(time.monotonic())[-1][1], (254, 0, 0)), 3,
                     interval=0.01, what="the photo gone from the screen")
            time.sleep(0.2)
            start = time.monotonic()
            desk.move(*OUTSIDE)
            ms, effect = timed(watch, start, (254, 0, 0), background)
            shows.append(ms)
            effects += effect
            time.sleep(0.3)
    finally:
        watch.stop()
    return shows, effects


def ordinary_map(desk, xprobe, trials):
    peer = subprocess.Popen([xprobe, "window", PEER_COLOUR, PEER], env=desk.env,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
    want = tuple(int(PEER_COLOUR[i:i + 2], 16) for i in (0, 2, 4))
    watch = desk.watch(*PEER_CENTRE)
    maps, effects = [], 0
    try:
        background = watch.since(time.monotonic())[-1][1]

        def send(line):
            peer.stdin.write(line + "\n")
            peer.stdin.flush()
            if peer.stdout.readline().strip() != "ok":
                raise RuntimeError(f"xprobe window: {line}")

        def gone():
            wait_for(lambda: near(watch.since(time.monotonic())[-1][1], background), 3,
                     interval=0.01, what="the ordinary window gone from the screen")
            time.sleep(0.3)

        for _ in range(trials):
            start = time.monotonic()
            send("map")
            ms, effect = timed(watch, start, want, background)
            maps.append(ms)
            effects += effect
            time.sleep(0.3)
            send("unmap")
            gone()
        send("map")
        timed(watch, time.monotonic(), want, background)
        time.sleep(0.5)
        floor = []
        for _ in range(trials):
            send("clear")
            gone()
            start = time.monotonic()
            send("opaque")
            floor.append(timed(watch, start, want, background)[0])
            time.sleep(0.2)
    finally:
        watch.stop()
        peer.kill()
        peer.wait()
    return maps, effects, floor


def measure(kind, trials, xprobe):
    with restored_frame(kind) as (desk, program, frame):
        shows, show_effects = frame_show(desk, program, frame, trials)
        program.proc.kill()
        program.proc.wait()
        maps, map_effects, floor = ordinary_map(desk, xprobe, trials)
        return {"show": shows, "show_effects": show_effects, "map": maps,
                "map_effects": map_effects, "floor": floor}


def main():
    trials, xprobe = int(sys.argv[1]), sys.argv[2]
    run_desktops(sys.argv[3:], lambda kind: measure(kind, trials, xprobe))


if __name__ == "__main__":
    main()
