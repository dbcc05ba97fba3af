"""Frames on Wayland desktops (KWin, Mutter and GNOME Shell, headless), as X11 windows of the
session's XWayland, driven with the compositor's own pointer: placed where photo.ini says,
pinned above a native window, vanishing under the pointer and back once it leaves (also when it
leaves onto a native window, where XWayland cannot follow it), dragged exactly, and saved on
SIGTERM."""

import os
import re
import signal
import subprocess
import time
import unittest

from wayland_session import SESSIONS, runnable, wait_for
from desktop import BIN, Desktop, Program, make_picture

ABOVE = "_NET_WM_STATE_ABOVE"
# Form2 at pixels 100 to 399 across, 200 to 399 down (15 twips per pixel).
FRAME = (100, 200, 300, 200)
INI = '1,"{}",3000,1500,4530,3030\r\n'
RED = (254, 0, 0)
BLUE = (0, 0, 254)


def unmanaged_windows(desk):
    """The mapped override-redirect windows on the screen: menus, and the cover that a hidden
    frame puts around itself under XWayland (mapped off the screen while the frame shows)."""
    found = set()
    for wid in re.findall(r"^\s*(0x[0-9a-f]+)", desk.x(["xwininfo", "-root", "-children"]), re.M):
        info = desk.x(["xwininfo", "-id", wid], check=False)
        if "IsViewable" not in info or "Override Redirect State: yes" not in info:
            continue
        x, y, width, height = (int(re.search(rf"{key}:\s+(-?\d+)", info).group(1)) for key in
                               ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                                "Height"))
        if x < desk.width and y < desk.height and x + width > 0 and y + height > 0:
            found.add(int(wid, 16))
    return found


class FramesOnWayland:
    kind = None

    @classmethod
    def setUpClass(cls):
        reason = runnable(cls.kind)
        if reason:
            raise unittest.SkipTest(reason)

    def setUp(self):
        # A session for each test: Mutter ignores the first right press on a new program's
        # frame once an earlier program's kept-above frame has gone (it did so before frames
        # came to Wayland too), and each test starts the program anew.
        self.desk = SESSIONS[self.kind]()
        self.addCleanup(self.desk.close)
        folder = os.path.join(self.desk.home, f"pics-{self.id().rsplit('.', 1)[-1]}")
        os.makedirs(folder, exist_ok=True)
        photo = make_picture(os.path.join(folder, "photo.jpg"), 300, 200, "red")
        self.program = Program(self.desk, INI.format(photo))
        self.addCleanup(self.stop)
        self.frame = self.program.window("Form2")
        wait_for(lambda: self.desk.mapped(self.frame), what="the restored frame mapped")

    def stop(self):
        p = self.program.proc
        if p.poll() is None:
            p.kill()
            p.wait()
        for proc in getattr(self, "natives", []):
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        # The next test's clicks must not find the X11 window still standing.
        wait_for(lambda: not self.desk.search_name("^xmessage$"), what="the X11 window gone")

    def native_window(self):
        """A maximized native Wayland window over the whole screen, active: a terminal whose
        lines of text fill it."""
        script = os.path.join(self.desk.home, "fill-terminal")
        with open(script, "w") as f:
            f.write("#!/bin/sh\nyes 'somorea somorea somorea somorea somorea somorea' | "
                    "head -n 200\nexec sleep 100000\n")
        os.chmod(script, 0o755)
        self.natives = getattr(self, "natives", [])
        self.natives.append(self.desk.spawn(["weston-terminal", "-m", f"--shell={script}"],
                                            cwd=self.desk.home))
        time.sleep(1.5)

    def x11_window(self):
        """An X11 window over the frame's place, active."""
        self.natives = getattr(self, "natives", [])
        self.natives.append(self.desk.spawn(["xmessage", "-geometry", "600x400+200+150",
                                             "an X11 window"], cwd=self.desk.home))
        time.sleep(1.0)

    def pin(self):
        # A right click on its leftmost column, where a pinned frame stays shown. Mutter drops
        # the first press on a new program's window once a kept-above window of an earlier
        # program has gone (so it did before frames came to Wayland too): a left click first,
        # which changes nothing on a frame.
        self.desk.point_at_x_window(FRAME[0], FRAME[1] + 50)
        self.desk.click(FRAME[0], FRAME[1] + 50, 1)
        time.sleep(0.1)
        self.desk.click(FRAME[0], FRAME[1] + 50, 3)
        wait_for(lambda: ABOVE in self.desk.net_wm_state(self.frame), what="the frame pinned")

    def enter(self, x, y):
        """Moves in as a mouse does, in steps, and on until XWayland has seen it arrive."""
        self.desk.move(x - 10, y - 10)
        self.desk.move(x - 5, y - 5)
        nudge = [0]

        def hidden():
            nudge[0] += 1
            self.desk.move(x, y + nudge[0] % 2)
            return not self.desk.mapped(self.frame)

        # GNOME Shell under load has stalled its input for seconds now and then: the wait is
        # for the vanish, not for its time (the benchmarks time it).
        wait_for(hidden, 10, interval=0.03, what=f"the frame vanished at {x},{y}")

    def shown_within(self, seconds):
        start = time.monotonic()
        wait_for(lambda: self.desk.mapped(self.frame), seconds, interval=0.005,
                 what="the frame back")
        return time.monotonic() - start

    def test_frame_placed_where_the_file_says(self):
        self.assertEqual(self.desk.geometry(self.frame)[:4], FRAME)
        self.looks(150, 250, RED)

    def test_pinned_frame_vanishes_and_returns_over_a_native_window(self):
        self.pin()
        self.native_window()
        self.unmanaged = unmanaged_windows(self.desk)
        self.looks(250, 300, RED)  # above the active native window
        # Out in one jump (faster than any mouse) and by the smallest steps, onto the native
        # window where XWayland cannot follow the pointer, and onto the rows that count as
        # outside; the points that count as inside leave it vanished.
        for target, inside in [((1200, 1000), False), ((400, 300), False), ((250, 200), False),
                               ((100, 300), False), ((250, 400), False), ((399, 399), True),
                               ((101, 201), True)]:
            with self.subTest(target=target):
                self.enter(250, 300)
                self.looks(250, 300, None)
                self.assertEqual(len(unmanaged_windows(self.desk) - self.unmanaged), 4)
                self.desk.move(*target)
                if inside:
                    time.sleep(0.3)
                    self.assertFalse(self.desk.mapped(self.frame))
                else:
                    self.shown_within(1.0)
                    self.assertEqual(unmanaged_windows(self.desk), self.unmanaged)
                    self.looks(250, 300, RED)  # back above the native window
                    self.desk.move(1000, 900)

    def test_only_the_pinned_of_two_frames_stays_above(self):
        # A second frame beside the first, each shown from the start; the first one pinned.
        self.stop()
        folder = os.path.join(self.desk.home, "two")
        os.makedirs(folder)
        red = make_picture(os.path.join(folder, "red.jpg"), 300, 200, "red")
        blue = make_picture(os.path.join(folder, "blue.jpg"), 300, 200, "blue")
        self.program = Program(self.desk, INI.format(red) + '1,"{}",3000,7500,4530,3030\r\n'
                               .format(blue))
        self.frame = self.program.window("Form2")
        second = self.program.window("Form3")
        wait_for(lambda: self.desk.mapped(self.frame) and self.desk.mapped(second),
                 what="both frames mapped")
        self.looks(250, 300, RED)
        self.looks(650, 300, BLUE)
        self.pin()
        self.native_window()
        self.looks(250, 300, RED)
        self.looks(650, 300, None, BLUE)

    def test_pinned_frame_stays_above_an_x11_window(self):
        self.pin()
        self.x11_window()
        self.looks(250, 300, RED)
        self.looks(500, 500, None)  # the X11 window is there, where the frame is not

    def test_a_vanished_frame_shows_and_passes_on_what_lies_beneath(self):
        self.pin()
        self.native_window()
        title_bar = self.desk.screenshot().pixel(640, 10)
        self.enter(250, 300)
        before = self.desk.screenshot()
        # What lies beneath shows where the frame was, and where the cover stands around it.
        self.assertNotEqual(before.pixel(250, 300), RED)
        self.assertEqual(before.pixel(640, 10), title_bar)
        # A drag inside the frame selects the terminal's text there.
        self.desk.press(1)
        for x in range(260, 390, 10):
            self.desk.move(x, 300)
            time.sleep(0.02)
        self.desk.release(1)
        time.sleep(0.3)
        after = self.desk.screenshot()
        changed = sum(before.pixel(x, y) != after.pixel(x, y)
                      for x in range(110, 390, 2) for y in range(210, 390, 2))
        self.assertGreater(changed, 50)
        self.assertFalse(self.desk.mapped(self.frame))
        # The frame vanishes mapped: no new window for the compositor, so no open or close
        # effect at each vanish and return.
        self.assertTrue(self.desk.viewable(self.frame))

    def test_a_frame_returns_whole_and_in_place(self):
        # Every colour the frame's middle takes on the screen, from the compositor: the first
        # change after the pointer leaves is the photo at full colour, at its place; an open
        # effect would fade or grow the frame in through other colours first.
        self.pin()
        watch = self.desk.watch(250, 300)
        self.addCleanup(watch.stop)
        for _ in range(3):
            self.enter(250, 300)
            self.looks(250, 300, None)
            time.sleep(0.2)
            start = time.monotonic()
            self.desk.move(1000, 900)
            self.assertIsNotNone(watch.first(start, lambda rgb: rgb == RED), watch.since(start))
            self.assertEqual([rgb for _, rgb in watch.since(start)][1], RED)
            self.assertEqual(self.desk.geometry(self.frame)[:4], FRAME)

    def test_operations_menu_reached_without_a_tray(self):
        # Neither headless compositor has a tray: the menu's commands from the command line.
        self.pin()
        self.enter(250, 300)
        for x in range(420, 1000, 60):  # out as a mouse goes, over the bare desktop
            self.desk.move(x, 300)
            time.sleep(0.01)
        self.shown_within(1.0)
        self.menu("release")
        wait_for(lambda: ABOVE not in self.desk.net_wm_state(self.frame), what="the pin released")
        self.native_window()
        self.looks(250, 300, None)
        self.menu("exit")
        self.assertEqual(self.program.wait_exit(), 0)
        self.assertTrue(self.program.ini().startswith(b'1,"'))

    def menu(self, command):
        done = subprocess.run([os.path.abspath(BIN), "--menu", command], cwd=self.program.dir,
                              env=self.desk.env, capture_output=True, timeout=20)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_drag_follows_the_pointer_exactly(self):
        # Relative steps, as a mouse moves: a move that put the pointer back where the button
        # went down would lose the first one.
        self.desk.point_at_x_window(150, 250)
        self.desk.press(1)
        time.sleep(0.05)
        for _ in range(8):
            self.desk.move_relative(25, 10)
            time.sleep(0.03)
        self.desk.release(1)
        wait_for(lambda: self.desk.geometry(self.frame)[:2] == (300, 280), 3,
                 what=f"the frame at 300,280, not {self.desk.geometry(self.frame)[:2]}")
        self.assertEqual(self.desk.x_pointer(), (350, 330))
        time.sleep(0.2)
        self.assertEqual(self.desk.geometry(self.frame)[:2], (300, 280))
        # The program's place of the frame is that one: photo.ini after SIGTERM.
        self.assertEqual(self.program.terminate(signal.SIGTERM), 0)
        fields = self.program.ini().split(b"\r\n")[0].split(b",")
        self.assertEqual((fields[0], fields[2], fields[3]), (b"1", b"4200", b"4500"))

    def looks(self, x, y, colour, photo=RED):
        """Until the screen's pixel at (x, y) is the colour (None: anything but the photo's)."""
        def seen():
            rgb = self.desk.screenshot().pixel(x, y)
            return rgb == colour if colour else rgb != photo
        wait_for(seen, 5, interval=0.05, what=f"the screen at {x},{y} {colour or 'not red'}")

    def test_unpinned_frame_is_covered_by_a_native_window(self):
        self.looks(250, 300, RED)
        self.native_window()
        self.looks(250, 300, None)


class KWin(FramesOnWayland, unittest.TestCase):
    kind = "kwin"


class Mutter(FramesOnWayland, unittest.TestCase):
    kind = "mutter"


class GnomeShell(FramesOnWayland, unittest.TestCase):
    kind = "gnome"


class X11DesktopThatNamesAWaylandDisplay(unittest.TestCase):
    """An X server that is not XWayland keeps the X11 behaviour, whatever the environment
    says: a hidden frame is only shaped away, with nothing put around it."""

    def test_no_cover_without_xwayland(self):
        desk = Desktop()
        self.addCleanup(desk.close)
        folder = os.path.join(desk.home, "pics")
        os.makedirs(folder)
        photo = make_picture(os.path.join(folder, "photo.jpg"), 300, 200, "red")
        program = Program(desk, INI.format(photo), env={"WAYLAND_DISPLAY": "wayland-0"})
        self.addCleanup(lambda: program.running() and (program.proc.kill(), program.proc.wait()))
        frame = program.window("Form2")
        wait_for(lambda: desk.mapped(frame), what="the frame mapped")
        desk.click(FRAME[0], FRAME[1] + 50, 3)
        wait_for(lambda: ABOVE in desk.net_wm_state(frame), what="the frame pinned")
        before = unmanaged_windows(desk)
        desk.move(250, 300)
        wait_for(lambda: not desk.mapped(frame), 2, what="the frame hidden")
        time.sleep(0.2)
        self.assertEqual(unmanaged_windows(desk) - before, set())
        desk.move(600, 600)
        wait_for(lambda: desk.mapped(frame), 2, what="the frame back")


if __name__ == "__main__":
    unittest.main()
