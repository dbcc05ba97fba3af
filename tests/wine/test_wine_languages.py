"""The Windows program's language: the Japanese texts in a Japanese session, their English from
the English string table in an English one (Wine takes the display language from the locale);
the help menu from the keyboard, Alt+H, and the settings menu, Alt+N, whether or not their
captions mark the letter."""

import glob
import os
import unittest

from wine_desktop import ENGLISH_LOCALE, TITLE, WineTest, wait_for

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
        """Tab to the choose button, the first in the tab order; Enter presses it."""
        self.desk.focus(p.settings_window())
        self.desk.xdotool("key", "Tab")
        self.desk.xdotool("key", "Return")
        self.desk.dismiss(p.mapped_window(title), key="Escape")

    def check_session(self, env, title, version_title, dialog_title):
        p = self.start(env=env, title=title)
        p.mapped_window(title)
        self.enter_opens_the_file_dialog(p, dialog_title)
        self.version_box_by_keyboard(p, version_title)
        self.start_at_log_in_by_keyboard(p)
        self.assertTrue(p.running())

    def test_a_japanese_session_shows_the_japanese_texts(self):
        self.check_session(None, TITLE, "バージョン情報", "開く")

    def test_an_english_session_shows_the_english_texts(self):
        self.check_session(ENGLISH, "Somorea", "About Somorea", "Open")


if __name__ == "__main__":
    unittest.main()
