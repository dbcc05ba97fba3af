"""The font log (QT_LOGGING_RULES="somorea.platform=true") names the face that really draws
the Japanese texts, whichever Japanese font is installed, and says so when none is and the
texts show as boxes."""

import os
import tempfile
import unittest

from desktop import DesktopTest, wait_for

DEJAVU = "/usr/share/fonts/truetype/dejavu"
IPA = "/usr/share/fonts/opentype/ipafont-gothic"
NOTO = "/usr/share/fonts/opentype/noto"


class FontLog(DesktopTest):
    def log_with_fonts(self, folders):
        """The program's font lines, started with only these font folders installed."""
        conf_dir = tempfile.mkdtemp(prefix="fonts-", dir=self.desk.home)
        conf = os.path.join(conf_dir, "fonts.conf")
        with open(conf, "w") as f:
            f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                    "<fontconfig>\n" + "".join(f"  <dir>{d}</dir>\n" for d in folders) +
                    f"  <cachedir>{conf_dir}/cache</cachedir>\n</fontconfig>\n")
        p = self.start(env={"QT_LOGGING_RULES": "somorea.platform=true", "FONTCONFIG_FILE": conf})
        settings = p.settings_window()
        wait_for(lambda: self.desk.mapped(settings), what="the settings window shown")

        def lines():
            with open(p.stderr_path, encoding="utf-8") as f:
                found = [l for l in f.read().splitlines() if "font:" in l]
            return found if len(found) >= 2 else None
        found = wait_for(lines, what="the font lines")
        p.proc.kill()
        p.proc.wait()
        return found

    def test_the_log_names_the_face_that_draws_the_japanese(self):
        cases = [
            ([DEJAVU, NOTO], 'font: "ＭＳ Ｐゴシック" is drawn with "Noto Sans CJK JP"'),
            ([DEJAVU, IPA], 'font: "ＭＳ Ｐゴシック" is drawn with "IPAPGothic"'),
            ([DEJAVU], 'font: no installed font has Japanese; "ＭＳ Ｐゴシック" shows its texts '
                       'as boxes'),
        ]
        for folders, expected in cases:
            missing = [d for d in folders if not os.path.isdir(d)]
            if missing:
                self.fail(f"{missing} not installed: scripts/install-deps test")
            with self.subTest(folders=folders):
                log = self.log_with_fonts(folders)
                self.assertTrue(any(expected in line for line in log), log)


if __name__ == "__main__":
    unittest.main()
