"""A real X desktop for tests: Xvfb + icewm (a window manager with a tray), the built program
started in its own directory, and helpers to look at windows and drive the mouse.

Every wait polls with a deadline; every process is started and ended by pid."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

BIN = os.environ.get("SOMOREA_BIN") or os.path.join(
    os.path.dirname(__file__), "..", "..", "build", "somorea")
OUT = os.path.join(os.path.dirname(__file__), "out")
TITLE = "ソモレア"


def wait_for(condition, timeout=10.0, interval=0.02, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(interval)


class Desktop:
    """One X server with icewm. dpi 96 gives 15 twips per pixel, 120 gives 12."""

    def __init__(self, width=1280, height=1024, dpi=96):
        self.width, self.height, self.dpi = width, height, dpi
        self.home = tempfile.mkdtemp(prefix="somorea-desktop-")
        self.procs = []
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as r:
            number = r.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display, HOME=self.home,
                        XDG_RUNTIME_DIR=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env.pop("QT_QPA_PLATFORM", None)
        if dpi != 96:
            self.x(["xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set",
                    "RESOURCE_MANAGER", f"Xft.dpi:\t{dpi}\n"])
        self.wm = self.spawn(["icewm"])
        wait_for(self._wm_ready, 15, what="the window manager")
        wait_for(lambda: self.search_name("^SystemTray$"), 15, what="the tray")

    # --- processes ---
    def spawn(self, argv, cwd=None, env=None, **kw):
        p = subprocess.Popen(argv, cwd=cwd, env=env or self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.kill()
                p.wait()
        self.xvfb.terminate()
        try:
            self.xvfb.wait(5)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
        shutil.rmtree(self.home, ignore_errors=True)

    # --- X queries ---
    def x(self, argv, check=True):
        r = subprocess.run(argv, env=self.env, capture_output=True, text=True)
        if check and r.returncode != 0:
            raise RuntimeError(f"{argv}: {r.stderr}")
        return r.stdout

    def _wm_ready(self):
        out = self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        m = re.search(r"window id # (0x[0-9a-f]+)", out)
        if not m:
            return False
        return subprocess.run(["xwininfo", "-id", m.group(1)], env=self.env,
                              capture_output=True).returncode == 0

    def search_name(self, pattern, pid=None):
        """Windows whose name matches the pattern, of the given process if any. (xdotool's own
        search mismatches non-ASCII names, so the tree is read here.)"""
        tree = self.x(["xwininfo", "-root", "-tree"], check=False)
        found = []
        for m in re.finditer(r'^\s*(0x[0-9a-f]+) "(.*?)":', tree, re.M):
            if not re.search(pattern, m.group(2)):
                continue
            wid = int(m.group(1), 16)
            if pid is not None and self.pid_of(wid) != pid:
                continue
            found.append(wid)
        return found

    def pid_of(self, wid):
        out = self.x(["xprop", "-id", str(wid), "_NET_WM_PID"], check=False)
        m = re.search(r"= (\d+)", out)
        return int(m.group(1)) if m else None

    def geometry(self, wid):
        """(x, y, width, height, mapped) of a window, x and y on the root."""
        out = self.x(["xwininfo", "-id", str(wid)])
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
        mapped = "IsViewable" in out
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"),
                get("Height"), mapped)

    def mapped(self, wid):
        out = self.x(["xwininfo", "-id", str(wid)], check=False)
        return "IsViewable" in out

    def net_wm_state(self, wid):
        out = self.x(["xprop", "-id", str(wid), "_NET_WM_STATE"], check=False)
        return set(re.findall(r"_NET_WM_STATE_[A-Z_]+", out))

    def taskbar_titles(self):
        """Titles of the windows the window manager lists for its taskbar."""
        out = self.x(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
        titles = []
        for wid in re.findall(r"0x[0-9a-f]+", out):
            if "_NET_WM_STATE_SKIP_TASKBAR" in self.net_wm_state(int(wid, 16)):
                continue
            name = self.x(["xprop", "-id", wid, "WM_NAME"], check=False)
            m = re.search(r'= "(.*)"', name)
            titles.append(m.group(1) if m else "")
        return titles

    def tray_icon_of(self, pid):
        """The tray icon window that icewm embedded for the process, if any."""
        lines = self.x(["xwininfo", "-root", "-tree"]).splitlines()
        for i, line in enumerate(lines):
            if '"YXTrayEmbedder"' not in line:
                continue
            for following in lines[i + 1:i + 4]:
                m = re.match(r"\s*(0x[0-9a-f]+) ", following)
                if m:
                    wid = int(m.group(1), 16)
                    if self.pid_of(wid) == pid:
                        return wid
                    break
        return None

    def tray_icon_centre(self, pid):
        wid = wait_for(lambda: self.tray_icon_of(pid), 10, what="the tray icon docked")
        x, y, w, h, _ = self.geometry(wid)
        return x + w // 2, y + h // 2

    def screenshot(self, name):
        os.makedirs(OUT, exist_ok=True)
        path = os.path.join(OUT, name + ".png")
        self.x(["import", "-window", "root", path])
        return path

    def pixel(self, x, y):
        """The (r, g, b) of one screen pixel."""
        out = self.x(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8",
                      "txt:-"])
        m = re.search(r"\((\d+),(\d+),(\d+)", out.splitlines()[1])
        return tuple(int(v) for v in m.groups())

    # --- input ---
    def xdotool(self, *args):
        self.x(["xdotool", *[str(a) for a in args]])

    def move(self, x, y):
        self.xdotool("mousemove", x, y)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)


class Program:
    """The built program started in a directory of its own."""

    def __init__(self, desktop, photo_ini=None, start_dir=None):
        self.desktop = desktop
        self.dir = start_dir or tempfile.mkdtemp(prefix="somorea-run-", dir=desktop.home)
        if photo_ini is not None:
            with open(self.ini_path, "wb") as f:
                f.write(photo_ini if isinstance(photo_ini, bytes) else photo_ini.encode())
        self.proc = desktop.spawn([os.path.abspath(BIN)], cwd=self.dir)
        self.pid = self.proc.pid
        # Ready once the settings window exists: Main is through.
        wait_for(lambda: self.windows(TITLE), 20, what="the settings window")

    @property
    def ini_path(self):
        return os.path.join(self.dir, "photo.ini")

    def ini(self):
        with open(self.ini_path, "rb") as f:
            return f.read()

    def windows(self, title):
        return self.desktop.search_name("^" + re.escape(title) + "$", pid=self.pid)

    def window(self, title, timeout=10):
        return wait_for(lambda: self.windows(title), timeout, what=title)[0]

    def settings_window(self):
        """The settings window's top-level X window (the one with the title)."""
        return self.window(TITLE)

    def wait_exit(self, timeout=10):
        return self.proc.wait(timeout)

    def terminate(self, sig=signal.SIGTERM):
        os.kill(self.pid, sig)
        return self.wait_exit()

    def running(self):
        return self.proc.poll() is None


def make_picture(path, width, height, color="red"):
    """A picture file by ImageMagick: the format follows the name (.jpg, .bmp, .gif)."""
    subprocess.run(["convert", "-size", f"{width}x{height}", f"xc:{color}", path], check=True)
    return path


class DesktopTest(unittest.TestCase):
    """One desktop for each test class; each test starts and ends its own program."""

    dpi = 96

    @classmethod
    def setUpClass(cls):
        cls.desk = Desktop(dpi=cls.dpi)

    @classmethod
    def tearDownClass(cls):
        cls.desk.close()

    def start(self, photo_ini=None, start_dir=None):
        program = Program(self.desk, photo_ini, start_dir)
        self.addCleanup(lambda: program.proc.poll() is None and (program.proc.kill(), program.proc.wait()))
        return program

    def assertColour(self, rgb, expected, tolerance=12):
        """A pixel of a (lossy) photo: each channel within the tolerance."""
        self.assertTrue(all(abs(a - b) <= tolerance for a, b in zip(rgb, expected)),
                        f"{rgb} is not {expected}")

    def picture(self, name, width, height, color="red"):
        folder = tempfile.mkdtemp(prefix="pics-", dir=self.desk.home)
        return make_picture(os.path.join(folder, name), width, height, color)
