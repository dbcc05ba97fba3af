"""Hanging photos through the settings window and taking them down, on the real desktop: the
file dialog, "写真を飾る", the tray's "写真の変更" and "写真を外す"."""

import os
import subprocess
import unittest

from desktop import DesktopTest, wait_for

# The operations menu: "写真の変更", "写真を外す" | "手前表示解除" | "終了".
OPERATIONS = [2, 1, 1]
CHANGE = 0
RED, BLUE, GREEN, YELLOW = (255, 0, 0), (0, 0, 255), (0, 255, 0), (255, 255, 0)


class HangTest(DesktopTest):
    """Helpers for the classes below, one per screen density."""

    def animated_gif(self, width, height):
        """Two frames, red then blue: only the first may show."""
        folder = os.path.join(self.desk.home, "anim")
        os.makedirs(folder, exist_ok=True)
        red, blue = os.path.join(folder, "a.png"), os.path.join(folder, "b.png")
        for path, colour in ((red, "red"), (blue, "blue")):
            subprocess.run(["convert", "-size", f"{width}x{height}", f"xc:{colour}", path],
                           check=True)
        gif = os.path.join(folder, "anim.gif")
        subprocess.run(["convert", "-delay", "10", red, blue, "-loop", "0", gif], check=True)
        frames = subprocess.run(["identify", gif], capture_output=True, text=True).stdout
        self.assertEqual(len(frames.splitlines()), 2, "an animated GIF of two frames")
        return gif

    def open_settings(self, p, s):
        """"写真の変更" from the tray icon's menu, as a user does."""
        self.desk.click(*self.desk.tray_menu_items(p.pid, OPERATIONS)[CHANGE])
        s.wait_shown()
        self.desk.move(self.desk.width - 1, 0)

    def hang(self, p, s, title):
        """"写真を飾る": the settings window goes, the frame comes."""
        s.click("Command2")
        s.wait_shown(False)
        frame = p.mapped_window(title)
        return frame

    def frame_colour(self, frame, colour, what):
        x, y, w, h, _ = self.desk.geometry(frame)
        # Its corners and centre: the picture covers the whole frame.
        points = [(x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1),
                  (x + w // 2, y + h // 2)]

        def shows():
            shot = self.desk.grab(x, y, w, h)
            return all(all(abs(a - b) <= 12 for a, b in zip(shot.pixel(*pt), colour))
                       for pt in points)

        wait_for(shows, what=what)

    def start_settings(self):
        p, s = self.first_start()
        self.desk.move(self.desk.width - 1, 0)
        return p, s

    def preview_centre(self, s):
        x, y, w, h = s.rect("Image1")
        return s.grab().pixel(x + w // 2, y + h // 2)

    def hang_gif_and_jpeg_then_remove(self):
        p, s = self.start_settings()
        gif = self.animated_gif(160, 120)
        jpeg = self.picture("photo.jpg", 200, 150, "lime")

        # Slot 1: the animated GIF, its first frame.
        s.choose_file(gif)
        wait_for(lambda: self.preview_centre(s) == RED, what="the GIF's first frame in the preview")
        form2 = self.hang(p, s, "Form2")
        self.assertEqual(self.desk.geometry(form2)[2:4], (160, 120))
        self.frame_colour(form2, RED, "Form2 showing the GIF's first frame")
        place2 = self.desk.geometry(form2)[:2]
        self.desk.screenshot(f"hung-gif-{self.dpi}dpi")

        # Slot 2: the JPEG, after the settings window came back through the tray, as it was left.
        self.open_settings(p, s)
        self.assertEqual(self.preview_centre(s), RED)
        s.select_slot(2)
        s.choose_file(jpeg)
        wait_for(lambda: all(abs(a - b) <= 12 for a, b in zip(self.preview_centre(s), GREEN)),
                 what="the JPEG in the preview")
        form3 = self.hang(p, s, "Form3")
        self.assertEqual(self.desk.geometry(form3)[2:4], (200, 150))
        self.frame_colour(form3, GREEN, "Form3 showing the JPEG")
        # The first frame stays where and as it was.
        self.assertTrue(self.desk.mapped(form2))
        self.assertEqual(self.desk.geometry(form2)[:4], place2 + (160, 120))
        self.desk.screenshot(f"hung-gif-and-jpeg-{self.dpi}dpi")

        # "写真を外す" in the settings window takes every frame down and hides the window.
        self.open_settings(p, s)
        s.click("Command3")
        s.wait_shown(False)
        for frame, title in ((form2, "Form2"), (form3, "Form3")):
            wait_for(lambda: not self.desk.mapped(frame), what=title + " taken down")
            self.assertFalse(any(self.desk.mapped(w) for w in p.windows(title)), title)
        self.assertTrue(p.running())
        self.desk.screenshot(f"removed-{self.dpi}dpi")


class HangAndRemoveAt96Dpi(HangTest):
    dpi = 96

    def test_a_gif_and_a_jpeg_hang_at_their_own_sizes_and_come_down_together(self):
        self.hang_gif_and_jpeg_then_remove()

    def test_hanging_a_slot_again_keeps_its_frame_in_place_with_the_new_picture(self):
        p, s = self.start_settings()
        s.choose_file(self.picture("first.bmp", 160, 120, "red"))
        form2 = self.hang(p, s, "Form2")
        self.frame_colour(form2, RED, "the first picture")
        # Moved by the user, then given another picture of another size.
        x, y, _, _, _ = self.desk.geometry(form2)
        self.desk.drag(x + 20, y + 20, x + 120, y + 70)
        wait_for(lambda: self.desk.geometry(form2)[:2] == (x + 100, y + 50), what="Form2 moved")
        self.open_settings(p, s)
        s.choose_file(self.picture("second.gif", 90, 60, "yellow"))
        again = self.hang(p, s, "Form2")
        self.assertEqual(again, form2)
        self.assertEqual(self.desk.geometry(form2)[:4], (x + 100, y + 50, 90, 60))
        self.frame_colour(form2, YELLOW, "the second picture")


class HangAndRemoveAt120Dpi(HangTest):
    dpi = 120

    def test_a_gif_and_a_jpeg_hang_at_their_own_sizes_and_come_down_together(self):
        self.hang_gif_and_jpeg_then_remove()


if __name__ == "__main__":
    unittest.main()
