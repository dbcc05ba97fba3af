"""Photos as cameras store them, in the Windows program under Wine: a photo tagged as turned
hangs upright, at its upright size."""

import os
import struct
import subprocess
import unittest

from wine_desktop import WineTest, windows_path


def tag_orientation(path, orientation):
    """Gives a JPEG the EXIF orientation tag a camera writes (6: turn 90° clockwise to show)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:2] == b"\xff\xd8", "a JPEG"
    entry = struct.pack(">HHIHH", 0x0112, 3, 1, orientation, 0)
    tiff = b"MM\x00\x2a" + struct.pack(">IH", 8, 1) + entry + struct.pack(">I", 0)
    body = b"Exif\x00\x00" + tiff
    with open(path, "wb") as f:
        f.write(data[:2] + b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body + data[2:])
    return path


class Photos(WineTest):
    def turned_photo(self, orientation):
        """Stored lying down, 300 x 200, red with a blue patch in its stored top-left corner."""
        folder = os.path.join(self.desk.home, f"turned-{orientation}")
        os.makedirs(folder)
        path = os.path.join(folder, "portrait.jpg")
        subprocess.run(["convert", "-size", "300x200", "xc:red", "-fill", "blue", "-draw",
                        "rectangle 0,0 59,39", "-quality", "95", path], check=True)
        return tag_orientation(path, orientation)

    def test_a_photo_tagged_as_turned_hangs_upright(self):
        # Orientation, the upright size, and where the stored top-left corner then stands.
        for orientation, size, corner in [(6, (200, 300), "top right"),
                                          (8, (200, 300), "bottom left"),
                                          (3, (300, 200), "bottom right"),
                                          (1, (300, 200), "top left")]:
            with self.subTest(orientation=orientation):
                path = self.turned_photo(orientation)
                p = self.start(f'1,"{windows_path(path)}",1500,1500,0,0\r\n')
                frame = p.mapped_window("Form2")
                x, y, w, h, _ = self.desk.geometry(frame)
                self.assertEqual((w, h), size)
                points = {"top left": (x + 10, y + 10), "top right": (x + w - 11, y + 10),
                          "bottom left": (x + 10, y + h - 11),
                          "bottom right": (x + w - 11, y + h - 11)}
                for where, (px, py) in points.items():
                    self.assertPainted(px, py, (0, 0, 255) if where == corner else (255, 0, 0),
                                       tolerance=40)
                p.kill()


if __name__ == "__main__":
    unittest.main()
