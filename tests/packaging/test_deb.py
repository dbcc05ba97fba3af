"""The Debian packages from debian/, made as `make package` makes them (packaging/build-deb:
dpkg-buildpackage -us -uc in a clean copy of the tree): the source package, the .deb with its
control fields, files and hardened program, the automatic debug symbols, and lintian's verdict
on all of them."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import staging

BUILD_DEB = os.path.join(staging.SOURCE, "packaging", "build-deb")


def run(*argv):
    return subprocess.run(argv, capture_output=True, text=True, check=True).stdout


class DebianPackages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="somorea-deb-")
        cls.out = os.path.join(cls.tmp, "out")
        env = dict(os.environ, JOBS=os.environ.get("SOMOREA_DEB_JOBS", "4"))
        r = subprocess.run([BUILD_DEB, cls.out], env=env, capture_output=True, text=True)
        cls.log = r.stdout + r.stderr
        if r.returncode != 0:
            raise AssertionError("packaging/build-deb failed:\n" + cls.log[-4000:])
        cls.version = staging.project_version()
        arch = run("dpkg", "--print-architecture").strip()
        name = lambda pattern: os.path.join(cls.out, pattern.format(v=cls.version, a=arch))
        cls.dsc, cls.changes = name("somorea_{v}.dsc"), name("somorea_{v}_{a}.changes")
        cls.deb, cls.dbgsym = name("somorea_{v}_{a}.deb"), name("somorea-dbgsym_{v}_{a}.deb")
        cls.root = os.path.join(cls.tmp, "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def field(self, name, deb=None):
        return run("dpkg-deb", "-f", deb or self.deb, name).strip()

    def test_the_changelog_carries_the_projects_version(self):
        changelog = os.path.join(staging.SOURCE, "debian", "changelog")
        self.assertEqual(run("dpkg-parsechangelog", "-l", changelog, "-S", "Version").strip(),
                         self.version)
        self.assertEqual(self.field("Version"), self.version)

    def test_the_source_package_is_the_tree_without_builds(self):
        with open(self.dsc, encoding="utf-8") as f:
            dsc = f.read()
        self.assertIn("Format: 3.0 (native)", dsc)
        tarball = glob.glob(os.path.join(self.out, f"somorea_{self.version}.tar.*"))
        self.assertEqual(len(tarball), 1, os.listdir(self.out))
        names = run("tar", "-tf", tarball[0]).split()
        for wanted in ("debian/rules", "debian/control", "CMakeLists.txt", "app/main.cpp"):
            self.assertIn(f"somorea-{self.version}/{wanted}", names)
        stray = [n for n in names if re.match(r"[^/]+/(build[^/]*|\.git|tests/desktop/out)/", n)
                 or "__pycache__" in n]
        self.assertEqual(stray, [])

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "somorea")
        self.assertEqual(self.field("Section"), "graphics")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+>$")
        self.assertEqual(self.field("Recommends"), "xdg-utils")
        # No home page is made up: the project has none yet.
        self.assertEqual(self.field("Homepage"), "")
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

    def test_files_are_the_install_and_the_debian_documents_owned_by_root(self):
        listing = run("dpkg-deb", "-c", self.deb).splitlines()
        self.assertTrue(listing)
        for line in listing:
            mode, owner, _, _, _, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            self.assertTrue(path == "./" or path.startswith("./usr/"), line)
        self.assertEqual(staging.tree(os.path.join(self.root, "usr")), {
            **staging.FILES,
            "share/doc/somorea/changelog.gz": 0o644,
            "share/doc/somorea/copyright": 0o644,
            "share/lintian/overrides/somorea": 0o644})
        desktop = os.path.join(self.root, "usr/share/applications/somorea.desktop")
        subprocess.run(["desktop-file-validate", desktop], check=True)
        self.assertIn(", stripped", run("file", os.path.join(self.root, "usr/bin/somorea")))

    def test_the_program_is_built_with_every_hardening_flag(self):
        # The compiler saw the flags (debhelper's build is verbose)...
        compiles = [l for l in self.log.splitlines() if " -c " in l and "main.cpp" in l]
        self.assertTrue(compiles, "no compile line in the build log")
        for flag in ("-fstack-protector-strong", "-Wformat", "-Werror=format-security",
                     "-D_FORTIFY_SOURCE=2"):
            self.assertIn(flag, compiles[0])
        # ...and the program shows them: position-independent, read-only relocations bound at
        # start, guarded stacks and checked string functions.
        program = os.path.join(self.root, "usr/bin/somorea")
        self.assertIn("DYN (Position-Independent Executable", run("readelf", "-hW", program))
        self.assertIn("GNU_RELRO", run("readelf", "-lW", program))
        self.assertRegex(run("readelf", "-dW", program), r"\(FLAGS\)\s+BIND_NOW")
        symbols = run("readelf", "--dyn-syms", "-W", program)
        self.assertIn("__stack_chk_fail", symbols)
        self.assertRegex(symbols, r"__\w+_chk\b(?<!__stack_chk)")

    def test_the_debug_symbols_come_in_their_own_package(self):
        self.assertEqual(self.field("Package", self.dbgsym), "somorea-dbgsym")
        self.assertEqual(self.field("Section", self.dbgsym), "debug")
        program = os.path.join(self.root, "usr/bin/somorea")
        build_id = re.search(r"Build ID: ([0-9a-f]+)", run("readelf", "-nW", program)).group(1)
        files = run("dpkg-deb", "-c", self.dbgsym)
        self.assertIn(f"./usr/lib/debug/.build-id/{build_id[:2]}/{build_id[2:]}.debug", files)

    def test_the_copyright_file_is_machine_readable_and_the_licence_is_mit(self):
        with open(os.path.join(self.root, "usr/share/doc/somorea/copyright"), encoding="utf-8") as f:
            text = f.read()
        paragraphs = [p for p in text.split("\n\n") if p.strip()]
        fields = lambda p: dict(l.split(": ", 1) for l in p.splitlines() if not l.startswith(" "))
        header, files, licence = map(fields, paragraphs)
        self.assertEqual(header["Format"],
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(header["Upstream-Contact"], self.field("Maintainer"))
        self.assertNotIn("Source", header)  # no address is made up
        self.assertEqual((files["Files"], files["License"]), ("*", "Expat"))
        self.assertEqual(files["Copyright"], "2026 ソモレア developers")
        self.assertEqual(licence["License"], "Expat")
        with open(os.path.join(staging.SOURCE, "LICENSE"), encoding="utf-8") as f:
            mit = f.read().split("\n\n", 2)[2]
        body = "\n".join(l[1:] if l != " ." else "" for l in paragraphs[2].splitlines()[1:])
        self.assertEqual(" ".join(body.split()), " ".join(mit.split()))

    def test_lintian_finds_nothing_in_the_source_and_the_binaries(self):
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed")
        # Every level, pedantic and informational ones too; findings are judged here, so
        # lintian's own exit status means a failure to run.
        r = subprocess.run(["lintian", "--pedantic", "--display-info", "--display-experimental",
                            "--fail-on", "none", "--tag-display-limit", "0", self.changes],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(os.path.basename(self.dsc), run("grep", "-F", ".dsc", self.changes))
        tags = [l for l in r.stdout.splitlines() if re.match(r"^[EWIPX]: ", l)]
        self.assertEqual(tags, [], r.stdout)

    def test_every_lintian_override_says_why(self):
        overrides = glob.glob(os.path.join(staging.SOURCE, "debian", "*lintian-overrides")) + \
            glob.glob(os.path.join(staging.SOURCE, "debian", "source", "lintian-overrides"))
        self.assertTrue(overrides)
        for path in overrides:
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
            for i, line in enumerate(lines):
                if line.strip() and not line.startswith("#"):
                    self.assertTrue(i > 0 and lines[i - 1].startswith("#"),
                                    f"{path}: no reason above {line!r}")


if __name__ == "__main__":
    unittest.main()
