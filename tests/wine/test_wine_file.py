"""What a Windows user sees of somorea.exe and its zip: the version resource with the build's
version, the icon's images for every DPI, the zip's files as Notepad reads them."""

import os
import re
import struct
import unittest
import zipfile
import zlib

from pe_resources import Resources, ico_directory, icon_image_size
from wine_desktop import EXE, HERE

ROOT = os.path.join(HERE, "..", "..")
ICO = os.path.join(ROOT, "platform", "win32", "somorea.ico")
# The sizes the shell asks for: small icons at 100 to 200 % (16, 20, 24, 32), large icons and the
# taskbar (32, 40, 48, 64), Explorer's big views (256).
SHELL_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]


def project_version():
    """The build's one version: as CTest hands it over, else the project's in CMake."""
    if os.environ.get("SOMOREA_VERSION"):
        return os.environ["SOMOREA_VERSION"]
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(\s*somorea\s+VERSION\s+([0-9.]+)", f.read()).group(1)


@unittest.skipUnless(os.path.isfile(EXE), "somorea.exe was not built: run `make windows`")
class ProgramFile(unittest.TestCase):
    def setUp(self):
        self.resources = Resources(EXE)

    def test_the_version_resource_names_the_program_and_its_version(self):
        version = project_version()
        numbers = tuple(int(n) for n in version.split(".")) + (0, 0, 0)
        file_version, product_version, strings = self.resources.version()
        self.assertEqual(file_version, numbers[:4])
        self.assertEqual(product_version, numbers[:4])
        self.assertEqual(list(strings), ["041104B0"])  # Japanese, UTF-16
        self.assertEqual(strings["041104B0"], {
            "CompanyName": "ソモレア developers",
            "FileDescription": "ソモレア",
            "FileVersion": version,
            "InternalName": "somorea",
            "LegalCopyright": "Copyright (c) 2026 ソモレア developers",
            "OriginalFilename": "somorea.exe",
            "ProductName": "ソモレア",
            "ProductVersion": version,
        })

    def test_the_icon_has_an_image_for_every_size_windows_asks_for(self):
        sizes = self.resources.icon_sizes()
        self.assertEqual([w for w, h, _ in sizes], SHELL_SIZES)
        self.assertTrue(all(w == h and bits == 32 for w, h, bits in sizes), sizes)
        # Each image is what its entry says, and the program carries the icon file's images.
        images = self.resources.icon_images()
        self.assertEqual([icon_image_size(i)[:3] for i in images], sizes)
        self.assertEqual(images, [image for _, _, _, image in ico_directory(ICO)])


class IconFile(unittest.TestCase):
    def test_the_icon_file_holds_every_size_the_shell_asks_for(self):
        entries = ico_directory(ICO)
        self.assertEqual([(w, h, bits) for w, h, bits, _ in entries],
                         [(s, s, 32) for s in SHELL_SIZES])
        # The directory agrees with each image's own header: a wrong entry makes Windows pick
        # or scale the wrong image. The 256-pixel image is PNG, the others bitmaps with alpha.
        self.assertEqual([icon_image_size(image) for _, _, _, image in entries],
                         [(s, s, 32, "png" if s == 256 else "bmp") for s in SHELL_SIZES])
        for w, _, _, image in entries:
            # Not a blank image: the frame's opaque brown shows at every size.
            if w == 256:
                self.assertIn(b"\x8b\x5a\x2b\xff", zlib.decompress(png_data(image)), w)
            else:
                self.assertIn(b"\x2b\x5a\x8b\xff", image, w)


def png_data(image):
    """The compressed pixels of a PNG: its IDAT chunks joined."""
    at, data = 8, b""
    while at < len(image):
        length, kind = struct.unpack_from(">I4s", image, at)
        if kind == b"IDAT":
            data += image[at + 8:at + 8 + length]
        at += 12 + length
    return data


class Zip(unittest.TestCase):
    def test_the_zip_holds_the_program_and_its_texts_for_notepad(self):
        version = project_version()
        path = os.path.join(os.path.dirname(EXE), f"somorea-{version}-windows-x64.zip")
        if not os.path.isfile(path):
            self.skipTest(f"{path} was not made: run `make windows`")
        with zipfile.ZipFile(path) as z:
            self.assertEqual(sorted(n for n in z.namelist() if not n.endswith("/")),
                             ["somorea/help.txt", "somorea/readme.txt", "somorea/somorea.exe"])
            for name in ("somorea/help.txt", "somorea/readme.txt"):
                text = z.read(name)
                self.assertTrue(text.startswith(b"\xef\xbb\xbf"), name)
                self.assertNotIn(b"\n", text.replace(b"\r\n", b""), name)
                text.decode("utf-8")
            # The help tells of the Windows program only: none of the Linux program's command
            # line or dock actions, and every section that holds on Windows.
            help_text = z.read("somorea/help.txt").decode("utf-8-sig")
            for linux_only in ("--menu", "somorea-launch", "--help", "ドック", "GNOME"):
                self.assertNotIn(linux_only, help_text)
            for section in ("■ 写真を飾る", "■ 写真を動かす・手前に固定する", "■ 次回の起動",
                            "■ 写真を外す・終了する", "■ もう一度起動すると"):
                self.assertIn(section, help_text)
            readme = z.read("somorea/readme.txt").decode("utf-8-sig")
            self.assertEqual(readme.splitlines()[0], f"ソモレア {version} for Windows")
            # What a user needs before help.txt, in both languages: where to keep the program
            # (photo.ini is saved in the folder it starts in), how to start it at log-on (the
            # settings menu's item, whose shortcut starts it in its folder), and where the help
            # is.
            for words in (["置き場所", "photo.ini", "書き込める"],
                          ["「設定」メニュー", "「ログイン時に起動」", "作業フォルダー"],
                          ["help.txt"], ["Where to keep it", "folder you can write to"],
                          ["Settings >", "Start at log-in", "Startup folder", "Start in"]):
                for word in words:
                    self.assertIn(word, readme)
            # The item does it: no steps by hand in the Startup folder.
            self.assertNotIn("shell:startup", readme)


if __name__ == "__main__":
    unittest.main()
