"""A frame's face: the picture at natural size from the top-left corner, the window colour
wherever the picture does not cover it (beyond a smaller picture, transparent pixels, an empty
frame)."""

import subprocess
import unittest

from desktop import DesktopTest, wait_for


class FrameFace(DesktopTest):
    def test_picture_window_colour_and_transparency(self):
        photo = self.picture("photo.bmp", 200, 150, "red")
        gif = photo.replace("photo.bmp", "clear.gif")
        # 120 x 90: a green square on a transparent ground.
        subprocess.run(["convert", "-size", "120x90", "xc:none", "-fill", "lime", "-draw",
                        "rectangle 40,30 79,59", gif], check=True)
        # Form2: the photo in a frame 60 px wider and 40 px taller than it; Form3: the GIF;
        # Form4: marked with no picture.
        p = self.start(f'1,"{photo}",600,1500,3930,2880\r\n'
                       f'1,"{gif}",600,6000,1830,1380\r\n'
                       '1,"",600,9000,1530,1230\r\n')
        frames = [p.window(n) for n in ("Form2", "Form3", "Form4")]
        for w in frames:
            wait_for(lambda: self.desk.mapped(w), what="frames mapped")
        geometry = [self.desk.geometry(w) for w in frames]
        self.assertEqual([g[:4] for g in geometry],
                         [(100, 40, 260, 190), (400, 40, 120, 90), (600, 40, 100, 80)])
        empty = wait_for(lambda: self.desk.pixel(650, 80) != (0, 0, 0) and self.desk.pixel(650, 80),
                         what="the empty frame painted")
        self.assertGreater(sum(empty), 600, "the window colour is the light system colour")
        wait_for(lambda: self.desk.pixel(110, 50) == (255, 0, 0), what="the photo painted")
        self.assertEqual(self.desk.pixel(299, 189), (255, 0, 0))  # the photo's last pixel
        for x, y in [(300, 50), (340, 200), (110, 190), (359, 229)]:  # beyond the photo
            self.assertEqual(self.desk.pixel(x, y), empty, (x, y))
        self.assertEqual(self.desk.pixel(460, 85), (0, 255, 0))  # the GIF's square
        for x, y in [(401, 41), (430, 60), (519, 129)]:  # its transparent ground
            self.assertEqual(self.desk.pixel(x, y), empty, (x, y))
        self.desk.screenshot("frame-face")


if __name__ == "__main__":
    unittest.main()
