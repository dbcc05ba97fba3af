"""The Windows program and the shell around it: the tray icon comes back when Explorer starts
again after a crash or an update; without a program for .txt files, the help is shown in the
program's own window, readable and within the screen, closed by Escape or Ctrl+W; a picture
dropped from a file manager on the settings window is chosen."""

import os
import subprocess
import time
import unittest

import test_wine_settings as settings
import xdnd
from wine_desktop import EXE, TITLE, WineTest, wait_for, windows_path

SHELL_HELPER = os.path.join(os.path.dirname(EXE), "somorea-test-shell.exe")


class ShellRestart(WineTest):
    def test_the_tray_icon_comes_back_when_the_shell_starts_again(self):
        if not os.path.isfile(SHELL_HELPER):
            self.skipTest(f"{SHELL_HELPER} was not built: run `make windows`")
        cat = self.picture("cat.gif", 100, 80, "red")
        p = self.start(f'1,"{windows_path(cat)}",1500,3000,1530,1230\r\n')
        p.mapped_window("Form2")
        p.tray_icon_centre()
        # Explorer ends, as in a crash: the icon goes with it. A new Explorer knows none and
        # tells every window that its taskbar stands. (Wine's own shell, killed, comes back
        # without a tray: the helper does what the shell would.)
        self.desk.wine(["wine", SHELL_HELPER, "forget-icon"])
        wait_for(lambda: not self.desk.wine_tray_icons(), 10, what="the icon gone")
        self.desk.wine(["wine", SHELL_HELPER, "taskbar-created"])
        wait_for(lambda: self.desk.wine_tray_icons(), 20, what="the icon back")
        # It is the program's icon, and its menu works.
        p.choose(p.open_tray_menu(), 0, 1, 2)  # 写真を外す
        wait_for(lambda: not p.windows("Form2"), what="the frame taken down")
        self.assertTrue(p.running())



class HelpWithoutATextProgram(WineTest):
    def test_the_help_is_shown_as_utf_8_in_a_window_that_fits_the_work_area_and_closes_by_key(self):
        if not os.path.isfile(SHELL_HELPER):
            self.skipTest(f"{SHELL_HELPER} was not built: run `make windows`")
        zipped = os.path.join(os.path.dirname(EXE), "zip", "somorea", "help.txt")
        if not os.path.isfile(zipped):
            self.skipTest(f"{zipped} was not made: run `make windows`")
        # No program opens .txt files here.
        for key in ("HKCR\\.txt", "HKCR\\txtfile"):
            self.desk.wine(["wine", "reg", "delete", key, "/f"], check=False)
        p = self.start()
        p.mapped_window(TITLE)
        # The help as the zip has it: UTF-8 with a byte-order mark and CR LF, several KB long.
        with open(zipped, "rb") as f:
            help_bytes = f.read()
        with open(os.path.join(p.dir, "help.txt"), "wb") as f:
            f.write(help_bytes)
        p.choose(settings.SettingsWindow.open_help_menu(self, p), 0)  # 使い方
        window = p.mapped_window("使い方", 20)
        x, y, w, h, _ = self.desk.geometry(window)
        self.assertLessEqual(h, self.desk.height)
        self.assertGreaterEqual(y, 0)
        self.assertLessEqual(y + h, self.desk.height)
        self.assertGreater(w, 300)
        shown = os.path.join(self.desk.home, "shown.txt")
        subprocess.run(["wine", SHELL_HELPER, "text-of", windows_path(shown)], env=self.desk.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, check=True)
        with open(shown, "rb") as f:
            self.assertEqual(f.read().decode("utf-8"), help_bytes.decode("utf-8-sig"))
        # Escape closes it, as it closes a viewer, and so does Ctrl+W when it is shown again;
        # the program goes on.
        for key in ("Escape", "ctrl+w"):
            if key != "Escape":
                p.choose(settings.SettingsWindow.open_help_menu(self, p), 0)
                window = p.mapped_window("使い方", 20)
            self.desk.dismiss(window, key)
            self.assertTrue(p.running())



class DropOnTheSettingsWindow(WineTest):
    def drop(self, p, paths):
        x, y = p.client_origin()
        # On the preview, the middle of the window.
        return xdnd.drop_files(self.desk.display, p.settings_window(), x + 80, y + 60, paths)

    def test_a_dropped_picture_is_chosen_and_more_than_one_file_is_not(self):
        cat = self.picture("cat.jpg", 120, 90, "blue")
        dog = self.picture("dog.jpg", 60, 40, "red")
        p = self.start()
        p.mapped_window(TITLE)
        self.assertTrue(self.drop(p, [dog, cat]), "the drop was not taken")
        # A choice is saved a second after it is made: two files at once choose nothing.
        time.sleep(2.5)
        self.assertFalse(os.path.exists(p.ini_path))
        self.assertTrue(self.drop(p, [cat]), "the drop was not taken")
        chosen = f'"{windows_path(cat)}"'
        wait_for(lambda: os.path.exists(p.ini_path) and p.records()[0][1] == chosen, 10,
                 what="the dropped picture chosen and saved")
        self.assertTrue(p.running())


if __name__ == "__main__":
    unittest.main()
