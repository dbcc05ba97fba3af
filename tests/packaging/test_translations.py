"""The English translation of the interface: up to date with the Japanese texts of the sources
(lupdate finds nothing new or gone), every text translated, each translation keeping its
source's values (%1, %2) and the filter's shape, and the English string tables of the Windows
program made from it."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

import staging

TS = os.path.join(staging.SOURCE, "translations", "somorea_en.ts")
FOLDERS = ("app", "settings_window", "tray", "frames", "platform")
LUPDATE = os.environ.get("SOMOREA_LUPDATE") or shutil.which("lupdate") or "/usr/lib/qt6/bin/lupdate"


def messages(path):
    """(context, source, translation element) of each message of a .ts file."""
    found = []
    for context in ET.parse(path).getroot().iter("context"):
        for message in context.iter("message"):
            found.append((context.findtext("name"), message.findtext("source"),
                          message.find("translation")))
    return found


class Translations(unittest.TestCase):
    def test_the_translation_file_is_what_lupdate_makes_of_the_sources(self):
        with tempfile.TemporaryDirectory() as tmp:
            fresh = os.path.join(tmp, "somorea_en.ts")
            shutil.copy(TS, fresh)
            r = subprocess.run([LUPDATE, "-tr-function-alias", "QT_TRANSLATE_NOOP+=Ui",
                                "-locations", "none", "-no-obsolete", *FOLDERS, "-ts", fresh],
                               cwd=staging.SOURCE, capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(TS, encoding="utf-8") as a, open(fresh, encoding="utf-8") as b:
                self.assertEqual(a.read(), b.read(),
                                 "translations/somorea_en.ts is behind the sources: "
                                 "cmake --build build --target update_translations")
            # The sources' texts are all there: the main window's, the menus', the tray's.
            contexts = {m[0] for m in messages(fresh)}
            self.assertLessEqual({"Form1", "menu", "tray", "app", "platform"}, contexts)

    def test_every_text_has_its_english_with_the_same_values(self):
        for context, source, translation in messages(TS):
            with self.subTest(context=context, source=source):
                self.assertIsNotNone(translation)
                self.assertIsNone(translation.get("type"))  # not unfinished, not obsolete
                english = translation.text or ""
                self.assertTrue(english.strip())
                self.assertTrue(english.isascii() or "×" in english or "…" in english, english)
                self.assertEqual(sorted(re.findall(r"%\d", source)),
                                 sorted(re.findall(r"%\d", english)))
                self.assertEqual(source.count("\n"), english.count("\n"))
                if "|" in source:  # a file dialog filter: the same patterns, in the same order
                    self.assertEqual(source.split("|")[1::2], english.split("|")[1::2])

    def test_the_window_and_each_menu_give_every_access_key_once(self):
        # Alt and a letter reaches one thing: the window's controls and its menu bar share the
        # letters, each menu's items theirs.
        groups = {"window": [("Form1", None), ("menu", "操作"), ("menu", "ヘルプ"), ("menu", "設定")],
                  "operations": [("menu", s) for s in ("写真の変更", "写真を外す", "手前表示解除", "終了")],
                  "help": [("menu", s) for s in ("使い方", "バージョン情報")],
                  "settings": [("menu", "ログイン時に起動")]}
        keys = {name: [] for name in groups}
        for context, source, translation in messages(TS):
            m = re.search(r"&(\w)", translation.text or "")
            if not m:
                continue
            group = [name for name, members in groups.items()
                     if (context, source) in members or (context, None) in members]
            self.assertEqual(len(group), 1, f"{context}: {source} belongs to no menu or window here")
            keys[group[0]].append(m.group(1).lower())
        for name, letters in keys.items():
            self.assertTrue(letters, name)
            self.assertEqual(len(letters), len(set(letters)), (name, letters))


if __name__ == "__main__":
    unittest.main()
