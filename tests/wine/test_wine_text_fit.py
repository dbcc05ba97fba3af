"""Every text of the settings window fits its box: with fonts of the metrics of a Japanese
Windows (the IPA fonts) and with the taller replacement the other Wine tests use (Noto Sans CJK
JP), at several DPI. A text fits when its ink keeps a row or column of the background between
itself and each edge of its box: text cut at an edge has ink on the edge."""

import unittest

from wine_desktop import IPA_FACES, NOTO_FACES, WineTest, wait_for, windows_path

import desktop as harness  # noqa: E402  (on the path once wine_desktop is imported)

CONTROLS = harness.SettingsWindow.CONTROLS
# Controls with a border line of their own, which the text stays inside; and the check box,
# whose mark stands at its left edge.
BORDERED = {"Label1", "Combo1", "Command1", "Command2", "Command3"}


def inset(rect, d):
    x, y, w, h = rect
    return x + d, y + d, w - 2 * d, h - 2 * d


class TextFit:
    """The test, for each desktop below."""

    def rect(self, p, name):
        left, top, width, height = CONTROLS[name]
        px = lambda twips: harness.round_half_up(twips * self.dpi / 1440)
        x0, y0 = p.client_origin()
        return x0 + px(left), y0 + px(top), px(width), px(height)

    def text_box(self, shot, rect, name, face):
        """The box a control's text must keep inside of (within the border and a button's
        face), and the text's ink there: its dark pixels. A control with a border is taken as
        it stands: the system sizes a combo box's field to its font."""
        if name in BORDERED:
            rect = shot.ink_box(inset(rect, -4), face)
        inner = inset(rect, 1 if name == "Label1" else 3 if name in BORDERED else 0)
        if name == "Combo1":  # the edit field, left of the drop-down button
            inner = (inner[0], inner[1], inner[2] - round(17 * self.dpi / 96), inner[3])
        dark = [(inner[0] + i, inner[1] + j) for j, row in enumerate(shot.dark_mask(inner))
                for i, v in enumerate(row) if v]
        return inner, dark

    def test_every_text_of_the_settings_window_fits_its_box(self):
        cat = self.picture("cat.bmp", 200, 150, "red")
        # Slot 1 holds a picture that is not shown: the window opens with its size label.
        p = self.start(f'0,"{windows_path(cat)}",0,0,3030,2280\r\n')
        wid = p.mapped_window("ソモレア")
        self.desk.move(self.desk.width - 1, self.desk.height - 1)
        x0, y0 = p.client_origin()
        face = lambda: self.desk.pixel(x0 + 2, y0 + 2)
        label = self.rect(p, "Label1")

        def written():
            """The size label painted: the form's face in it, and text."""
            pixels = [c for row in self.desk.grab(*inset(label, 1)).pixels(*inset(label, 1))
                      for c in row]
            return pixels[0] == face() and any(sum(c) < 384 for c in pixels)

        wait_for(written, what="the size label written")
        x, y, w, h, _ = self.desk.geometry(wid)
        shot = self.desk.grab(x, y, w, h, f"wine-text-fit-{self.dpi}dpi-{self.font_name}")
        background = face()
        for name in ("Label2", "Label1", "Check1", "Command1", "Command2", "Command3", "Combo1"):
            with self.subTest(control=name):
                inner, dark = self.text_box(shot, self.rect(p, name), name, background)
                self.assertTrue(dark, "no text drawn")
                left = min(i for i, _ in dark)
                right = max(i for i, _ in dark)
                top = min(j for _, j in dark)
                bottom = max(j for _, j in dark)
                ix, iy, iw, ih = inner
                self.assertGreater(top, iy, "cut at the top")
                self.assertLess(bottom, iy + ih - 1, "cut at the bottom")
                self.assertLess(right, ix + iw - 1, "cut at the right")
                if name != "Check1":
                    self.assertGreater(left, ix, "cut at the left")


class NotoAt96Dpi(TextFit, WineTest):
    dpi, faces, font_name = 96, NOTO_FACES, "noto"


class NotoAt144Dpi(TextFit, WineTest):
    dpi, faces, font_name = 144, NOTO_FACES, "noto"


class NotoAt192Dpi(TextFit, WineTest):
    dpi, faces, font_name = 192, NOTO_FACES, "noto"


class IpaAt96Dpi(TextFit, WineTest):
    dpi, faces, font_name = 96, IPA_FACES, "ipa"


class IpaAt120Dpi(TextFit, WineTest):
    dpi, faces, font_name = 120, IPA_FACES, "ipa"


if __name__ == "__main__":
    unittest.main()
