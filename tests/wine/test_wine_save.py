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


if __name__ == "__main__":
    unittest.main()
