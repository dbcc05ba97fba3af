"""A photo whose file name is not UTF-8 (a Latin-1 name, as old cameras and archives write
them): listed in the file dialog, chosen there, hung, kept in photo.ini with the name's own
bytes and hung again at the next start."""

import os
import unittest

from desktop import DesktopTest, SettingsWindow, make_picture, wait_for

LATIN1_NAME = b"caf\xe9.jpg"  # "café.jpg" in Latin-1: the byte 0xE9 is no UTF-8


class LatinOneNames(DesktopTest):
    def open_window(self, photo_ini=None, start_dir=None):
        p = self.start(photo_ini, start_dir=start_dir)
        s = SettingsWindow(p)
        self.desk.move(self.desk.width - 1, 0)
        s.wait_shown()
        return p, s

    def records(self, p):
        return [line.split(b",") for line in p.ini().split(b"\r\n") if line]

    def test_a_latin1_name_is_listed_chosen_hung_saved_as_its_bytes_and_restored(self):
        folder = os.path.join(self.desk.home, "archive")
        os.makedirs(folder)
        red = make_picture(os.path.join(folder, "made.jpg"), 120, 90, "red")
        path = os.path.join(os.fsencode(folder), LATIN1_NAME)
        os.rename(red, path)
        p, s = self.open_window()
        known = set(self.desk.client_windows(p.pid))
        s.click("Command1")
        dialog = self.desk.new_window(p.pid, known, what="the file dialog")
        # Into the folder by its name; then the list, where the only entry is the photo.
        self.desk.type_text(folder)
        self.desk.key("Return")
        self.desk.key("shift+Tab")
        self.desk.key("Home")
        self.desk.key("Return")
        wait_for(lambda: not self.desk.mapped(dialog), what="the file dialog closed")
        s.wait_painted()
        s.click("Check1")
        s.click("Command2")
        s.wait_shown(False)
        frame = p.window("Form2")
        wait_for(lambda: self.desk.mapped(frame), what="the photo hung")
        self.assertEqual(self.desk.geometry(frame)[2:4], (120, 90))
        p.terminate()
        self.assertEqual(p.wait_exit(), 0)
        written = p.ini()
        self.assertEqual(self.records(p)[0][1], b'"' + path + b'"')
        again = self.start(start_dir=p.dir)
        frame = again.window("Form2")
        wait_for(lambda: self.desk.mapped(frame), what="the photo hung again")
        self.assertEqual(self.desk.geometry(frame)[2:4], (120, 90))
        again.terminate()
        self.assertEqual(again.wait_exit(), 0)
        self.assertEqual(again.ini(), written)


if __name__ == "__main__":
    unittest.main()
