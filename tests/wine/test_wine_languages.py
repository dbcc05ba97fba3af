"""The Windows program's language: the Japanese texts in a Japanese session, their English from
the English string table in an English one (Wine takes the display language from the locale);
the help menu from the keyboard, Alt+H, and the settings menu, Alt+N, whether or not their
captions mark the letter; the keyboard on the first button as the window opens; the names a
screen reader gives the controls."""

import glob
import os
import subprocess
import unittest

from wine_desktop import ENGLISH_LOCALE, EXE, TITLE, WineTest, wait_for, windows_path

ENGLISH = {"LANG": ENGLISH_LOCALE, "LC_ALL": ENGLISH_LOCALE}


class Languages(WineTest):
    def version_box_by_keyboard(self, p, title):
        """Alt+H, the help menu's second item, Return: the version box with this title."""
        self.desk.focus(p.settings_window())
        self.desk.xdotool("key", "alt+h")
        # The menu drops down with its first item chosen; past the separator is the second.
        wait_for(lambda: self.desk.popups(p.pid), 10, what="the help menu")
        self.desk.xdotool("key", "Down")
        self.desk.xdotool("key", "Return")
        box = p.mapped_window(title)
        self.desk.dismiss(box)

    def start_at_log_in_by_keyboard(self, p):
        """Alt+N, Return on the settings menu's one item: the Startup folder's shortcut is made,
        and the same keys again remove it."""
        shortcut = os.path.join(self.desk.prefix, "drive_c", "users", "*", "AppData", "Roaming",
                                "Microsoft", "Windows", "Start Menu", "Programs",
                                "[Ss]tart[Uu]p", "ソモレア.lnk")
        self.assertEqual(glob.glob(shortcut), [])
        for wanted in (True, False):
            self.desk.focus(p.settings_window())
            self.desk.xdotool("key", "alt+n")
            wait_for(lambda: self.desk.popups(p.pid), 10, what="the settings menu")
            self.desk.xdotool("key", "Return")
            wait_for(lambda: bool(glob.glob(shortcut)) == wanted, 10,
                     what=f"the shortcut there: {wanted}")
            wait_for(lambda: not self.desk.popups(p.pid), 10, what="the menu closed")

    def enter_opens_the_file_dialog(self, p, title):
        """No click and no Tab first: the choose button, the first in the tab order, has the
        keyboard as the window opens, as in a dialog; Enter presses it."""
        self.desk.focus(p.settings_window())
        self.desk.xdotool("key", "Return")
        self.desk.dismiss(p.mapped_window(title), key="Escape")

    def controls(self):
        """The settings window's text, then (class, text) of its controls in the z order, as
        the helper reads them from outside the program, as a screen reader would."""
        helper = os.path.join(os.path.dirname(EXE), "somorea-test-shell.exe")
        if not os.path.isfile(helper):
            self.skipTest(f"{helper} was not built: run `make windows`")
        out = os.path.join(self.desk.home, "controls.txt")
        subprocess.run(["wine", helper, "controls-of", windows_path(out)], env=self.desk.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, check=True)
        with open(out, encoding="utf-8") as f:
            title, *rows = f.read().splitlines()
        return title, [tuple(row.split("\t", 1)) for row in rows]

    def check_names(self, title, names):
        """What a screen reader calls the window and its controls by the dialog manager's
        conventions: the window by its title, the slot chooser by the static text just before
        it ("No."), the preview and the size label, which show no text of what they are, by
        their window's text."""
        shown, controls = self.controls()
        self.assertEqual(shown, title)
        classes = [c.lower() for c, _ in controls]
        chooser = classes.index("combobox")
        self.assertGreater(chooser, 0, controls)
        self.assertEqual(controls[chooser - 1], ("Static", "No."))
        self.assertIn(("SomoreaPreview", names[0]), controls)
        self.assertIn(("Static", names[1]), controls)
        # The label names without taking the keyboard: the choose button stays first.
        self.assertEqual(classes[0], "button", controls)

    def check_session(self, env, title, version_title, dialog_title, names):
        p = self.start(env=env, title=title)
        p.mapped_window(title)
        self.check_names(title, names)
        self.enter_opens_the_file_dialog(p, dialog_title)
        self.version_box_by_keyboard(p, version_title)
        self.start_at_log_in_by_keyboard(p)
        self.assertTrue(p.running())

    def test_a_japanese_session_shows_the_japanese_texts(self):
        self.check_session(None, TITLE, "バージョン情報", "開く", ("プレビュー", "写真の大きさ"))

    def test_an_english_session_shows_the_english_texts(self):
        self.check_session(ENGLISH, "Somorea", "About Somorea", "Open", ("Preview", "Photo size"))


if __name__ == "__main__":
    unittest.main()
