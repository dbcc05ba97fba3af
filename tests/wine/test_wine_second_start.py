"""One running copy per start folder: a second start in the same folder shows the running
copy's settings window and ends; a start in another folder is a copy of its own."""

import os
import subprocess
import unittest

from wine_desktop import EXE, WineTest, wait_for, windows_path


class SecondStart(WineTest):
    def second_start(self, folder):
        return subprocess.run(["wine", os.path.abspath(EXE)], cwd=folder, env=self.desk.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=30)

    def check_one_copy_for(self, name, cd, reach=None):
        """A copy started in a new folder of the name (its frame restored), then a second start
        by a batch file that changes to the folder as cd names it, once reach(folder) has made
        that way to it: the first copy's settings window shows, and there is still one copy."""
        folder = os.path.join(self.desk.home, name)
        os.makedirs(folder)
        cat = self.picture("cat.bmp", 100, 80, "red")
        with open(os.path.join(folder, "photo.ini"), "w", newline="") as f:
            f.write(f'1,"{windows_path(cat)}",1500,3000,1530,1230\r\n')
        first = self.start(start_dir=folder)
        first.mapped_window("Form2")
        if reach:
            reach(folder)
        batch = os.path.join(self.desk.home, "again.bat")
        with open(batch, "w", newline="") as f:
            f.write(f'cd /d {cd}\r\n"{windows_path(EXE)}"\r\n')
        done = subprocess.run(["wine", "cmd", "/c", windows_path(batch)], env=self.desk.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=30)
        self.assertEqual(done.returncode, 0)
        wait_for(lambda: self.desk.mapped(first.settings_window()),
                 what="the running copy's settings window")
        self.assertEqual(len(self.desk.wine_tray_icons()), 1)

    def test_a_second_start_in_the_same_folder_shows_the_running_copys_settings_window(self):
        cat = self.picture("cat.bmp", 100, 80, "red")
        first = self.start(f'1,"{windows_path(cat)}",1500,3000,1530,1230\r\n')
        first.mapped_window("Form2")
        settings = first.settings_window()
        self.assertFalse(self.desk.mapped(settings))
        first.tray_icon_centre()
        self.assertEqual(self.second_start(first.dir).returncode, 0)
        wait_for(lambda: self.desk.mapped(settings), what="the running copy's settings window")
        self.assertTrue(first.running())
        self.assertEqual(len(self.desk.wine_tray_icons()), 1)
        # The running copy still owns photo.ini: ending it writes the layout once.
        first.close_settings_window()
        first.wait_exit()
        self.assertEqual(first.ini().count(b"\r\n"), 5)

    def test_a_second_start_brings_a_covered_settings_window_to_the_front(self):
        first = self.start()  # an empty folder: the settings window shows
        settings = first.settings_window()
        wait_for(lambda: self.desk.mapped(settings), what="the settings window shown")
        other, xm = self.desk.cover(settings)
        self.addCleanup(lambda: (other.kill(), other.wait()))
        wait_for(lambda: self.desk.in_front(xm, settings), what="the settings window covered")
        self.assertEqual(self.second_start(first.dir).returncode, 0)
        wait_for(lambda: self.desk.in_front(settings, xm), what="the settings window in front")
        # (Not the focus too: Wine hands the X focus to its windows only while one of them has
        # it, and here another X program's window has it.)
        self.assertTrue(first.running())

    def test_the_folder_is_compared_without_regard_to_case(self):
        # Started from a batch file in the same folder spelt in capitals, as Windows takes it.
        folder = os.path.join(self.desk.home, "Photos")
        self.check_one_copy_for("Photos", windows_path(folder).upper())

    def test_the_folder_is_one_whatever_drive_reaches_it(self):
        def mapped_as_a_drive(folder):
            # The folder mapped as a drive of its own, as a network share is: P:\ is
            # Z:\...\Shared.
            drive = os.path.join(self.desk.prefix, "dosdevices", "p:")
            os.symlink(folder, drive)
            self.addCleanup(os.unlink, drive)

        self.check_one_copy_for("Shared", "P:\\", mapped_as_a_drive)

    def test_another_folder_starts_a_copy_of_its_own(self):
        first = self.start()
        other = self.start()
        self.assertNotEqual(first.dir, other.dir)
        wait_for(lambda: self.desk.mapped(other.settings_window()), what="the second copy")
        self.assertTrue(first.running() and other.running())
        wait_for(lambda: len(self.desk.wine_tray_icons()) == 2, what="two tray icons")


if __name__ == "__main__":
    unittest.main()
