"""The settings window as a new user meets it: each journey starts from an empty folder and
goes through the real window. (session_tests.py has a second start's window in front and a frame
back when the hover timers stop on every desktop of the matrix.)"""

import os
import subprocess
import unittest

from desktop import DesktopTest, SettingsWindow, wait_for

def reddish(rgb):
    return rgb[0] > 200 and rgb[1] < 60 and rgb[2] < 60


class Newcomer(DesktopTest):
    dpi = 96

    def preview_centre(self, s):
        return self.desk.pixel(*s.centre("Image1"))

    def size_label_inked(self, s):
        x, y, w, h = s.rect("Label1")
        shot = self.desk.grab(x + 3, y + 3, w - 6, h - 6)
        return any(map(any, shot.dark_mask(shot.rect())))

    def test_a_typed_slot_number_shows_that_slot_once_the_window_is_back(self):
        p, s = self.first_start()
        s.choose_file(self.picture("red.jpg", 200, 150, "red"))
        wait_for(lambda: reddish(self.preview_centre(s)), what="slot 1's photo in the preview")
        # "3" typed over the chooser's "1", then the window away and back.
        x, y, w, h = s.rect("Combo1")
        self.desk.click(x + 6, y + h // 2)
        self.desk.key("ctrl+a")
        self.desk.type_text("3")
        s.click("Command3")
        s.wait_shown(False)
        self.again(p, "--menu", "change")
        s.wait_shown()
        # Slot 3 holds no photo: a blank preview, no size, nothing to hang.
        self.assertFalse(reddish(self.preview_centre(s)), "slot 1's photo still in the preview")
        self.assertFalse(self.size_label_inked(s), "slot 1's size still in the label")
        s.click("Command2")
        self.holds(lambda: s.shown() and not p.windows("Form4"), 0.5,
                   "the hang button stays disabled for an empty slot")
        # The list brings slot 1 back with its photo.
        s.select_slot(1)
        wait_for(lambda: reddish(self.preview_centre(s)), what="slot 1's photo again")

    def test_a_photo_back_with_another_size_and_chosen_again_is_recorded_afresh(self):
        photo = self.picture("holiday.jpg", 320, 240, "red")
        p, s = self.first_start()
        s.choose_file(photo)
        s.click("Check1")
        self.desk.click(*self.desk.close_box(s.wid))
        self.assertEqual(p.wait_exit(), 0)
        self.assertTrue(p.ini().startswith(f'1,"{photo}",'.encode()), p.ini())
        # The photo gone at the next start (a disk not plugged in): its record is kept.
        os.remove(photo)
        p2 = self.start(start_dir=p.dir)
        s2 = SettingsWindow(p2)
        s2.wait_shown()
        # Back at the same path with another size, and chosen again.
        subprocess.run(["convert", "-size", "200x150", "xc:blue", photo], check=True)
        s2.choose_file(photo)
        self.desk.click(*self.desk.close_box(s2.wid))
        self.assertEqual(p2.wait_exit(), 0)
        fields = p2.ini().split(b"\r\n")[0].split(b",")
        self.assertEqual(fields[0], b"1")
        self.assertEqual((int(fields[4]), int(fields[5])), (202 * 15, 152 * 15), p2.ini())

    def test_a_frame_hidden_under_the_pointer_when_the_timers_stop_is_shown_again(self):
        p, s = self.first_start()
        s.choose_file(self.picture("red.jpg", 200, 150, "red"))
        s.click("Command2")
        s.wait_shown(False)
        self.check_frame_back_when_the_timers_stop(p, p.mapped_window("Form2"))


if __name__ == "__main__":
    unittest.main()
