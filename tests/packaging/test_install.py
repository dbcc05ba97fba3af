"""A staged install (cmake --install <build> --prefix <dir>): the files, the menu entry, the
icons, and the launcher's rules, with a stand-in for the program that records where it ran."""

import filecmp
import os
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

import staging

# Colours of the icon drawing: the wooden frame and the sky, and where they are on a 32 grid.
FRAME, SKY = (0x8B, 0x5A, 0x2B), (0x9C, 0xD3, 0xF5)
STUB = """#!/bin/sh
pwd -P > "$STUB_OUT"
for a in "$@"; do printf '%s\\n' "$a" >> "$STUB_OUT"; done
exit 3
"""


def rgba(path, size):
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                         check=True).stdout
    return lambda x, y: tuple(raw[4 * (y * size + x):4 * (y * size + x) + 4])


class StagedInstall(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="somorea-packaging-")
        cls.prefix = staging.staged(cls.tmp)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def test_the_install_holds_exactly_its_files_with_their_modes(self):
        self.assertEqual(staging.tree(self.prefix), staging.FILES)
        self.assertTrue(filecmp.cmp(self.path("bin/somorea"),
                                    os.path.join(staging.BUILD, "somorea"), shallow=False))
        self.assertTrue(filecmp.cmp(self.path("share/somorea/help.txt"),
                                    os.path.join(staging.SOURCE, "help.txt"), shallow=False))

    def test_the_menu_entry_validates_and_points_at_installed_files(self):
        desktop = self.path("share/applications/somorea.desktop")
        r = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""))
        entry = staging.desktop_entry(desktop)
        for key, value in {"Type": "Application", "Name": "Somorea", "Name[ja]": "ソモレア",
                           "Exec": "somorea-launch %F",
                           "Icon": "somorea", "Terminal": "false",
                           "StartupNotify": "false"}.items():
            self.assertEqual(entry.get(key), value, key)
        for key in ("GenericName", "GenericName[ja]", "Comment", "Comment[ja]"):
            self.assertTrue(entry.get(key), key)
        self.assertTrue(entry["GenericName"].isascii() and entry["Comment"].isascii())
        self.assertFalse(entry["GenericName[ja]"].isascii() or entry["Comment[ja]"].isascii())
        self.assertEqual(entry["Categories"].split(";"), ["Graphics", "Photography", ""])
        # A file manager offers it under "Open with" for the pictures the dialog offers.
        self.assertEqual(entry["MimeType"].split(";"), ["image/bmp", "image/jpeg", "image/gif", ""])
        # Found by its name in either script and by what it is, in English and Japanese, in
        # every language.
        for key in ("Keywords", "Keywords[ja]"):
            self.assertLessEqual({"somorea", "ソモレア", "photo frame", "写真立て"},
                                 set(entry[key].split(";")), key)
        # The operations menu as the entry's actions, each handed to the running copy.
        # Named in English, and in Japanese as the tray's menu names them.
        actions = {"change": ("Change photos", "写真の変更"),
                   "remove": ("Take photos down", "写真を外す"),
                   "release": ("Release pinning", "手前表示解除"), "exit": ("Exit", "終了")}
        self.assertEqual(entry["Actions"], "".join(a + ";" for a in actions))
        for action, (english, japanese) in actions.items():
            group = staging.desktop_entry(desktop, f"[Desktop Action {action}]")
            self.assertEqual(group, {"Name": english, "Name[ja]": japanese,
                                     "Exec": f"somorea-launch --menu {action}"})
        # What the entry names is installed: the command on the prefix's bin and the icon.
        self.assertTrue(os.access(self.path("bin/" + entry["Exec"].split()[0]), os.X_OK))
        self.assertTrue(os.path.exists(self.path(f"share/icons/hicolor/32x32/apps/{entry['Icon']}.png")))

    def test_the_menu_shows_it_under_graphics_photography(self):
        # icewm's menu, made from the installed entry as icewm makes it from the system's.
        if not shutil.which("icewm-menu-fdo"):
            self.skipTest("icewm is not installed")
        env = dict(os.environ, XDG_DATA_DIRS=self.path("share"), LANG="C.UTF-8",
                   PATH=self.path("bin") + os.pathsep + os.environ["PATH"],
                   XDG_DATA_HOME=os.path.join(self.prefix, "no-user-data"))
        menu = subprocess.run(["icewm-menu-fdo"], env=env, capture_output=True, text=True,
                              check=True).stdout
        path, found = [], None
        for line in menu.splitlines():
            if line.startswith("menu "):
                path.append(line.split('"')[1])
            elif line == "}":
                path.pop()
            elif line.startswith('prog "Somorea"'):  # an English session's name
                found = list(path)
        self.assertEqual(found, ["Graphics", "Photography"], menu)

    def test_the_software_centre_metadata_validates_and_names_the_entry(self):
        path = self.path("share/metainfo/org.example.somorea.metainfo.xml")
        r = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", path],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        root = ET.parse(path).getroot()
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        self.assertEqual(root.findtext("id"), "org.example.somorea")
        self.assertEqual(root.find("launchable").text, "somorea.desktop")
        self.assertTrue(os.path.exists(self.path("share/applications/somorea.desktop")))
        for tag in ("name", "summary", "description/p"):
            languages = {e.get(lang) for e in root.findall(tag)}
            self.assertEqual(languages, {None, "ja"}, tag)
        self.assertEqual(root.find("releases/release").get("version"), staging.project_version())
        # The screenshots are the README's pictures.
        images = [e.text for e in root.findall("screenshots/screenshot/image")]
        self.assertEqual([i.rsplit("/", 1)[1] for i in images], ["frames.png", "settings-window.png"])
        for image in images:
            self.assertTrue(image.startswith("https://"), image)
            self.assertTrue(os.path.exists(os.path.join(staging.SOURCE, "docs",
                                                        image.rsplit("/", 1)[1])))

    def test_the_icons_are_the_program_drawing_at_every_size(self):
        # The program's own icon at each size is the theme's picture of that size.
        r = subprocess.run([os.environ.get("SOMOREA_ICONS") or
                            os.path.join(staging.BUILD, "somorea_icons"), "--check"],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        for size in staging.ICON_SIZES:
            with self.subTest(size=size):
                png = self.path(f"share/icons/hicolor/{size}x{size}/apps/somorea.png")
                self.assertEqual(staging.png_size(png), (size, size, 6))  # RGBA
                pixel, at = rgba(png, size), lambda v: int(v * size / 32)
                self.assertEqual(pixel(0, 0)[3], 0)  # transparent corner
                self.assertEqual(pixel(at(3), at(5)), FRAME + (255,))
                self.assertEqual(pixel(at(8), at(9)), SKY + (255,))
        svg = ET.parse(self.path("share/icons/hicolor/scalable/apps/somorea.svg")).getroot()
        self.assertEqual(svg.tag, "{http://www.w3.org/2000/svg}svg")
        self.assertEqual(svg.get("viewBox"), "0 0 32 32")
        fills = [e.get("fill") for e in svg]
        self.assertEqual(fills[:2], ["#8b5a2b", "#9cd3f5"])


class Launcher(unittest.TestCase):
    """somorea-launch from the staged install beside a stand-in program."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="somorea-launcher-")
        staged = staging.staged(cls.tmp)
        cls.prefix = os.path.join(cls.tmp, "prefix")
        os.makedirs(os.path.join(cls.prefix, "bin"))
        shutil.copytree(os.path.join(staged, "share"), os.path.join(cls.prefix, "share"))
        cls.launcher = os.path.join(cls.prefix, "bin", "somorea-launch")
        shutil.copy2(os.path.join(staged, "bin", "somorea-launch"), cls.launcher)
        stub = os.path.join(cls.prefix, "bin", "somorea")
        with open(stub, "w") as f:
            f.write(STUB)
        os.chmod(stub, 0o755)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="home-", dir=self.tmp)
        self.out = os.path.join(self.home, "stub.out")
        self.elsewhere = os.path.join(self.home, "elsewhere")
        os.makedirs(self.elsewhere)

    def launch(self, how="absolute", config=None, launcher=None):
        """Runs the launcher with arguments; returns (status, stderr, recorded lines or None)."""
        launcher = launcher or self.launcher
        env = {"PATH": os.environ["PATH"], "HOME": self.home, "STUB_OUT": self.out}
        if config is not None:
            env["XDG_CONFIG_HOME"] = config
        shell = shutil.which("dash") or "/bin/sh"
        cwd = self.elsewhere
        argv = {"absolute": [launcher],
                "by PATH": ["somorea-launch"],
                "relative, by sh": [shell, os.path.relpath(launcher, cwd)],
                "from its prefix, by sh": [shell, "bin/somorea-launch"]}[how]
        if how == "by PATH":
            env["PATH"] = os.path.dirname(launcher) + ":" + env["PATH"]
        if how == "from its prefix, by sh":
            # A CDPATH with a bin/ of its own must not lead the launcher astray.
            cwd = os.path.dirname(os.path.dirname(launcher))
            decoy = os.path.join(self.home, "decoy")
            os.makedirs(os.path.join(decoy, "bin"), exist_ok=True)
            env["CDPATH"] = decoy
        r = subprocess.run(argv + ["two words", "--x"], cwd=cwd, env=env,
                           capture_output=True, text=True, timeout=20)
        recorded = None
        if os.path.exists(self.out):
            with open(self.out) as f:
                recorded = f.read().splitlines()
            os.remove(self.out)
        return r.returncode, r.stderr, recorded

    def test_the_program_starts_in_its_folder_under_the_configuration_directory(self):
        odd = "my conf $HOME `id` 'q' \"d\" * ; x"
        default = lambda: os.path.join(self.home, ".config", "somorea")
        cases = [
            ("absolute", lambda: os.path.join(self.home, odd), lambda: os.path.join(self.home, odd, "somorea")),
            ("by PATH", lambda: None, default),
            ("relative, by sh", lambda: "", default),
            ("absolute", lambda: "relative/conf", default),
            ("from its prefix, by sh", lambda: None, default),
        ]
        for how, config, expected in cases:
            with self.subTest(how=how, config=config()):
                self.setUp()
                status, err, recorded = self.launch(how, config())
                self.assertEqual(status, 3, err)  # the program's own status: it was exec'd
                self.assertEqual(err, "")
                self.assertEqual(recorded, [os.path.realpath(expected()), "two words", "--x"])
                # The help menu opens the installed help.txt: no copy that an upgrade leaves old.
                self.assertEqual(os.listdir(expected()), [])
                self.assertEqual(sorted(os.listdir(self.elsewhere)), [])
                self.assertFalse(os.path.exists(os.path.join(self.home, "relative")))

    def test_files_already_in_the_folder_are_left_alone(self):
        folder = os.path.join(self.home, ".config", "somorea")
        os.makedirs(folder)
        for name, text in (("help.txt", "my own notes\n"), ("photo.ini", '1,"/a.jpg",0,0,0,0\r\n')):
            with open(os.path.join(folder, name), "w", newline="") as f:
                f.write(text)
        status, err, recorded = self.launch()
        self.assertEqual((status, err, recorded[0]), (3, "", os.path.realpath(folder)))
        with open(os.path.join(folder, "help.txt")) as f:
            self.assertEqual(f.read(), "my own notes\n")
        with open(os.path.join(folder, "photo.ini"), newline="") as f:
            self.assertEqual(f.read(), '1,"/a.jpg",0,0,0,0\r\n')

    def test_a_folder_that_cannot_be_made_stops_before_the_program(self):
        blocker = os.path.join(self.home, "not-a-folder")
        open(blocker, "w").close()
        status, err, recorded = self.launch(config=blocker)
        self.assertNotEqual(status, 0)
        self.assertNotEqual(status, 3)
        self.assertTrue(err)
        self.assertIsNone(recorded)

    def test_the_launcher_is_plain_posix_sh(self):
        with open(self.launcher) as f:
            text = f.read()
        self.assertTrue(text.startswith("#!/bin/sh\n"))
        self.assertNotIn("eval", text)
        r = subprocess.run([shutil.which("dash") or "/bin/sh", "-n", self.launcher],
                           capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stderr), (0, ""))


if __name__ == "__main__":
    unittest.main()
