"""The README's pictures, taken on the real desktop: the settings window with a photo chosen,
and photo frames on a desktop. Each shot is checked before it is written: to docs/ when
SOMOREA_UPDATE_SCREENSHOTS=1, otherwise to tests/desktop/out/."""

import os
import subprocess
import unittest

from desktop import BIN, OUT, DesktopTest, SettingsWindow, wait_for

DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")
BACKGROUND = "#3b6e8f"
MARGIN = 24


def folder():
    return DOCS if os.environ.get("SOMOREA_UPDATE_SCREENSHOTS") == "1" else OUT


def paint(path, width, height, *steps):
    subprocess.run(["convert", "-size", f"{width}x{height}", *steps, path], check=True)
    return path


def pictures(where):
    """Three made-up photographs, one in each format the program offers:
    (path, width, height, (x, y) inside the picture, its colour there)."""
    sunset = paint(os.path.join(where, "sunset.jpg"), 240, 160,
                   "gradient:#ffb347-#8e3b75", "-fill", "#ffe27a", "-draw", "circle 150,104 150,84",
                   "-fill", "#1d2b4f", "-draw", "rectangle 0,112 240,160",
                   "-fill", "#f7c873", "-draw", "rectangle 120,122 180,124")
    hills = paint(os.path.join(where, "hills.gif"), 200, 150,
                  "gradient:#bfe6ff-#5aa7e0", "-fill", "#7a8c99",
                  "-draw", "polygon 0,110 60,40 110,100 150,55 200,105 200,150 0,150",
                  "-fill", "#ffffff", "-draw", "polygon 48,54 60,40 72,54 66,58 60,52 54,58",
                  "-fill", "#3f7d3a", "-draw", "rectangle 0,118 200,150")
    meadow = paint(os.path.join(where, "meadow.bmp"), 180, 180,
                   "gradient:#d9f0ff-#8fd16f", "-fill", "#f25c78",
                   "-draw", "circle 40,130 40,122", "-draw", "circle 90,150 90,141",
                   "-draw", "circle 140,125 140,118", "-fill", "#ffd447",
                   "-draw", "circle 40,130 40,127", "-draw", "circle 90,150 90,147",
                   "-draw", "circle 140,125 140,122")
    return [(sunset, 240, 160, (20, 140), (0x1D, 0x2B, 0x4F)),
            (hills, 200, 150, (100, 140), (0x3F, 0x7D, 0x3A)),
            (meadow, 180, 180, (90, 150), (0xFF, 0xD4, 0x47))]


# Where the frames hang, in pixels (left, top).
PLACES = [(60, 60), (340, 110), (150, 250)]


def record(show, path, left, top, width, height):
    """One photo.ini record at 96 dpi: 15 twips per pixel, the size plus 2 pixels each way."""
    return f'{show},"{path}",{top * 15},{left * 15},{(width + 2) * 15},{(height + 2) * 15}\r\n'


class Screenshots(DesktopTest):
    dpi = 96

    def setUp(self):
        self.desk.x(["xsetroot", "-solid", BACKGROUND])
        where = os.path.join(self.desk.home, "Pictures")
        os.makedirs(where, exist_ok=True)
        self.photos = pictures(where)

    def save(self, shot, name):
        os.makedirs(folder(), exist_ok=True)
        path = os.path.join(folder(), name + ".png")
        subprocess.run(["convert", "-size", f"{shot.width}x{shot.height}", "-depth", "8", "rgb:-",
                        "-strip", path], input=shot.rgb, check=True)
        out = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                             text=True, check=True).stdout
        self.assertEqual(out, f"{shot.width} {shot.height}")
        return path

    def test_frames_on_the_desktop(self):
        ini = "".join(record(1, path, x, y, w, h)
                      for (path, w, h, _, _), (x, y) in zip(self.photos, PLACES))
        p = self.start(ini)
        for n, ((_, w, h, (px, py), colour), (x, y)) in enumerate(zip(self.photos, PLACES)):
            frame = p.mapped_window(f"Form{n + 2}")
            self.assertEqual(self.desk.geometry(frame)[:4], (x, y, w, h))
            wait_for(lambda: all(abs(a - b) <= 16 for a, b in
                                 zip(self.desk.pixel(x + px, y + py), colour)),
                     what=f"Form{n + 2} painted")
        right = max(x + w for (_, w, _, _, _), (x, _) in zip(self.photos, PLACES))
        bottom = max(y + h for (_, _, h, _, _), (_, y) in zip(self.photos, PLACES))
        left, top = min(x for x, _ in PLACES) - MARGIN, min(y for _, y in PLACES) - MARGIN
        shot = self.desk.grab(left, top, right + MARGIN - left, bottom + MARGIN - top)
        # The margin is the bare desktop: no caption, border or shadow around the frames.
        background = tuple(int(BACKGROUND[i:i + 2], 16) for i in (1, 3, 5))
        self.assertEqual(shot.pixel(left, top), background)
        self.assertEqual(shot.pixel(PLACES[0][0] - 1, PLACES[0][1] - 1), background)
        self.save(shot, "frames")

    def test_the_settings_window_with_a_photo_chosen(self):
        path, w, h, _, _ = self.photos[0]
        p = self.start(record(0, path, 0, 0, w, h))
        s = SettingsWindow(p)
        s.wait_shown()
        self.desk.move(self.desk.width - 1, 0)
        # Slot 1's photo is measured at the start: the preview shows it in many colours.
        ix, iy, iw, ih = s.rect("Image1")
        wait_for(lambda: len(set(map(tuple, [c for row in s.grab().pixels(ix, iy, iw, ih)
                                             for c in row]))) > 40,
                 what="the preview painted")
        left, right, top, bottom = self.frame_extents(s.wid)
        x, y, width, height, _ = self.desk.geometry(s.wid)
        shot = self.desk.grab(x - left, y - top, width + left + right, height + top + bottom)
        self.save(shot, "settings-window")

    def frame_extents(self, wid):
        """The window manager's decoration around a window: left, right, top, bottom."""
        def read():
            out = self.desk.x(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"], check=False)
            return out.split("=", 1)[1] if "=" in out else None
        return tuple(int(v) for v in wait_for(read, what="the frame extents").split(","))


if __name__ == "__main__":
    unittest.main()
