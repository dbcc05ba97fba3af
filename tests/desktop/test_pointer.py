"""The hover test sees the pointer wherever it is, however it got there: moved as a mouse moves
it (device motion, here by XTest), warped by another client (xdotool's mousemove), and moved
while another client holds the pointer grabbed. The program asks the X server only after the
pointer may have moved, so a kind of move that it failed to hear would leave a frame stale."""

import time
import unittest

from desktop import DesktopTest, wait_for

ABOVE = "_NET_WM_STATE_ABOVE"
# Form2 at pixels 100 to 399 across, 200 to 399 down.
FRAME = (100, 200, 300, 200)
HOVER = 2.0
OUTSIDE = (50, 50)


class PointerMoves(DesktopTest):
    dpi = 96

    def setUp(self):
        photo = self.picture("photo.jpg", 300, 200, "red")
        t = 1440 // self.dpi
        p = self.start(f'1,"{photo}",{200 * t},{100 * t},{302 * t},{202 * t}\r\n')
        self.frame = p.window("Form2")
        wait_for(lambda: self.desk.mapped(self.frame), what="the restored frame mapped")
        self.assertEqual(self.desk.geometry(self.frame)[:4], FRAME)
        # Pinned by a right click on its leftmost column, where it stays shown.
        self.desk.click(FRAME[0], FRAME[1] + 50, 3)
        wait_for(lambda: ABOVE in self.desk.net_wm_state(self.frame), what="the frame pinned")

    def shown(self, shown, what):
        wait_for(lambda: self.desk.mapped(self.frame) == shown, HOVER,
                 what=f"the frame {'shown' if shown else 'hidden'} {what}")

    def pointer(self):
        out = self.desk.x(["xdotool", "getmouselocation"])
        fields = dict(f.split(":") for f in out.split())
        return int(fields["x"]), int(fields["y"])

    def nudge(self, dx, dy):
        """Device motion: XTest's relative motion, which the server handles as a mouse's."""
        self.desk.xdotool("mousemove_relative", "--", dx, dy)

    def test_device_motion_alone_hides_and_shows_the_frame(self):
        self.desk.move(*OUTSIDE)
        self.shown(True, "with the pointer outside")
        # The pointer still for many ticks, then the moves come only as device motion.
        time.sleep(0.5)
        # Every step but one turns the frame the other way, most of them by a single pixel.
        steps = [
            ((51, 250), False, "one pixel right of its leftmost column"),  # (101, 300)
            ((-1, 0), True, "on its leftmost column"),
            ((1, 0), False, "one pixel inside again"),
            ((150, 99), False, "on its bottom row"),  # (251, 399)
            ((0, 1), True, "just below it"),
            ((0, -1), False, "on its bottom row again"),
            ((148, 0), False, "on its bottom-right pixel"),  # (399, 399)
            ((1, 0), True, "just right of it"),
        ]
        x, y = OUTSIDE
        for (dx, dy), shown, where in steps:
            with self.subTest(where=where, shown=shown):
                self.nudge(dx, dy)
                x, y = x + dx, y + dy
                self.assertEqual(self.pointer(), (x, y))
                self.shown(shown, where)

    def test_warps_after_the_pointer_was_still(self):
        for point, shown in (((250, 300), False), ((50, 50), True), ((101, 201), False),
                             ((100, 300), True)):
            with self.subTest(pointer=point, shown=shown):
                time.sleep(0.3)  # several ticks with nothing to hear
                self.desk.move(*point)
                self.shown(shown, f"after a warp to {point}")

    def test_motion_while_the_window_manager_holds_the_pointer(self):
        other = self.desk.spawn(["xmessage", "-geometry", "200x100+600+300", "moved"])
        self.addCleanup(lambda: (other.kill(), other.wait()))
        wid = wait_for(lambda: self.desk.search_name("^xmessage$"), what="the other window")[0]
        wait_for(lambda: self.desk.mapped(wid), what="the other window mapped")
        x, y, w, _, _ = self.desk.geometry(wid)
        # Its title bar, above the client area: pressing there starts the window manager's
        # move, a pointer grab that lasts until the button goes up.
        self.desk.move(x + w // 2, y - 10)
        self.shown(True, "with the pointer on the other window's title")
        self.desk.xdotool("mousedown", 1)
        self.addCleanup(lambda: self.desk.xdotool("mouseup", 1))
        time.sleep(0.05)
        start = self.pointer()
        target = (250, 300)
        steps = 6
        for i in range(1, steps + 1):
            self.nudge((target[0] - start[0]) // steps, (target[1] - start[1]) // steps)
            time.sleep(0.05)
        px, py = self.pointer()
        self.assertTrue(FRAME[0] < px < FRAME[0] + FRAME[2] and FRAME[1] < py < FRAME[1] + FRAME[3])
        self.shown(False, "under the pointer of the window manager's move")
        self.nudge(0, 300)
        self.shown(True, "once the pointer left it during the move")
        self.desk.xdotool("mouseup", 1)

    def test_device_motion_into_a_part_another_window_covers(self):
        # Someone else's window over the frame's right part, stacked above it (override-redirect:
        # the window manager leaves it where it is mapped): entering the frame there enters that
        # window, not ours, and the frame still hides.
        cover = (300, 250, 200, 100)
        script = ("import tkinter; t = tkinter.Tk(); t.overrideredirect(True); "
                  "t.geometry('{2}x{3}+{0}+{1}'); t.configure(bg='blue'); t.mainloop()"
                  .format(*cover))
        other = self.desk.spawn(["python3", "-c", script])
        self.addCleanup(lambda: (other.kill(), other.wait()))
        wait_for(lambda: self.desk.pixel(cover[0] + 150, cover[1] + 50) == (0, 0, 255),
                 what="the other window over the frame")
        self.desk.move(*OUTSIDE)
        self.shown(True, "with the pointer outside")
        time.sleep(0.5)  # many ticks with the pointer still, far from the frame
        self.nudge(350 - OUTSIDE[0], 300 - OUTSIDE[1])
        self.assertEqual(self.pointer(), (350, 300))
        self.shown(False, "with the pointer on the other window, inside the frame")
        self.nudge(300, 0)
        self.shown(True, "once the pointer left both")


if __name__ == "__main__":
    unittest.main()
