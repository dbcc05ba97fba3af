"""Start-up of the Windows program under Wine: restored frames at their pixel place and size,
the settings window when nothing was restored, the tray icon."""

import os
import unittest

from wine_desktop import TITLE, WineTest, wait_for, windows_path


class RestoreAt96Dpi(WineTest):
    dpi = 96

    def test_worked_example_restores_the_frame_as_a_tool_window(self):
        cat = self.picture("cat.jpg", 200, 150, "red")
        p = self.start(f'1,"{windows_path(cat)}",600,1440,3030,2280\r\n')
        frame = p.mapped_window("Form2")
        self.assertEqual(self.desk.geometry(frame)[:4], (96, 40, 200, 150))
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.desk.net_wm_state(frame))
        self.assertNotIn("Form2", self.desk.taskbar_titles())
        self.assertFalse(self.desk.mapped(p.settings_window()))
        p.tray_icon_centre()
        # The picture covers the frame: its corners are the photo's colour.
        self.assertPainted(96, 40, (255, 0, 0))
        self.assertPainted(295, 189, (255, 0, 0))

    def test_every_picture_format_restores_at_its_own_size(self):
        bmp = self.picture("a.bmp", 120, 90, "blue")
        gif = self.picture("b.gif", 64, 48, "lime")
        ini = (f'1,"{windows_path(bmp)}",1500,3000,1830,1380\r\n'
               f'0,"",0,0,0,0\r\n'
               f'1,"{windows_path(gif)}",4500,6000,990,750\r\n')
        p = self.start(ini)
        self.assertEqual(self.desk.geometry(p.mapped_window("Form2"))[:4], (200, 100, 120, 90))
        self.assertEqual(self.desk.geometry(p.mapped_window("Form4"))[:4], (400, 300, 64, 48))
        self.assertPainted(250, 150, (0, 0, 255))
        self.assertPainted(430, 320, (0, 255, 0))
        self.assertEqual([], p.windows("Form3"))

    def test_without_photo_ini_the_settings_window_is_shown_centred(self):
        self.check_first_start_is_centred()

    def test_a_missing_picture_restores_nothing_and_keeps_the_record(self):
        p = self.start('1,"C:\\nowhere\\gone.jpg",600,1440,3030,2280\r\n')
        wait_for(lambda: self.desk.mapped(p.settings_window()), what="the settings window")
        p.close_settings_window()
        p.wait_exit()
        self.assertEqual(p.records()[0][:2], ["1", '"C:\\nowhere\\gone.jpg"'])


class RestoreAt120Dpi(WineTest):
    dpi = 120

    def test_twelve_twips_per_pixel_gives_a_pixel_exact_frame(self):
        cat = self.picture("cat.gif", 200, 150, "blue")
        # At 12 twips per pixel: Top 480 = 40 px, Left 1152 = 96 px, 202 x 152 px measured.
        p = self.start(f'1,"{windows_path(cat)}",480,1152,2424,1824\r\n')
        self.assertEqual(self.desk.geometry(p.mapped_window("Form2"))[:4], (96, 40, 200, 150))
        p.close_via_tray()
        p.wait_exit()
        # Saved in the same twips: the frame stood where the file put it.
        self.assertEqual(p.records()[0][2:], ["480", "1152", "2424", "1824"])


if __name__ == "__main__":
    unittest.main()
