"""Frames of the Windows program under Wine: pin on top, vanish under the pointer, drag, release
the pinning from the tray menu, and the dragged place saved soon after the drop and at exit."""

import time
import unittest

from wine_desktop import WineTest, wait_for, windows_path

ABOVE = "_NET_WM_STATE_ABOVE"


class Frames(WineTest):
    def hang_one(self):
        """A 200 x 150 frame restored at (300, 200) pixels."""
        cat = self.picture("cat.bmp", 200, 150, "red")
        p = self.start(f'1,"{windows_path(cat)}",3000,4500,3030,2280\r\n')
        frame = p.mapped_window("Form2")
        self.assertEqual(self.desk.geometry(frame)[:4], (300, 200, 200, 150))
        return p, frame

    def test_right_press_pins_and_the_pinned_frame_vanishes_under_the_pointer(self):
        p, frame = self.hang_one()
        self.assertNotIn(ABOVE, self.desk.net_wm_state(frame))
        # Pressed on its leftmost column, which does not count as inside: it stays shown.
        self.desk.click(300, 275, 3)
        wait_for(lambda: ABOVE in self.desk.net_wm_state(frame), what="the frame on top")
        # The pointer inside: the frame goes, and comes back once the pointer leaves.
        self.desk.move(400, 300)
        wait_for(lambda: not self.desk.mapped(frame), what="the frame hidden under the pointer")
        self.desk.move(600, 600)
        wait_for(lambda: self.desk.mapped(frame), what="the frame back")
        # Its leftmost column and top row keep it shown; one pixel further in hides it.
        for (x, y), shown in [((300, 275), True), ((400, 200), True), ((301, 275), False),
                              ((499, 349), False), ((500, 275), True), ((400, 350), True)]:
            self.desk.move(x, y)
            wait_for(lambda: self.desk.mapped(frame) == shown,
                     what=f"the frame {'shown' if shown else 'hidden'} with the pointer at {x},{y}")
        self.desk.move(600, 600)
        wait_for(lambda: self.desk.mapped(frame), what="the frame back")
        self.assertIn(ABOVE, self.desk.net_wm_state(frame))
        # It stays the same window all along.
        self.assertEqual(p.windows("Form2"), [frame])

    def test_a_left_or_middle_press_does_not_pin(self):
        p, frame = self.hang_one()
        self.desk.click(400, 300, 1)
        self.desk.click(420, 320, 2)
        # No hover test runs: the frame stays shown under the pointer, and unpinned.
        time.sleep(0.3)
        self.assertTrue(self.desk.mapped(frame))
        self.assertNotIn(ABOVE, self.desk.net_wm_state(frame))

    def test_drag_moves_the_frame_and_the_place_is_saved_at_exit(self):
        p, frame = self.hang_one()
        # The drag starts with the first movement (to 352, 252) and follows the pointer from
        # there to 452, 332.
        self.desk.move(350, 250)
        self.desk.xdotool("mousedown", 1)
        time.sleep(0.05)
        self.desk.move(352, 252)
        time.sleep(0.1)
        for i in range(1, 6):
            self.desk.move(352 + 20 * i, 252 + 16 * i)
            time.sleep(0.05)
        self.desk.xdotool("mouseup", 1)
        wait_for(lambda: self.desk.geometry(frame)[:2] == (400, 280),
                 what=f"the frame at its dragged place (it is at {self.desk.geometry(frame)})")
        # After the button is up the frame no longer follows the pointer.
        self.desk.move(700, 600)
        time.sleep(0.3)
        self.desk.move(720, 620)
        time.sleep(0.3)
        self.assertEqual(self.desk.geometry(frame)[:4], (400, 280, 200, 150))
        # Saved a moment after the drop already, before any end.
        wait_for(lambda: p.records()[0][2:4] == [str(280 * 15), str(400 * 15)], 5,
                 what="the dragged place saved before the end")
        p.close_via_tray()
        p.wait_exit()
        self.assertEqual(p.records()[0][2:4], [str(280 * 15), str(400 * 15)])
        # And the next start puts it back there.
        again = self.start(start_dir=p.dir)
        self.assertEqual(self.desk.geometry(again.mapped_window("Form2"))[:4],
                         (400, 280, 200, 150))

    def test_the_tray_menu_stops_the_hover_test_and_releases_the_pinning(self):
        p, frame = self.hang_one()
        self.desk.click(300, 275, 3)
        wait_for(lambda: ABOVE in self.desk.net_wm_state(frame), what="the frame on top")
        # 手前表示解除 from the tray menu: the pressed icon stopped the timer first.
        p.choose(p.open_tray_menu(3), 1)
        wait_for(lambda: ABOVE not in self.desk.net_wm_state(frame), what="the frame unpinned")
        self.desk.move(400, 300)
        time.sleep(0.3)
        self.assertTrue(self.desk.mapped(frame), "no hover test runs after the tray press")


if __name__ == "__main__":
    unittest.main()
