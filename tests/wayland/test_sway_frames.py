"""Frames on sway (headless, its packaged config), as X11 windows of its XWayland, driven with
a virtual pointer of sway's seat: frames restored from photo.ini float at their own place and
size on every workspace (sway centres every window it maps, and each window that asks for a
place itself), vanish under the pointer and come back there, a drag follows the pointer
exactly, and photo.ini comes back unchanged."""

import os
import signal
import subprocess
import time
import unittest

from sway_session import SwaySession, runnable
from desktop import BIN, make_picture, Program, wait_for

# Where photo.ini puts the two frames, pixels (15 twips each): apart, off the middle of the
# screen where sway would centre them.
PLACES = [(300, 300), (760, 180)]
SIZES = [(240, 160), (200, 100)]


class OnSway(unittest.TestCase):
    """A sway session for each test, and the two photos."""

    @classmethod
    def setUpClass(cls):
        reason = runnable()
        if reason:
            raise unittest.SkipTest(reason)

    def setUp(self):
        self.desk = SwaySession()
        self.addCleanup(self.desk.close)
        folder = os.path.join(self.desk.home, "pics")
        os.makedirs(folder)
        self.photos = [make_picture(os.path.join(folder, f"{c}.jpg"), w, h, c)
                       for c, (w, h) in zip(("red", "blue"), SIZES)]

    def start(self, records):
        self.program = Program(self.desk, records)
        program = self.program
        self.addCleanup(lambda: program.proc.poll() is None and
                        (program.proc.kill(), program.proc.wait()))
        return program

    def floats_at(self, frame, place, size):
        """Until the frame is mapped at its place and size, and sway floats it there on every
        workspace."""
        def there():
            node = self.desk.container_of(frame)
            return (self.desk.mapped(frame) and self.desk.geometry(frame)[:4] == place + size
                    and node and node["floats"] and node["sticky"] and
                    (node["rect"]["x"], node["rect"]["y"]) == place)
        try:
            wait_for(there, 5, what=f"{frame:#x} floating at {place} {size}")
        except AssertionError as e:
            node = self.desk.container_of(frame) or {}
            raise AssertionError(f"{e}: at {self.desk.geometry(frame)[:4]}, "
                                 f"{ {k: node.get(k) for k in ('floats', 'sticky', 'rect')} }")

    def enter(self, frame, x, y):
        """Moves onto the pinned frame until it has vanished (XWayland sees the pointer only
        once it is over an X window)."""
        nudge = [0]

        def vanished():
            nudge[0] += 1
            self.desk.move(x, y + nudge[0] % 2)
            return not self.desk.mapped(frame)

        wait_for(vanished, 3, interval=0.03, what=f"the frame vanished at {x},{y}")

    def exit(self):
        done = subprocess.run([os.path.abspath(BIN), "--menu", "exit"], cwd=self.program.dir,
                              env=self.desk.env, capture_output=True, timeout=20)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.program.wait_exit(), 0)

    def drag_by(self, frame, dx, dy):
        """Presses on the frame and moves by (dx, dy) in relative steps, as a mouse does."""
        x, y, w, h, _ = self.desk.geometry(frame)
        self.desk.point_at_x_window(x + w // 2, y + h // 2)
        self.desk.press(1)
        time.sleep(0.05)
        steps = 8
        for i in range(steps):
            self.desk.move_relative(dx * (i + 1) // steps - dx * i // steps,
                                    dy * (i + 1) // steps - dy * i // steps)
            time.sleep(0.03)
        self.desk.release(1)


class FramesOnSway(OnSway):
    def setUp(self):
        super().setUp()
        self.records = "".join(f'1,"{path}",{top * 15},{left * 15},{(w + 2) * 15},{(h + 2) * 15}\r\n'
                               for path, (left, top), (w, h) in zip(self.photos, PLACES, SIZES))
        self.start(self.records)
        self.frames = [self.program.window(t) for t in ("Form2", "Form3")]

    def test_restored_frames_float_where_they_were_vanish_and_return_there(self):
        for frame, place, size in zip(self.frames, PLACES, SIZES):
            self.floats_at(frame, place, size)
        x, y = PLACES[0]
        centre = (x + 120, y + 80)
        self.desk.point_at_x_window(*centre)
        self.desk.click(*centre, 3)  # pinned: it vanishes under the pointer
        for _ in range(3):
            self.enter(self.frames[0], *centre)
            self.assertEqual(self.desk.geometry(self.frames[1])[:2], PLACES[1])
            self.desk.move(x + 600, y + 500)
            self.floats_at(self.frames[0], PLACES[0], SIZES[0])
        self.floats_at(self.frames[1], PLACES[1], SIZES[1])
        # On another workspace the photos still hang where they are.
        self.desk.x(["swaymsg", "workspace", "2"])
        for frame, place, size in zip(self.frames, PLACES, SIZES):
            wait_for(lambda: self.desk.container_of(frame)["visible"], what="shown on workspace 2")
            self.floats_at(frame, place, size)
        self.desk.x(["swaymsg", "workspace", "1"])
        self.exit()
        self.assertEqual(self.program.ini()[:len(self.records)], self.records.encode())

    def test_drag_follows_the_pointer_exactly(self):
        self.floats_at(self.frames[0], PLACES[0], SIZES[0])
        x, y = PLACES[0]
        self.drag_by(self.frames[0], 200, 80)
        self.floats_at(self.frames[0], (x + 200, y + 80), SIZES[0])
        time.sleep(0.2)
        self.assertEqual(self.desk.geometry(self.frames[0])[:2], (x + 200, y + 80))
        self.assertEqual(self.program.terminate(signal.SIGTERM), 0)
        fields = self.program.ini().split(b"\r\n")[0].split(b",")
        self.assertEqual((fields[2], fields[3]), (b"%d" % ((y + 80) * 15), b"%d" % ((x + 200) * 15)))

    def test_a_click_right_after_a_drag_pins_the_frame(self):
        self.floats_at(self.frames[0], PLACES[0], SIZES[0])
        x, y = PLACES[0]
        self.drag_by(self.frames[0], 200, 80)
        self.floats_at(self.frames[0], (x + 200, y + 80), SIZES[0])
        centre = (x + 200 + 120, y + 80 + 80)
        self.desk.click(*centre, 3)
        # Pinned, it vanishes under the pointer.
        self.desk.move(x + 700, y + 500)
        self.enter(self.frames[0], *centre)


if __name__ == "__main__":
    unittest.main()
