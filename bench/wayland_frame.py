"""What the Wayland benchmarks share: one restored frame on a desktop of tests/wayland, pinned
as the tests pin it and made to vanish under the compositor's pointer, and the run over the
desktops named on the command line."""

import contextlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))
sys.path.insert(0, os.path.join(ROOT, "tests", "wayland"))

import time  # noqa: E402

from wayland_session import SESSIONS, runnable, wait_for  # noqa: E402
from desktop import Program, make_picture  # noqa: E402

ABOVE = "_NET_WM_STATE_ABOVE"
# Form2 at pixels 100 to 399 across, 200 to 399 down (15 twips per pixel).
INI = '1,"{}",3000,1500,4530,3030\r\n'
INSIDE = (250, 300)


@contextlib.contextmanager
def restored_frame(kind):
    """The desktop of that kind, the program on it and its restored red frame, mapped."""
    desk = SESSIONS[kind]()
    program = None
    try:
        photo = make_picture(os.path.join(desk.home, "photo.jpg"), 300, 200, "red")
        program = Program(desk, INI.format(photo))
        frame = program.window("Form2")
        wait_for(lambda: desk.mapped(frame), what="the restored frame mapped")
        yield desk, program, frame
    finally:
        if program and program.proc.poll() is None:
            program.proc.kill()
            program.proc.wait()
        desk.close()


def pin(desk, frame):
    """Pinned as the tests pin it: a left click first (Mutter may drop the first press)."""
    desk.point_at_x_window(100, 250)
    desk.click(100, 250, 1)
    time.sleep(0.1)
    desk.click(100, 250, 3)
    wait_for(lambda: ABOVE in desk.net_wm_state(frame), what="the frame pinned")


def vanish(desk, frame, x, y):
    """On by a pixel at (x, y) until XWayland has seen the pointer arrive and the frame goes."""
    nudge = [0]

    def hidden():
        nudge[0] += 1
        desk.move(x, y + nudge[0] % 2)
        return not desk.mapped(frame)

    wait_for(hidden, 3, interval=0.03, what="the frame vanished")


def run_desktops(kinds, measure):
    """Prints one JSON object: measure(kind) for each desktop, or why it did not run."""
    out = {}
    for kind in kinds:
        reason = runnable(kind)
        if reason:
            out[kind] = {"skipped": reason}
            continue
        try:
            out[kind] = measure(kind)
        except Exception as e:  # a desktop that failed to come up is a row without figures
            out[kind] = {"skipped": f"{type(e).__name__}: {e}"}
    print(json.dumps(out))
