"""A second start in the same directory shows the running copy's settings window: the way in on
a desktop without a tray."""

import os
import subprocess
import unittest

from desktop import BIN, DesktopTest, wait_for


class SecondStart(DesktopTest):
    def test_second_start_in_the_same_directory_shows_the_settings_window(self):
        cat = self.picture("cat.jpg", 200, 150)
        first = self.start(f'1,"{cat}",600,1440,3030,2280\r\n')
        settings = first.settings_window()
        wait_for(lambda: first.windows("Form2") and self.desk.mapped(first.window("Form2")),
                 what="the restored frame")
        self.assertFalse(self.desk.mapped(settings))
        second = subprocess.run([os.path.abspath(BIN)], cwd=first.dir, env=self.desk.env,
                                timeout=20, capture_output=True)
        self.assertEqual(second.returncode, 0)
        wait_for(lambda: self.desk.mapped(settings), what="the running copy's settings window")
        self.assertTrue(first.running())
        # The running copy still owns photo.ini: ending it writes the layout once.
        first.terminate()
        self.assertEqual(first.ini().count(b"\r\n"), 5)

    def test_another_directory_starts_a_copy_of_its_own(self):
        first = self.start()
        other = self.start()
        self.assertNotEqual(first.dir, other.dir)
        self.assertTrue(first.running() and other.running())
        wait_for(lambda: self.desk.mapped(other.settings_window()), what="the second copy's window")


if __name__ == "__main__":
    unittest.main()
