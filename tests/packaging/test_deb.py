"""The Debian package from cpack: its control fields, its files, and lintian's verdict."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import staging

# lintian findings the package carries on purpose, each with the reason.
ACCEPTED = {}


def run(*argv):
    return subprocess.run(argv, capture_output=True, text=True, check=True).stdout


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="somorea-deb-")
        subprocess.run([staging.CPACK, "--config", os.path.join(staging.BUILD, "CPackConfig.cmake"),
                        "-G", "DEB", "-B", cls.tmp], check=True, stdout=subprocess.DEVNULL)
        arch = run("dpkg", "--print-architecture").strip()
        cls.version = staging.project_version()
        cls.deb = os.path.join(cls.tmp, f"somorea_{cls.version}_{arch}.deb")
        cls.root = os.path.join(cls.tmp, "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "somorea")
        self.assertEqual(self.field("Version"), self.version)
        self.assertEqual(self.field("Section"), "graphics")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+>$")
        self.assertEqual(self.field("Recommends"), "xdg-utils")
        self.assertTrue(self.field("Homepage").startswith("https://"))
        summary, *long = self.field("Description").splitlines()
        self.assertTrue(summary and long)
        self.assertTrue(all(len(line) <= 80 for line in long))
        # From dpkg-shlibdeps: the Qt libraries the program links, with versions.
        depends = {re.match(r"\s*([\w.+-]+)", d).group(1) for d in self.field("Depends").split(",")}
        self.assertLessEqual({"libqt6widgets6", "libqt6gui6", "libqt6core6",
                              "libxcb1", "libc6", "libstdc++6"}, depends)
        # A font with Japanese: one of those the program looks for, whichever is there.
        self.assertIn("fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic | fonts-takao-gothic",
                      [d.strip() for d in self.field("Depends").split(",")])
        self.assertIn("md5sums", run("dpkg-deb", "-I", self.deb))

    def test_files_are_the_install_under_usr_owned_by_root(self):
        listing = run("dpkg-deb", "-c", self.deb).splitlines()
        self.assertTrue(listing)
        for line in listing:
            mode, owner, _, _, _, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            self.assertTrue(path.startswith("./usr/"), line)
        self.assertEqual(staging.tree(os.path.join(self.root, "usr")), staging.FILES)
        desktop = os.path.join(self.root, "usr/share/applications/somorea.desktop")
        subprocess.run(["desktop-file-validate", desktop], check=True)
        # A packaged program carries no debugging symbols.
        self.assertIn(", stripped", run("file", os.path.join(self.root, "usr/bin/somorea")))

    def test_the_copyright_file_is_machine_readable_and_the_licence_is_mit(self):
        with open(os.path.join(self.root, "usr/share/doc/somorea/copyright"), encoding="utf-8") as f:
            text = f.read()
        paragraphs = [p for p in text.split("\n\n") if p.strip()]
        fields = lambda p: dict(l.split(": ", 1) for l in p.splitlines() if not l.startswith(" "))
        header, files, licence = map(fields, paragraphs)
        self.assertEqual(header["Format"],
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(header["Upstream-Contact"], self.field("Maintainer"))
        self.assertEqual((files["Files"], files["License"]), ("*", "Expat"))
        self.assertEqual(files["Copyright"], "2026 ソモレア developers")
        self.assertEqual(licence["License"], "Expat")
        # The same licence text as the project's LICENSE.
        with open(os.path.join(staging.SOURCE, "LICENSE"), encoding="utf-8") as f:
            mit = f.read().split("\n\n", 2)[2]
        body = "\n".join(l[1:] if l != " ." else "" for l in paragraphs[2].splitlines()[1:])
        self.assertEqual(" ".join(body.split()), " ".join(mit.split()))

    def test_lintian(self):
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed")
        # Findings are judged here, so lintian's own exit status means a failure to run.
        r = subprocess.run(["lintian", "--fail-on", "none", "--tag-display-limit", "0", self.deb],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        tags = re.findall(r"^([EW]): somorea[^:]*: (\S+)(.*)$", r.stdout, re.M)
        unexpected = [f"{level}: {tag}{rest}" for level, tag, rest in tags if tag not in ACCEPTED]
        self.assertEqual(unexpected, [], r.stdout)


if __name__ == "__main__":
    unittest.main()
