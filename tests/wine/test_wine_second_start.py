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
        x, y, w, h, _ = self.desk.geometry(settings)
        other = self.desk.spawn(["xmessage", "-geometry", f"{w + 60}x{h + 60}+{x - 30}+{y - 30}",
                                 "another program"])
        self.addCleanup(lambda: (other.kill(), other.wait()))
        xm = wait_for(lambda: [v for v in self.desk.search_name("^xmessage$")
                               if self.desk.mapped(v)], what="the other window")[0]
        self.desk.xdotool("windowactivate", xm)
        wait_for(lambda: self.desk.active_window() == xm, what="the other window active")
        top = self.desk.top_level

        def in_front(a, b):
            stacking = self.desk.server_stacking()
            return stacking.index(top(a)) < stacking.index(top(b))

        wait_for(lambda: in_front(xm, settings), what="the settings window covered")
        self.assertEqual(self.second_start(first.dir).returncode, 0)
        wait_for(lambda: in_front(settings, xm), what="the settings window in front")
        # (Not the focus too: Wine hands the X focus to its windows only while one of them has
        # it, and here another X program's window has it.)
        self.assertTrue(first.running())

    def test_the_folder_is_compared_without_regard_to_case(self):
        folder = os.path.join(self.desk.home, "Photos")
        os.makedirs(folder)
        cat = self.picture("cat.bmp", 100, 80, "red")
        with open(os.path.join(folder, "photo.ini"), "w", newline="") as f:
            f.write(f'1,"{windows_path(cat)}",1500,3000,1530,1230\r\n')
        first = self.start(start_dir=folder)
        first.mapped_window("Form2")
        # Started from a batch file in the same folder spelt in capitals, as Windows takes it.
        batch = os.path.join(self.desk.home, "again.bat")
        with open(batch, "w", newline="") as f:
            f.write(f'cd /d {windows_path(folder).upper()}\r\n"{windows_path(EXE)}"\r\n')
        done = subprocess.run(["wine", "cmd", "/c", windows_path(batch)], env=self.desk.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=30)
        self.assertEqual(done.returncode, 0)
        wait_for(lambda: self.desk.mapped(first.settings_window()),
                 what="the running copy's settings window")
        self.assertEqual(len(self.desk.wine_tray_icons()), 1)

    def test_the_folder_is_one_whatever_drive_reaches_it(self):
        folder = os.path.join(self.desk.home, "Shared")
        os.makedirs(folder)
        cat = self.picture("cat.bmp", 100, 80, "red")
        with open(os.path.join(folder, "photo.ini"), "w", newline="") as f:
            f.write(f'1,"{windows_path(cat)}",1500,3000,1530,1230\r\n')
        first = self.start(start_dir=folder)
        first.mapped_window("Form2")
        # The folder mapped as a drive of its own, as a network share is: P:\ is Z:\...\Shared.
        drive = os.path.join(self.desk.prefix, "dosdevices", "p:")
        os.symlink(folder, drive)
        self.addCleanup(os.unlink, drive)
        batch = os.path.join(self.desk.home, "mapped.bat")
        with open(batch, "w", newline="") as f:
            f.write(f'cd /d P:\\\r\n"{windows_path(EXE)}"\r\n')
        done = subprocess.run(["wine", "cmd", "/c", windows_path(batch)], env=self.desk.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=30)
        self.assertEqual(done.returncode, 0)
        wait_for(lambda: self.desk.mapped(first.settings_window()),
                 what="the running copy's settings window")
        self.assertEqual(len(self.desk.wine_tray_icons()), 1)

    def test_another_folder_starts_a_copy_of_its_own(self):
        first = self.start()
        other = self.start()
        self.assertNotEqual(first.dir, other.dir)
        wait_for(lambda: self.desk.mapped(other.settings_window()), what="the second copy")
        self.assertTrue(first.running() and other.running())
        wait_for(lambda: len(self.desk.wine_tray_icons()) == 2, what="two tray icons")


if __name__ == "__main__":
    unittest.main()
