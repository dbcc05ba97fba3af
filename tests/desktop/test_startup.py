"""Start-up on the real desktop: restored frames, the settings window, the tray icon."""

import os
import subprocess
import tempfile
import unittest

from desktop import BIN, DesktopTest, SettingsWindow, TITLE, wait_for


class RestoreAt96Dpi(DesktopTest):
    dpi = 96

    def test_worked_example_restores_the_frame_without_taskbar_button(self):
        cat = self.picture("cat.jpg", 200, 150, "red")
        p = self.start(f'1,"{cat}",600,1440,3030,2280\r\n')
        frame = p.mapped_window("Form2")
        x, y, w, h, _ = self.desk.geometry(frame)
        self.assertEqual((x, y, w, h), (96, 40, 200, 150))
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.desk.net_wm_state(frame))
        self.assertNotIn("Form2", self.desk.taskbar_titles())
        self.assertFalse(self.desk.mapped(p.settings_window()))
        wait_for(lambda: self.desk.tray_icon_of(p.pid), what="the tray icon docked")
        # The picture covers the frame: its corners are the photo's colour.
        self.assertColour(self.desk.pixel(96, 40), (255, 0, 0))
        self.assertColour(self.desk.pixel(295, 189), (255, 0, 0))
        # The program's icon comes to the frame once the start is through.
        wait_for(lambda: "Icon (32 x 32)" in self.desk.x(["xprop", "-id", str(frame),
                                                           "_NET_WM_ICON"]),
                 what="the frame's icon")
        self.desk.screenshot("startup-restored")

    def test_restored_photos_show_on_their_frames_and_in_the_preview(self):
        # Two restored frames, one larger than its photo; the settings window, opened later,
        # previews slot 1's photo, which the program no longer keeps in its own memory.
        folder = tempfile.mkdtemp(prefix="pics-", dir=self.desk.home)
        photo = os.path.join(folder, "halves.bmp")
        subprocess.run(["convert", "-size", "160x120", "xc:red", "-size", "160x120", "xc:blue",
                        "+append", photo], check=True)
        cat = self.picture("cat.jpg", 100, 80, "lime")
        p = self.start(f'1,"{photo}",600,1440,{322 * 15},{242 * 15}\r\n'
                       f'1,"{cat}",600,9000,{202 * 15},{162 * 15}\r\n')
        first, second = p.window("Form2"), p.window("Form3")
        wait_for(lambda: self.desk.mapped(first) and self.desk.mapped(second), what="the frames")
        wait_for(lambda: self.desk.pixel(96 + 240, 40 + 60)[2] > 200, what="the face painted")
        self.assertColour(self.desk.pixel(96 + 80, 40 + 60), (255, 0, 0))
        self.assertColour(self.desk.pixel(96 + 240, 40 + 60), (0, 0, 255))
        # The larger frame: its photo from the top-left corner, the window colour beyond.
        self.assertColour(self.desk.pixel(600 + 50, 40 + 40), (0, 255, 0), 40)
        self.assertColour(self.desk.pixel(600 + 150, 40 + 120), (255, 255, 255))
        # A second start shows the running copy's settings window.
        subprocess.run([os.path.abspath(BIN)], cwd=p.dir, env=self.desk.env, timeout=20,
                       check=True, capture_output=True)
        s = SettingsWindow(p)
        s.wait_shown()
        x, y, w, h = s.rect("Image1")
        shot = wait_for(lambda: (lambda g: g if g.pixel(x + 3 * w // 4, y + h // 2)[2] > 200
                                 else None)(s.grab()), what="the preview painted")
        self.assertColour(shot.pixel(x + w // 4, y + h // 2), (255, 0, 0))
        self.assertColour(shot.pixel(x + 3 * w // 4, y + h // 2), (0, 0, 255))

    def test_without_photo_ini_the_settings_window_is_shown_centred(self):
        self.check_first_start_is_centred()

    def test_a_missing_picture_restores_nothing_and_keeps_the_record(self):
        record = '1,"/nowhere/gone.jpg",600,1440,3030,2280\r\n'
        p = self.start(record)
        win = p.settings_window()
        wait_for(lambda: self.desk.mapped(win), what="the settings window, as nothing was restored")
        p.terminate()
        self.assertEqual(p.ini().split(b"\r\n")[0].split(b",")[:2], [b"1", b'"/nowhere/gone.jpg"'])


class RestoreAt120Dpi(DesktopTest):
    dpi = 120

    def test_twelve_twips_per_pixel_gives_a_pixel_exact_frame(self):
        cat = self.picture("cat.gif", 200, 150, "blue")
        # At 12 twips per pixel: Top 480 = 40 px, Left 1152 = 96 px, 202 x 152 px measured.
        p = self.start(f'1,"{cat}",480,1152,2424,1824\r\n')
        frame = p.mapped_window("Form2")
        self.assertEqual(self.desk.geometry(frame)[:4], (96, 40, 200, 150))


if __name__ == "__main__":
    unittest.main()
