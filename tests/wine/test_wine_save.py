"""How the Windows program keeps photo.ini: a file marked read-only stays as it is, and a
replacement that a killed program left half made is cleared away at the next start."""

import os
import stat
import unittest

from wine_desktop import TITLE, WineTest, wait_for

RECORD = b'1,"C:\\nowhere\\gone.jpg",600,1440,3030,2280\r\n'


class Save(WineTest):
    def test_a_read_only_photo_ini_is_not_replaced_and_the_end_says_so(self):
        p = self.start(RECORD)
        wait_for(lambda: self.desk.mapped(p.settings_window()), what="the settings window")
        os.chmod(p.ini_path, 0o444)  # Wine's FILE_ATTRIBUTE_READONLY
        self.addCleanup(os.chmod, p.ini_path, 0o644)
        # Closed once: the end's box holds the window until it is dismissed.
        self.desk.focus(p.settings_window())
        self.desk.xdotool("key", "--window", p.settings_window(), "alt+F4")
        # The end's box: the layout could not be saved.
        box = wait_for(lambda: [w for w in p.windows(TITLE) if w != p.settings_window()
                                      and self.desk.mapped(w)], 15,
                       what="the error box")[0]
        self.desk.dismiss(box)
        p.wait_exit()
        self.assertEqual(p.ini(), RECORD)
        self.assertFalse(os.stat(p.ini_path).st_mode & stat.S_IWUSR)
        self.assertEqual([name for name in os.listdir(p.dir) if name.endswith(".tmp")], [])

    def test_a_replacement_left_by_a_killed_program_is_removed_at_the_next_start(self):
        folder = os.path.join(self.desk.home, "leftovers")
        os.makedirs(folder)
        with open(os.path.join(folder, "photo.ini"), "wb") as f:
            f.write(RECORD)
        # A dead process's half-made replacement, and files that only look like one.
        names = {"photo.ini.999996.tmp": False, "photo.ini.x12.tmp": True,
                 "photo.ini.12x.tmp": True, "photo.ini.backup.tmp": True, "photo.ini.old": True,
                 "photo.ini.tmp": True, "other.ini.999996.tmp": True}
        for name in names:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"1,")
        p = self.start(start_dir=folder)
        wait_for(lambda: self.desk.mapped(p.settings_window()), what="the settings window")
        for name, stays in names.items():
            self.assertEqual(os.path.exists(os.path.join(folder, name)), stays, name)
        p.close_settings_window()
        p.wait_exit()
        self.assertEqual(p.ini().split(b"\r\n")[0], RECORD.rstrip(b"\r\n"))


if __name__ == "__main__":
    unittest.main()
