"""A staged install of the build (cmake --install <build> --prefix <dir>) and the files it must
hold, shared by the packaging tests and the launcher's desktop test."""

import os
import re
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
BUILD = os.environ.get("SOMOREA_BUILD") or os.path.join(SOURCE, "build")
CMAKE = os.environ.get("SOMOREA_CMAKE") or "cmake"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# Everything an install puts under its prefix, with its mode. Nothing else may appear.
FILES = {
    "bin/somorea": 0o755,
    "bin/somorea-launch": 0o755,
    "share/applications/somorea.desktop": 0o644,
    "share/somorea/help.txt": 0o644,
    "share/icons/hicolor/scalable/apps/somorea.svg": 0o644,
    "share/man/man1/somorea.1.gz": 0o644,
    "share/man/man1/somorea-launch.1.gz": 0o644,
    "share/metainfo/org.example.somorea.metainfo.xml": 0o644,
    **{f"share/icons/hicolor/{n}x{n}/apps/somorea.png": 0o644 for n in ICON_SIZES},
}


def project_version(build=BUILD):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", f.read(), re.M).group(1)


def install(prefix, build=BUILD):
    """Installs the build under the prefix; returns the prefix."""
    if not os.path.exists(os.path.join(build, "cmake_install.cmake")):
        raise AssertionError(f"{build} is not a configured build (set SOMOREA_BUILD)")
    subprocess.run([CMAKE, "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    return prefix


def staged(parent=None):
    """A fresh staged install in a new temporary directory."""
    return install(tempfile.mkdtemp(prefix="somorea-stage-", dir=parent))


def tree(root):
    """{relative path: mode} of the files (and links) below root."""
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = os.lstat(path).st_mode & 0o7777
    return found


def desktop_entry(path, wanted="[Desktop Entry]"):
    """A group of a .desktop file ([Desktop Entry] unless told) as a dict."""
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == wanted and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key.strip()] = value.strip()
    return entry


def png_size(path):
    """(width, height, colour type) from a PNG's header."""
    with open(path, "rb") as f:
        head = f.read(26)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big"), head[25]
