"""What a pinned, hidden frame does to the input meant for the native windows around it on a
Wayland desktop (KWin, Mutter and GNOME Shell, headless, with their own input): a maximized
native window records every button, wheel notch and touch it gets, and each case checks what
reached it."""

import os
import subprocess
import sys
import threading
import time
import unittest

from wayland_session import SESSIONS, runnable, wait_for
from desktop import Program, make_picture
from test_wayland_frames import ABOVE, FRAME, INI

INPUT_LOG = os.environ.get("SOMOREA_INPUT_LOG")
INSIDE = (250, 300)
ELSEWHERE = (900, 700)


# Prints a line at each UnmapNotify or ShapeNotify of the window given: run on the desktop's own
# environment (its display and authority), so that its end ends only this watcher.
WATCH_VANISH = r"""
import ctypes, ctypes.util, sys
x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xext = ctypes.CDLL(ctypes.util.find_library("Xext"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
xext.XShapeQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_int)]
xext.XShapeSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
connection = x11.XOpenDisplay(None)
if not connection:
    sys.exit("no display")
window = int(sys.argv[1])
event_base, error_base = ctypes.c_int(), ctypes.c_int()
shapes = xext.XShapeQueryExtension(connection, ctypes.byref(event_base), ctypes.byref(error_base))
x11.XSelectInput(connection, window, 1 << 17)  # StructureNotifyMask
if shapes:
    xext.XShapeSelectInput(connection, window, 1)  # ShapeNotifyMask
print("watching", flush=True)
event = (ctypes.c_long * 24)()
while True:
    x11.XNextEvent(connection, event)
    kind = ctypes.c_int.from_buffer(event).value
    if kind == 18 or (shapes and kind == event_base.value):  # UnmapNotify, ShapeNotify
        print("vanish", flush=True)
"""

class InputBeneathAHiddenFrame:
    kind = None

    @classmethod
    def setUpClass(cls):
        reason = runnable(cls.kind) or (None if INPUT_LOG else "no input_log window")
        if reason:
            raise unittest.SkipTest(reason)

    def setUp(self):
        self.desk = SESSIONS[self.kind]()
        self.addCleanup(self.desk.close)
        folder = os.path.join(self.desk.home, "pics")
        os.makedirs(folder)
        photo = make_picture(os.path.join(folder, "photo.jpg"), 300, 200, "red")
        self.program = Program(self.desk, INI.format(photo))
        self.addCleanup(self.stop)
        self.frame = self.program.window("Form2")
        wait_for(lambda: self.desk.mapped(self.frame), what="the restored frame mapped")
        self.desk.point_at_x_window(FRAME[0], FRAME[1] + 50)
        self.desk.click(FRAME[0], FRAME[1] + 50, 1)
        time.sleep(0.1)
        self.desk.click(FRAME[0], FRAME[1] + 50, 3)
        wait_for(lambda: ABOVE in self.desk.net_wm_state(self.frame), what="the frame pinned")
        self.log = os.path.join(self.desk.home, "input.log")
        self.native = self.desk.spawn([INPUT_LOG, self.log], cwd=self.desk.home)
        wait_for(lambda: "ready" in self.lines_text(), what="the native window shown")
        time.sleep(0.5)

    def stop(self):
        for p in (self.program.proc, getattr(self, "native", None)):
            if p and p.poll() is None:
                p.kill()
                p.wait()

    def lines_text(self):
        try:
            with open(self.log) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def events(self, kind):
        return [line for line in self.lines_text().splitlines() if line.split()[1] == kind]

    def hide(self):
        """The pointer in, as a mouse moves, until the frame has vanished under it."""
        x, y = INSIDE
        self.desk.move(x - 10, y - 10)
        nudge = [0]

        def hidden():
            nudge[0] += 1
            self.desk.move(x, y + nudge[0] % 2)
            return not self.desk.mapped(self.frame)

        wait_for(hidden, 3, interval=0.03, what="the frame vanished")
        time.sleep(0.3)

    def back(self):
        wait_for(lambda: self.desk.mapped(self.frame), 1, interval=0.005, what="the frame back")

    def reached(self, kind, count, timeout=1.0):
        try:
            wait_for(lambda: len(self.events(kind)) >= count, timeout, what=kind)
            return True
        except AssertionError:
            return False

    # While a frame is hidden, the invisible windows around it take what lands on them before
    # they go: the first touch elsewhere, and a click or wheel notch within the few
    # milliseconds after the pointer left (measured: up to 20 ms). What comes a moment later
    # reaches the window beneath.
    LATER = 0.1

    def test_touches_elsewhere_reach_the_window_from_the_second_on(self):
        self.hide()
        self.desk.tap(*ELSEWHERE)
        time.sleep(self.LATER)
        touches = len(self.events("touch-down"))
        self.desk.tap(*ELSEWHERE)
        self.assertTrue(self.reached("touch-down", touches + 1), self.lines_text())

    def test_a_click_a_moment_after_the_jump_out_reaches_the_window_there(self):
        for _ in range(3):
            self.hide()
            clicks = len(self.events("button"))
            self.desk.move(*ELSEWHERE)
            time.sleep(self.LATER)
            self.desk.press(1)
            self.desk.release(1)
            self.assertTrue(self.reached("button", clicks + 2), self.lines_text())
            self.back()
            self.desk.move(1000, 900)

    def test_the_wheel_a_moment_after_leaving_reaches_the_window_there(self):
        for _ in range(3):
            self.hide()
            notches = len(self.events("axis"))
            self.desk.move(*ELSEWHERE)
            time.sleep(self.LATER)
            self.desk.wheel(1)
            self.assertTrue(self.reached("axis", notches + 1), self.lines_text())
            self.back()
            self.desk.move(1000, 900)

    def test_a_leave_in_the_instant_of_the_vanish_brings_the_frame_back(self):
        # In from the left in one move and out again 0 to 3 ms after the X server made the
        # frame, with no move after it: KWin showed the cover only after such a leave, and the
        # frame stayed hidden until the pointer moved again (about 1 leave in 6).
        # The vanish as the X server makes it: the frame shaped away.
        watch = subprocess.Popen([sys.executable, "-c", WATCH_VANISH, str(self.frame)],
                                 env=self.desk.env, stdout=subprocess.PIPE, text=True)
        self.addCleanup(lambda: (watch.kill(), watch.wait(), watch.stdout.close()))
        self.assertEqual(watch.stdout.readline(), "watching\n")
        unmapped = threading.Event()

        def read():
            for line in watch.stdout:
                if line.startswith("vanish"):
                    unmapped.set()

        threading.Thread(target=read, daemon=True).start()
        time.sleep(0.3)
        x, y = INSIDE
        for delay in (0, 1, 2, 3) * 4:
            with self.subTest(delay=delay):
                self.desk.move(50, y)
                time.sleep(0.2)
                unmapped.clear()
                for nudge in range(100):
                    self.desk.move(x, y + nudge % 2)
                    if unmapped.wait(0.01):
                        break
                self.assertTrue(unmapped.is_set(), "the frame vanished")
                time.sleep(delay / 1000)
                self.desk.move(*ELSEWHERE)
                self.back()
                self.desk.move(1000, 900)


class KWin(InputBeneathAHiddenFrame, unittest.TestCase):
    kind = "kwin"


class Mutter(InputBeneathAHiddenFrame, unittest.TestCase):
    kind = "mutter"


class GnomeShell(InputBeneathAHiddenFrame, unittest.TestCase):
    kind = "gnome"


if __name__ == "__main__":
    unittest.main()
