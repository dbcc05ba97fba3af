"""Photos as phones take them, on the real desktop: upright by their orientation tag, larger than
the screen and hung whole, sized with the wheel and the middle button, found again at the next
start; the file dialog starts where the photos are."""

import os
import subprocess
import tempfile
import unittest

from desktop import (CORNERS, DesktopTest, SettingsWindow, make_corner_photo, round_half_up,
                     tag_orientation, wait_corners, wait_for)

RED, BLUE = (255, 0, 0), (0, 0, 255)


class PhotoTest(DesktopTest):
    def open_window(self, photo_ini=None, env=None):
        p = self.start(photo_ini, env=env)
        s = SettingsWindow(p)
        self.desk.move(self.desk.width - 1, 0)
        s.wait_shown()
        return p, s

    def hang(self, p, s, title="Form2"):
        s.click("Command2")
        s.wait_shown(False)
        frame = p.mapped_window(title)
        return frame

    def records(self, p):
        return [line.split(b",") for line in p.ini().split(b"\r\n") if line]

    def corner_photo(self, name, width, height):
        folder = os.path.join(self.desk.home, "phone")
        os.makedirs(folder, exist_ok=True)
        return make_corner_photo(os.path.join(folder, name), width, height)

    def assertCorners(self, frame, colours=CORNERS):
        """The whole picture is in the frame: its corners in the frame's corners."""
        wait_corners(self.desk, frame, colours)

    def geometry(self, frame):
        return self.desk.geometry(frame)[:4]


class Photos(PhotoTest):
    def test_a_photo_tagged_as_turned_hangs_upright(self):
        folder = os.path.join(self.desk.home, "turned")
        os.makedirs(folder)
        path = os.path.join(folder, "portrait.jpg")
        # Stored lying down, 300 × 200, a blue patch in its stored top-left corner.
        subprocess.run(["convert", "-size", "300x200", "xc:red", "-fill", "blue", "-draw",
                        "rectangle 0,0 59,39", "-quality", "95", path], check=True)
        tag_orientation(path, 6)
        p, s = self.open_window()
        s.choose_file(path)
        frame = self.hang(p, s)
        self.assertEqual(self.geometry(frame)[2:], (200, 300))
        # Turned clockwise: the patch at the top right.
        self.assertCorners(frame, [RED, BLUE, RED, RED])
        self.desk.screenshot("photo-upright")
        p.terminate()
        self.assertEqual(self.records(p)[0][4:], [b"3030", b"4530"])

    def test_a_12_megapixel_photo_hangs_whole_and_comes_back_the_same(self):
        path = self.corner_photo("IMG_0001.jpg", 4000, 3000)
        p, s = self.open_window()
        s.choose_file(path)
        frame = self.hang(p, s)
        x, y, w, h = self.geometry(frame)
        # As large as the screen's work area (the panel along the bottom left out) allows, 4:3.
        self.assertEqual(w, self.desk.width)
        self.assertEqual(h, self.desk.width * 3 // 4)
        self.assertCorners(frame)
        self.desk.screenshot("photo-12-megapixel")
        # Ended, marked for the next start, started again: the same size, the whole picture.
        p.terminate()
        record = self.records(p)[0]
        self.assertEqual(record[4:], [str((w + 2) * 15).encode(), str((h + 2) * 15).encode()])
        record[0] = b"1"
        again = self.start(b",".join(record) + b"\r\n")
        restored = again.mapped_window("Form2")
        self.assertEqual(self.geometry(restored), (x, y, w, h))
        self.assertCorners(restored)

    def test_the_wheel_sizes_a_frame_the_middle_button_restores_it_and_a_restart_keeps_it(self):
        path = self.corner_photo("wheel.jpg", 800, 600)
        p = self.start(f'1,"{path}",1500,1500,12030,9030\r\n')
        frame = p.mapped_window("Form2")
        self.assertEqual(self.geometry(frame), (100, 100, 800, 600))
        # One notch towards the user with the pointer at (400, 300) of the frame.
        self.desk.move(500, 400)
        self.desk.xdotool("click", "5")
        wait_for(lambda: self.geometry(frame)[2:] == (727, 545), what="one notch smaller")
        x, y, _, _ = self.geometry(frame)
        # The point under the pointer stayed under it, to the pixel.
        self.assertLessEqual(abs(x - 137), 1)
        self.assertLessEqual(abs(y - 128), 1)
        self.assertCorners(frame)
        p.terminate()
        record = self.records(p)[0]
        self.assertEqual(record[4:], [b"10935", b"8205"])
        again = self.start(p.ini())
        frame = again.mapped_window("Form2")
        self.assertEqual(self.geometry(frame), (x, y, 727, 545))
        self.assertCorners(frame)
        # The middle button gives it back its own size, where it stands.
        self.desk.click(x + 20, y + 20, button=2)
        wait_for(lambda: self.geometry(frame) == (x, y, 800, 600), what="back to 800 × 600")
        self.assertCorners(frame)


class DpiChanges(PhotoTest):
    """The screen's dpi changes between runs (a new monitor, a new scale): each photo keeps its
    own size, a wheel size its pixels, and photo.ini its bytes."""

    def set_dpi(self, dpi):
        self.desk.x(["xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set",
                     "RESOURCE_MANAGER", f"Xft.dpi:\t{dpi}\n"])

    def test_photos_keep_their_sizes_and_photo_ini_its_bytes(self):
        self.addCleanup(self.set_dpi, self.dpi)
        small = self.picture("small.jpg", 100, 80, "red")
        large = self.picture("large.jpg", 240, 160, "blue")
        # From an empty folder: two photos chosen through the dialog and marked, the second hung
        # and made one notch smaller with the wheel.
        p, s = self.open_window()
        s.choose_file(small)
        s.click("Check1")
        s.select_slot(2)
        s.choose_file(large)
        s.click("Check1")
        form3 = self.hang(p, s, "Form3")
        x, y, w, h = self.geometry(form3)
        self.assertEqual((w, h), (240, 160))
        self.desk.move(x + w // 2, y + h // 2)
        self.desk.xdotool("click", "5")
        wait_for(lambda: self.geometry(form3)[2:] == (218, 145), what="one notch smaller")
        p.terminate()
        self.assertEqual(p.wait_exit(), 0)
        written = p.ini()
        records = self.records(p)
        self.assertEqual(records[0][4:], [b"1530", b"1230"])
        self.assertEqual(records[1][4:], [b"3300", b"2205"])  # (218 + 2) × 15, (145 + 2) × 15
        for dpi in (144, 120, 96):
            with self.subTest(dpi=dpi):
                self.set_dpi(dpi)
                again = self.start(start_dir=p.dir)
                shown = {}
                for title in ("Form2", "Form3"):
                    frame = again.mapped_window(title)
                    shown[title] = self.geometry(frame)
                again.terminate()
                self.assertEqual(again.wait_exit(), 0)
                # Placed by the twips of its record, at this dpi's pixels.
                for title, record, size in (("Form2", records[0], (100, 80)),
                                            ("Form3", records[1], (218, 145))):
                    place = tuple(round_half_up(int(record[i]) * dpi / 1440) for i in (3, 2))
                    self.assertEqual(shown[title], place + size, title)
                self.assertEqual(self.records(again)[:2], records[:2])
                if dpi == 96:
                    self.assertEqual(again.ini(), written)

class FileDialogFolder(PhotoTest):
    def test_the_dialog_starts_in_the_pictures_folder_then_where_the_last_photo_was(self):
        pictures = os.path.join(self.desk.home, "Bilder")
        elsewhere = os.path.join(self.desk.home, "trip")
        for folder in (pictures, elsewhere):
            os.makedirs(folder)
            subprocess.run(["convert", "-size", "40x30", "xc:red",
                            os.path.join(folder, "a.jpg")], check=True)
        config = tempfile.mkdtemp(prefix="config-", dir=self.desk.home)
        env = {"XDG_PICTURES_DIR": pictures, "XDG_CONFIG_HOME": config}
        p, s = self.open_window(env=env)
        # A bare name is a file of the folder the dialog shows.
        s.choose_file("a.jpg")
        s.select_slot(2)
        s.choose_file(os.path.join(elsewhere, "a.jpg"))
        s.select_slot(3)
        s.choose_file("a.jpg")
        p.terminate()
        records = self.records(p)
        self.assertEqual(records[0][1], f'"{os.path.join(pictures, "a.jpg")}"'.encode())
        self.assertEqual(records[2][1], f'"{os.path.join(elsewhere, "a.jpg")}"'.encode())
        # The folder is kept in the user's configuration, not in photo.ini, across runs.
        with open(os.path.join(config, "somorea", "somorea.conf")) as f:
            self.assertIn(elsewhere, f.read())
        self.assertNotIn(b"trip\"", p.ini().replace(b"trip/a.jpg", b""))
        p2, s2 = self.open_window(env=env)
        s2.select_slot(4)
        s2.choose_file("a.jpg")
        p2.terminate()
        self.assertEqual(self.records(p2)[3][1], f'"{os.path.join(elsewhere, "a.jpg")}"'.encode())

    def test_without_a_pictures_folder_the_dialog_starts_at_home(self):
        subprocess.run(["convert", "-size", "40x30", "xc:red",
                        os.path.join(self.desk.home, "home.jpg")], check=True)
        config = tempfile.mkdtemp(prefix="config-", dir=self.desk.home)
        p, s = self.open_window(env={"XDG_PICTURES_DIR": "", "XDG_CONFIG_HOME": config})
        s.choose_file("home.jpg")
        p.terminate()
        self.assertEqual(self.records(p)[0][1],
                         f'"{os.path.join(self.desk.home, "home.jpg")}"'.encode())


if __name__ == "__main__":
    unittest.main()
