"""The READMEs' key to the Japanese texts: every text the program shows is in the English
README's table with its meaning, and the Japanese README's table lists the same texts. And the
three things a new user reads wrong, each said in one line where they first look."""

import os
import re
import unittest

import staging

# The handlers' folders: every text the user sees is written there.
FOLDERS = ("app", "frames", "settings_window", "tray")
# Not shown as such: font names, and the terminal's texts, which are English.
SKIP_FILES = {"command_line.cpp"}
SKIP = re.compile(r"^ＭＳ ")
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


def shown_texts():
    """The non-ASCII pieces of the handlers' string literals, split at line breaks and at the
    places (%1, %2) that their values fill."""
    texts = set()
    for folder in FOLDERS:
        for name in sorted(os.listdir(os.path.join(staging.SOURCE, folder))):
            if not name.endswith((".cpp", ".h")) or name in SKIP_FILES:
                continue
            with open(os.path.join(staging.SOURCE, folder, name), encoding="utf-8") as f:
                code = "\n".join(l for l in f.read().splitlines()
                                 if not l.lstrip().startswith("//"))
            for literal in LITERAL.findall(code):
                for piece in re.split(r"\\n|\||%\d", literal):
                    piece = piece.strip()
                    if piece and not piece.isascii() and not SKIP.match(piece):
                        texts.add(piece)
    return texts


def table(readme, heading):
    """The rows of the table under a heading, as lists of cells."""
    with open(os.path.join(staging.SOURCE, readme), encoding="utf-8") as f:
        text = f.read()
    section = text.split("\n## " + heading + "\n", 1)[1].split("\n## ", 1)[0]
    rows = [l for l in section.splitlines() if l.startswith("| ")]
    return [[c.strip() for c in r.strip("|").split("|")] for r in rows[1:]]


class JapaneseKey(unittest.TestCase):
    def test_every_shown_text_has_its_meaning_in_the_english_readme(self):
        rows = table("README.md", "The Japanese texts in English")
        keyed = " ".join(r[0] for r in rows)
        texts = shown_texts()
        self.assertIn("次回起動時に表示する", texts)  # the scan finds the texts at all
        missing = sorted(t for t in texts if t not in keyed)
        self.assertEqual(missing, [], "texts of the program missing from README.md's key")
        for row in rows:
            self.assertEqual(len(row), 3, row)
            # An English meaning: no Japanese letters in it.
            self.assertTrue(row[2] and all(ord(c) < 0x3000 for c in row[2]), row)

    def test_the_japanese_readme_keeps_in_step(self):
        english = [r[0] for r in table("README.md", "The Japanese texts in English")]
        japanese = [r[0] for r in table("README.ja.md", "日本語の表示と英語の意味")]
        self.assertEqual(japanese, english)


# What a screen shows of a file opened at its top.
FIRST_SCREEN = 24
# Each note as the words that one line of the file says it in.
NOTES = {
    "README.md": (("次回起動時に表示する", "unticked", "next start"),
                  ("close box ends the program",),
                  ("terminal", "that folder", "menu entry", "~/.config/somorea")),
    "README.ja.md": (("「次回起動時に表示する」", "付いていません", "次の起動では表示されません"),
                     ("閉じるボタン", "終了"),
                     ("端末から起動", "そのフォルダー", "メニューから起動", "~/.config/somorea")),
    "help.txt": (("「次回起動時に表示する」", "付いていません", "次の起動では表示されません"),
                 ("閉じるボタン", "終了"),
                 ("端末から起動", "そのフォルダー", "メニューから起動", "~/.config/somorea")),
}


class NewcomerNotes(unittest.TestCase):
    def test_each_note_is_one_line_of_the_first_screen(self):
        for name, notes in NOTES.items():
            with open(os.path.join(staging.SOURCE, name), encoding="utf-8") as f:
                top = f.read().splitlines()[:FIRST_SCREEN]
            for words in notes:
                with self.subTest(file=name, note=words[0]):
                    self.assertTrue(any(all(w in line for w in words) for line in top),
                                    f"no line of {name}'s first screen says {words}")


if __name__ == "__main__":
    unittest.main()
