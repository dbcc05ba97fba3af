"""A photo whose file name is not UTF-8 (a Latin-1 name, as old cameras and archives write
them): listed in the file dialog, chosen there, hung, kept in photo.ini with the name's own
bytes and hung again at the next start."""

import os
import tempfile
import unittest

from desktop import make_picture, wait_for
from test_photos import PhotoTest

RED = (255, 0, 0)
LATIN1_NAME = b"caf\xe9.jpg"  # "café.jpg" in Latin-1: the byte 0xE9 is no UTF-8


class LatinOneNames(PhotoTest):
    def wait_red(self, x, y, what):
        wait_for(lambda: all(abs(a - b) <= 12 for a, b in zip(self.desk.pixel(x, y), RED)),
                 what=what)

    def assertShowsRed(self, frame):
        """The frame is the photo's size and shows it."""
        x, y, w, h = self.geometry(frame)
        self.assertEqual((w, h), (120, 90))
        self.wait_red(x + w // 2, y + h // 2, "the photo hung")

    def test_a_latin1_name_is_listed_chosen_hung_saved_as_its_bytes_and_restored(self):
        folder = os.path.join(self.desk.home, "archive")
        os.makedirs(folder)
        red = make_picture(os.path.join(folder, "made.jpg"), 120, 90, "red")
        path = os.path.join(os.fsencode(folder), LATIN1_NAME)
        os.rename(red, path)
        # Beside it a photo Qt lists itself, and a Latin-1 name that the photo filter leaves out
        # (it would be the list's last entry).
        make_picture(os.path.join(folder, "a.jpg"), 40, 30, "blue")
        with open(os.path.join(os.fsencode(folder), b"not\xe9s.txt"), "w") as f:
            f.write("notes")
        # The dialog opens in that folder, as in the Pictures folder at a first start.
        config = tempfile.mkdtemp(prefix="config-", dir=self.desk.home)
        p, s = self.open_window(env={"XDG_PICTURES_DIR": folder, "XDG_CONFIG_HOME": config})
        known = set(self.desk.client_windows(p.pid))
        s.click("Command1")
        dialog = self.desk.new_window(p.pid, known, what="the file dialog")
        # From the name field to the list, whose last entry is the Latin-1 photo.
        self.desk.key("shift+Tab")
        self.desk.key("End")
        self.desk.key("Return")
        wait_for(lambda: not self.desk.mapped(dialog), what="the file dialog closed")
        s.wait_painted()
        x, y, w, h = s.rect("Image1")
        self.wait_red(x + w // 2, y + h // 2, "the photo in the preview")
        # Its folder is where the dialog opens next time.
        with open(os.path.join(config, "somorea", "somorea.conf")) as f:
            self.assertIn(folder, f.read())
        s.click("Check1")
        frame = self.hang(p, s)
        self.assertShowsRed(frame)
        p.terminate()
        self.assertEqual(p.wait_exit(), 0)
        written = p.ini()
        self.assertEqual(self.records(p)[0][1], b'"' + path + b'"')
        again = self.start(start_dir=p.dir)
        frame = again.mapped_window("Form2")
        self.assertShowsRed(frame)
        again.terminate()
        self.assertEqual(again.wait_exit(), 0)
        self.assertEqual(again.ini(), written)


if __name__ == "__main__":
    unittest.main()
