"""The Windows program and the shell around it: the tray icon comes back when Explorer starts
again after a crash or an update."""

import os
import unittest

from wine_desktop import EXE, WineTest, wait_for, windows_path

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


if __name__ == "__main__":
    unittest.main()
