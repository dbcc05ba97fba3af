"""Pictures whose header claims more pixels than can be decoded, in the Windows program under
Wine: refused with the program's own box when chosen, and no frame (and no crash) at a start
while they are marked."""

import os
import struct
import subprocess
import unittest

from wine_desktop import TITLE, WineTest, wait_for, windows_path


def huge_bmp(path):
    """A BMP whose header says 16 x 2^30 pixels, with a few rows of data."""
    width, height = 16, 1 << 30
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 2835, 2835, 0, 0)
    data = b"\x00\x00\xff" * width * 4
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(header + info + data)
    return path


def huge_jpeg(path):
    """A small JPEG whose frame header is changed to say 65500 x 65500 pixels."""
    subprocess.run(["convert", "-size", "16x16", "xc:red", path], check=True)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    sof = data.index(b"\xff\xc0")
    data[sof + 5:sof + 9] = struct.pack(">HH", 65500, 65500)
    with open(path, "wb") as f:
        f.write(data)
    return path


class HugeHeaders(WineTest):
    def pictures(self):
        folder = os.path.join(self.desk.home, "huge")
        os.makedirs(folder, exist_ok=True)
        return (huge_bmp(os.path.join(folder, "tall.bmp")),
                huge_jpeg(os.path.join(folder, "wide.jpg")))

    def test_marked_pictures_too_large_to_decode_hang_nothing_and_keep_their_records(self):
        bmp, jpeg = self.pictures()
        records = [f'1,"{windows_path(bmp)}",600,1440,3030,2280',
                   f'1,"{windows_path(jpeg)}",1600,1440,3030,2280']
        p = self.start(("\r\n".join(records) + "\r\n").encode())
        wait_for(lambda: self.desk.mapped(p.settings_window()), 20, what="the settings window")
        self.assertTrue(p.running())
        self.assertEqual([], p.windows("Form2") + p.windows("Form3"))
        p.close_settings_window()
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(p.ini().decode().split("\r\n")[:2], records)

    def test_choosing_a_picture_too_large_to_decode_says_so_and_keeps_the_slot(self):
        for picture in self.pictures():
            with self.subTest(picture=os.path.basename(picture)):
                p = self.start()
                p.mapped_window(TITLE)
                p.click_control(120, 180, 1035, 375)
                box = p.choose_in_open_dialog(
                    windows_path(picture),
                    lambda: [w for w in p.windows(TITLE) if w != p.settings_window()
                             and self.desk.mapped(w)])[0]
                self.desk.dismiss(box)
                self.assertTrue(p.running())
                p.close_settings_window()
                p.wait_exit()
                self.assertEqual(p.records()[0][:2], ["0", '""'])


if __name__ == "__main__":
    unittest.main()
