"""The user's language, reached from the keyboard: a Japanese session shows the design's
Japanese texts, an English one (C.UTF-8, en_US.UTF-8) their English translation, Qt's own
dialogs included. The help menu opens with Alt+H and with F10, the settings menu with Alt+N,
a focused button takes Enter."""

import os
import unittest

from desktop import ENGLISH_SESSIONS, DesktopTest, wait_for


class Languages(DesktopTest):
    def start_focused(self, env=None):
        p = self.start(env=env)
        settings = p.settings_window()
        wait_for(lambda: self.desk.mapped(settings), what="the settings window shown")
        self.desk.xdotool("windowactivate", "--sync", settings)
        return p, settings

    def version_box_from_the_keyboard(self, p, keys, title):
        """The help menu opened by these keys, its last item taken; the box it shows closed."""
        self.desk.key(*keys)
        # The menu opens with its first item; the next one (past the separator) is the last.
        self.desk.key("Down")
        self.desk.key("Return")
        box = p.mapped_window(title)
        self.desk.xdotool("windowactivate", "--sync", box)
        self.desk.key("Return")
        wait_for(lambda: not p.windows(title) or not self.desk.mapped(box), what="the box closed")

    def start_at_log_in_from_the_keyboard(self, settings):
        """Alt+N opens the settings menu, Return takes its one item: the autostart entry is
        written, and the same keys again remove it."""
        entry = os.path.join(self.desk.env["XDG_CONFIG_HOME"], "autostart", "somorea.desktop")
        self.assertFalse(os.path.exists(entry))
        for wanted in (True, False):
            self.desk.key("alt+n")
            self.desk.key("Return")
            wait_for(lambda: os.path.exists(entry) == wanted, what=f"the entry there: {wanted}")
            self.desk.xdotool("windowactivate", "--sync", settings)

    def open_dialog_with_enter(self, p, settings):
        """Enter on the focused choose button (the first in the tab order) opens Qt's dialog."""
        before = set(self.desk.client_windows(p.pid))
        self.desk.key("Return")
        dialog = wait_for(lambda: [w for w in self.desk.client_windows(p.pid)
                                   if w not in before and self.desk.mapped(w)], 10,
                          what="the file dialog")[0]
        title = self.desk.window_name(dialog)
        self.desk.key("Escape")
        wait_for(lambda: not self.desk.mapped(dialog), what="the dialog closed")
        return title

    def check_session(self, env, title, version_title, dialog_title):
        p, settings = self.start_focused(env)
        self.assertEqual(p.title, title)
        for keys in (["alt+h"], ["F10"]):
            self.version_box_from_the_keyboard(p, keys, version_title)
            self.desk.xdotool("windowactivate", "--sync", settings)
        self.start_at_log_in_from_the_keyboard(settings)
        # Qt's own dialog speaks the same language.
        self.assertEqual(self.open_dialog_with_enter(p, settings), dialog_title)
        p.proc.kill()
        p.proc.wait()

    def test_a_japanese_session_shows_the_japanese_texts(self):
        self.check_session(None, "ソモレア", "バージョン情報", "開く")

    def test_an_english_session_shows_english_qt_dialogs_included(self):
        for env in ENGLISH_SESSIONS:
            with self.subTest(env=env):
                self.check_session(env, "Somorea", "About Somorea", "Open")


if __name__ == "__main__":
    unittest.main()
