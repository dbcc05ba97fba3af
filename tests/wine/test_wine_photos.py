"""Photos as phones take them, in the Windows program under Wine: a photo tagged as turned hangs
upright; a 12-megapixel photo hangs whole, as large as the work area allows, and comes back the
same at the next start; the wheel and the middle button size a frame."""

import os
import subprocess
import unittest

from wine_desktop import WineTest, wait_for, windows_path
from desktop import CORNERS, make_corner_photo, tag_orientation, wait_corners  # noqa: E402

RED, BLUE = (255, 0, 0), (0, 0, 255)


class Photos(WineTest):
    def assertCorners(self, frame, colours):
        wait_corners(self.desk, frame, colours)

    def folder(self):
        path = os.path.join(self.desk.home, "phone")
        os.makedirs(path, exist_ok=True)
        return path

    def test_a_photo_tagged_as_turned_hangs_upright(self):
        path = os.path.join(self.folder(), "portrait.jpg")
        # Stored lying down, 300 × 200, a blue patch in its stored top-left corner.
        subprocess.run(["convert", "-size", "300x200", "xc:red", "-fill", "blue", "-draw",
                        "rectangle 0,0 59,39", "-quality", "95", path], check=True)
        tag_orientation(path, 6)
        # Never measured yet: the frame takes the upright photo's size.
        p = self.start(f'1,"{windows_path(path)}",1500,1500,0,0\r\n')
        frame = p.mapped_window("Form2")
        wait_for(lambda: self.desk.geometry(frame)[2:4] == (200, 300),
                 what=f"an upright frame (it is {self.desk.geometry(frame)[:4]})")
        self.assertCorners(frame, [RED, BLUE, RED, RED])
        self.desk.screenshot("wine-photo-upright")

    def test_a_12_megapixel_photo_hangs_whole_and_comes_back_the_same(self):
        path = make_corner_photo(os.path.join(self.folder(), "IMG_0001.jpg"), 4000, 3000)
        p = self.start(f'1,"{windows_path(path)}",0,0,0,0\r\n')
        frame = p.mapped_window("Form2", timeout=30)
        geometry = self.desk.geometry(frame)[:4]
        # As wide as the screen, 4:3: the work area's height (the panel left out) allows that.
        self.assertEqual(geometry[2:], (self.desk.width, self.desk.width * 3 // 4))
        self.assertCorners(frame, CORNERS)
        self.desk.screenshot("wine-photo-12-megapixel")
        p.close_via_tray()
        p.wait_exit()
        w, h = geometry[2:]
        self.assertEqual(p.records()[0][4:], [str((w + 2) * 15), str((h + 2) * 15)])
        again = self.start(start_dir=p.dir)
        restored = again.mapped_window("Form2", timeout=30)
        self.assertEqual(self.desk.geometry(restored)[2:4], (w, h))
        self.assertCorners(restored, CORNERS)

    def test_the_wheel_sizes_a_frame_and_the_middle_button_gives_its_size_back(self):
        path = make_corner_photo(os.path.join(self.folder(), "wheel.jpg"), 800, 600)
        p = self.start(f'1,"{windows_path(path)}",1500,1500,12030,9030\r\n')
        frame = p.mapped_window("Form2")
        self.assertEqual(self.desk.geometry(frame)[:4], (100, 100, 800, 600))
        # One notch towards the user with the pointer at (400, 300) of the frame: that point
        # stays under the pointer.
        self.desk.move(500, 400)
        self.desk.xdotool("click", "5")
        wait_for(lambda: self.desk.geometry(frame)[:4] == (137, 128, 727, 545),
                 what=f"one notch smaller (it is {self.desk.geometry(frame)[:4]})")
        self.assertCorners(frame, CORNERS)
        p.close_via_tray()
        p.wait_exit()
        self.assertEqual(p.records()[0][2:], ["1920", "2055", "10935", "8205"])
        again = self.start(start_dir=p.dir)
        frame = again.mapped_window("Form2")
        self.assertEqual(self.desk.geometry(frame)[:4], (137, 128, 727, 545))
        self.desk.click(160, 150, 2)
        wait_for(lambda: self.desk.geometry(frame)[:4] == (137, 128, 800, 600),
                 what=f"its own size again (it is {self.desk.geometry(frame)[:4]})")
        self.assertCorners(frame, CORNERS)


if __name__ == "__main__":
    unittest.main()
