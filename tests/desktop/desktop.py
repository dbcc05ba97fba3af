"""A real X desktop for tests: Xvfb + icewm (a window manager with a tray), the built program
started in its own directory, and helpers to look at windows and drive the mouse.

Every wait polls with a deadline; every process is started and ended by pid."""

import json
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest

BIN = os.environ.get("SOMOREA_BIN") or os.path.join(
    os.path.dirname(__file__), "..", "..", "build", "somorea")
OUT = os.path.join(os.path.dirname(__file__), "out")
TITLE = "ソモレア"
TITLE_EN = "Somorea"  # the title in any session whose language is not Japanese
# Where a program built with the sanitizers writes its reports, one file per process.
SANITIZER_LOGS = os.environ.get("SOMOREA_SANITIZER_LOGS")


def sanitizer_reports(pid):
    """What AddressSanitizer, LeakSanitizer and UBSan reported about one process, if anything."""
    if not SANITIZER_LOGS:
        return ""
    text = ""
    for name in sorted(os.listdir(SANITIZER_LOGS)):
        if name.endswith(f".{pid}"):
            with open(os.path.join(SANITIZER_LOGS, name), errors="replace") as f:
                text += f.read()
    return text


def locale_dir():
    """A folder with the ja_JP.UTF-8 and en_US.UTF-8 locales compiled from the locales
    package's sources, made once per machine and shared (a new one is put in place whole)."""
    folder = os.path.join(tempfile.gettempdir(), f"somorea-locales-{os.getuid()}")
    names = {"ja_JP.UTF-8": "ja_JP", "en_US.UTF-8": "en_US"}
    if all(os.path.isdir(os.path.join(folder, name)) for name in names):
        return folder
    work = tempfile.mkdtemp(prefix="somorea-locales-")
    for name, source in names.items():
        subprocess.run(["localedef", "-i", source, "-f", "UTF-8", os.path.join(work, name)],
                       check=False, capture_output=True)
        if not os.path.isdir(os.path.join(work, name)):
            raise RuntimeError(f"could not compile the locale {name}: install the locales package")
    try:
        os.rename(work, folder)
    except OSError:  # another test made it meanwhile
        shutil.rmtree(work, ignore_errors=True)
    return folder


def japanese_session():
    """The variables of a Japanese user's session."""
    return dict(LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8", LOCPATH=locale_dir())


# An English user's sessions: the plain C locale, and an English one.
ENGLISH_SESSIONS = ({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LANGUAGE": ""},
                    {"LANG": "en_US.UTF-8", "LC_ALL": "", "LANGUAGE": ""})


def session_title(env):
    """The settings window's title in the session these variables make."""
    lang = env.get("LANGUAGE") or env.get("LC_ALL") or env.get("LC_MESSAGES") or env.get("LANG", "")
    return TITLE if lang.startswith("ja") else TITLE_EN


def wait_for(condition, timeout=10.0, interval=0.02, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(interval)


def _shows(xwininfo_shape):
    """Whether xwininfo -shape tells of a viewable window with something of it left to show."""
    return ("IsViewable" in xwininfo_shape and
            not re.search(r"Window shape extents:\s+0x0\+", xwininfo_shape))


class Desktop:
    """One X server with icewm. dpi 96 gives 15 twips per pixel, 120 gives 12."""

    out = OUT  # where screenshots go

    def __init__(self, width=1280, height=1024, dpi=96, session="icewm"):
        self.width, self.height, self.dpi, self.session = width, height, dpi, session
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
                        **japanese_session())
        self.env.pop("QT_QPA_PLATFORM", None)
        # A session bus of its own, as every desktop session has one: the program's
        # accessibility bridge (and a panel's tray) talk on it, never on the caller's bus.
        _dbus(self)
        if dpi != 96:
            self.x(["xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set",
                    "RESOURCE_MANAGER", f"Xft.dpi:\t{dpi}\n"])
        SESSIONS[session](self)

    # --- processes ---
    def spawn(self, argv, cwd=None, env=None, stderr=subprocess.DEVNULL, **kw):
        kw.setdefault("stdout", subprocess.DEVNULL)
        p = subprocess.Popen(argv, cwd=cwd, env=env or self.env, stderr=stderr,
                             start_new_session=True, **kw)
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

    def _cm_ready(self):
        """Whether a compositing manager owns the screen's selection (xprop cannot say)."""
        r = subprocess.run(["xdotool", "search", "--class", "picom"], env=self.env,
                           capture_output=True)
        return r.returncode == 0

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
        """(x, y, width, height, shown) of a window, x and y on the root; shown as mapped()
        tells."""
        out = self.x(["xwininfo", "-id", str(wid), "-shape"])
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
        mapped = _shows(out)
        # xwininfo tells the corner outside the window's X border (a tiler's own border): the
        # window's content starts inside it.
        border = get("Border width")
        return (get("Absolute upper-left X") + border, get("Absolute upper-left Y") + border,
                get("Width"), get("Height"), mapped)

    def parent_of(self, wid):
        out = self.x(["xwininfo", "-id", str(wid), "-tree"])
        return int(re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1), 16)

    def mapped(self, wid):
        """Whether the window shows: viewable, and not shaped away to nothing (a vanished frame
        stays mapped with an empty shape)."""
        return _shows(self.x(["xwininfo", "-id", str(wid), "-shape"], check=False))

    def viewable(self, wid):
        """Whether the window and all its ancestors are mapped, whatever its shape."""
        return "IsViewable" in self.x(["xwininfo", "-id", str(wid)], check=False)

    def net_wm_state(self, wid):
        out = self.x(["xprop", "-id", str(wid), "_NET_WM_STATE"], check=False)
        return set(re.findall(r"(?:_KDE)?_NET_WM_STATE_[A-Z_]+", out))

    def group_links(self, wid):
        """What ties the window to others for the window manager: WM_TRANSIENT_FOR,
        WM_CLIENT_LEADER and a window group in WM_HINTS, those that are set."""
        out = self.x(["xprop", "-id", str(wid), "WM_TRANSIENT_FOR", "WM_CLIENT_LEADER",
                      "WM_HINTS"], check=False)
        links = set()
        if re.search(r"^WM_TRANSIENT_FOR\(WINDOW\)", out, re.M):
            links.add("WM_TRANSIENT_FOR")
        if re.search(r"^WM_CLIENT_LEADER\(WINDOW\)", out, re.M):
            links.add("WM_CLIENT_LEADER")
        if "group leader" in out:
            links.add("window group")
        return links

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
        """The process's tray icon window that the tray embedded (XEmbed), if any: a small
        mapped window of the process named after it, inside another program's window."""
        for depth, wid, name, x, y, w, h in self._tree_lines():
            if depth <= 5 or name != "somorea" or not (1 < w <= 64 and h <= 64):
                continue
            try:
                if (self.pid_of(wid) == pid and self.mapped(wid)
                        and self.pid_of(self.parent_of(wid)) != pid):
                    return wid
            except RuntimeError:  # gone while looked at
                continue
        return None

    def tray_icon_centre(self, pid):
        if self.session == "xfce":
            return wait_for(self.panel_icon_centre, 10, what="the icon on the Xfce panel")
        wid = wait_for(lambda: self.tray_icon_of(pid), 10, what="the tray icon docked")
        x, y, w, h, _ = self.geometry(wid)
        return x + w // 2, y + h // 2

    def panel_icon_centre(self):
        """The centre of the one icon on the Xfce panel of this desktop (the program's; the
        panel draws a StatusNotifierItem's icon itself): the panel's ink right of its handle."""
        panel = [w for w in self.search_name("^xfce4-panel$") if self.mapped(w)]
        if not panel:
            return None
        x, y, w, h, _ = self.geometry(panel[0])
        shot = self.grab(x, y, w, h)
        box = shot.ink_box((x + 12, y + 2, w - 12, h - 4), shot.pixel(x + w - 2, y + h // 2))
        return (box[0] + box[2] // 2, box[1] + box[3] // 2) if box else None

    def menus_of_others(self, pid):
        """Mapped pop-up menus of other processes than the given one (a panel's)."""
        found = []
        for wid in re.findall(r"^\s*(0x[0-9a-f]+)", self.x(["xwininfo", "-root", "-children"]),
                              re.M):
            info = self.x(["xwininfo", "-id", wid], check=False)
            if ("IsViewable" in info and "Override Redirect State: yes" in info
                    and self.pid_of(int(wid, 16)) != pid
                    and "MENU" in self.x(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"],
                                         check=False)):
                found.append(int(wid, 16))
        return found

    def open_tray_menu(self, pid, button=1, known=()):
        """Clicks the process's tray icon until a menu is up and stays up: the program's own, or
        the one a StatusNotifierItem host draws from the icon's exported menu (the Xfce panel).
        On a fresh openbox + tint2 + picom desktop the first pop-up of the first program may be
        lost or close at once; a second click opens it."""
        def menus():
            return [w for w in self.popups(pid, tool_tips=False) + self.menus_of_others(pid)
                    if w not in known]

        def steady():
            if not menus():
                return None
            time.sleep(0.3)
            return menus() or None

        for attempt in range(3):
            self.click(*self.tray_icon_centre(pid), button)
            try:
                return wait_for(steady, 2 + 4 * attempt, what="the tray icon's menu")
            except AssertionError:
                if attempt == 2:
                    raise
        return None

    def tray_menu_items(self, pid, groups, button=1):
        """The tray icon's menu opened, and its items' centres (as menu_items). A pop-up of the
        program's found as the menu that is gone before it is read (a slow program's tool tip
        or a menu closing) is passed over and the menu opened again."""
        for attempt in range(3):
            menu = self.open_tray_menu(pid, button)[0]
            try:
                return self.menu_items(menu, groups)
            except RuntimeError as gone:
                if attempt == 2 or "No such window" not in str(gone):
                    raise
            wait_for(lambda: not self.popups(pid, tool_tips=False), what="the pop-up gone")
        return None

    def screenshot(self, name):
        os.makedirs(self.out, exist_ok=True)
        path = os.path.join(self.out, name + ".png")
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

    def key(self, *keys):
        """Keys by X keysym name ("Return", "Down", "Tab"), to the window that has the focus."""
        self.xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, text):
        """Text typed on the keyboard into the window that has the focus."""
        self.xdotool("type", "--clearmodifiers", "--delay", "5", text)

    # --- windows of a process, and the focus ---
    def client_windows(self, pid):
        """The process's windows that the window manager manages (top-level, mapped or not)."""
        out = self.x(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
        return [w for w in (int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out))
                if self.pid_of(w) == pid]

    def active_window(self):
        out = self.x(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False)
        m = re.search(r"window id # (0x[0-9a-f]+)", out)
        return int(m.group(1), 16) if m else None

    def focused_window(self):
        """The window that has the keyboard focus, or None."""
        out = self.x(["xdotool", "getwindowfocus"], check=False).strip()
        return int(out) if out.isdigit() else None

    def window_name(self, wid):
        out = self.x(["xprop", "-id", str(wid), "_NET_WM_NAME"], check=False)
        m = re.search(r'= "(.*)"', out)
        return m.group(1) if m else ""

    def new_window(self, pid, known, timeout=10, what="a new window"):
        """A mapped, focused top-level window of the process that is not among the known ones:
        a dialog or message box the program opened."""
        def appeared():
            for wid in self.client_windows(pid):
                if wid not in known and self.mapped(wid) and self.active_window() == wid:
                    return wid
            return None
        return wait_for(appeared, timeout, what=what)

    def new_popup(self, pid, known=(), timeout=10, what="a pop-up"):
        def appeared():
            fresh = [w for w in self.popups(pid) if w not in known]
            return fresh[0] if fresh else None
        return wait_for(appeared, timeout, what=what)

    def column(self, x, y, height):
        """The (r, g, b) of one screen column, top to bottom."""
        shot = self.grab(x, y, 1, height)
        return [shot.pixel(x, y + j) for j in range(height)]

    def grab_window(self, wid, name=None):
        x, y, w, h, _ = self.geometry(wid)
        return self.grab(x, y, w, h, name)

    def grab(self, x, y, width, height, name=None):
        """A rectangle of the screen as a Shot; saved under out/ as name.png if a name is given."""
        out = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                              "+repage", "-depth", "8", "rgb:-"], env=self.env,
                             capture_output=True, check=True).stdout
        shot = Shot(x, y, width, height, out)
        if name:
            shot.save(name)
        return shot

    # --- drags, stacking, the window manager's close box, pop-up menus ---
    def drag(self, x0, y0, x1, y1, steps=5, button=1, pause=0.05):
        """Presses at (x0, y0), moves to (x1, y1) in steps and releases there, with the short
        pauses that the window manager's move needs after the press and between moves."""
        self.move(x0, y0)
        self.xdotool("mousedown", button)
        time.sleep(pause)
        for i in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(pause)
        self.xdotool("mouseup", button)

    def stacking(self):
        """The managed windows from the bottom to the top, as the window manager stacks them."""
        out = self.x(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=False)
        return [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]

    def server_stacking(self):
        """The root's children as the X server stacks them, the top one first."""
        out = self.x(["xwininfo", "-root", "-children"])
        return [int(v, 16) for v in re.findall(r"^\s+(0x[0-9a-f]+)", out, re.M)]

    def cover(self, wid):
        """Another program's window laid over the given one and made active: gives its process
        (for the test to end) and its window."""
        x, y, w, h, _ = self.geometry(wid)
        other = self.spawn(["xmessage", "-geometry", f"{w + 60}x{h + 60}+{x - 30}+{y - 30}",
                            "another program"])
        xm = wait_for(lambda: [v for v in self.search_name("^xmessage$") if self.mapped(v)],
                      what="the other window")[0]
        self.xdotool("windowactivate", xm)
        wait_for(lambda: self.active_window() == xm, what="the other window active")
        return other, xm

    def in_front(self, a, b):
        """Whether window a stands above window b, as the X server stacks their frames."""
        stacking = self.server_stacking()
        return stacking.index(self.top_level(a)) < stacking.index(self.top_level(b))

    def top_level(self, wid):
        """The child of the root that holds the window: the window manager's frame of it."""
        while True:
            out = self.x(["xwininfo", "-id", str(wid), "-tree"])
            root = int(re.search(r"Root window id: (0x[0-9a-f]+)", out).group(1), 16)
            parent = int(re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1), 16)
            if parent == root:
                return wid
            wid = parent

    def _tree_text(self):
        """xwininfo's whole tree; asked again when a window went while it was walked (the
        window managers destroy and make frames all the time)."""
        for attempt in range(10):
            try:
                return self.x(["xwininfo", "-root", "-tree"])
            except RuntimeError:
                if attempt == 9:
                    raise
                time.sleep(0.05)
        return ""

    def tree_rows(self):
        """(indent, id, name, instance, absolute x, y, width, height) for every window of the
        tree; name and instance (WM_CLASS's first half) are None for a window without one."""
        rows = []
        for line in self._tree_text().splitlines():
            m = re.match(r'^(\s*)(0x[0-9a-f]+) (?:"(.*?)"|\(has no name\)): \((?:"(.*?)" ".*?")?\)'
                         r'\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$', line)
            if m:
                rows.append((len(m.group(1)), int(m.group(2), 16), m.group(3), m.group(4),
                             int(m.group(7)), int(m.group(8)), int(m.group(5)), int(m.group(6))))
        return rows

    def _tree_lines(self):
        """(indent, id, name, absolute x, y, width, height) for every window of the tree."""
        return [(indent, wid, name or "", x, y, w, h)
                for indent, wid, name, _, x, y, w, h in self.tree_rows()]

    def close_box(self, wid):
        """The centre of the close button on the title bar that icewm gives the window."""
        rows = self._tree_lines()
        index = next(i for i, r in enumerate(rows) if r[1] == wid)
        frame = next(i for i in range(index, -1, -1)
                     if rows[i][2] == "Frame" and rows[i][0] < rows[index][0])
        for r in rows[frame + 1:]:
            if r[0] <= rows[frame][0]:
                break
            if r[2] == "Close":
                return r[3] + r[5] // 2, r[4] + r[6] // 2
        raise AssertionError(f"no close box on window {wid:#x}")

    def popups(self, pid, tool_tips=True):
        """The process's mapped pop-up windows (menus, tool tips unless told not): override-
        redirect, so not managed."""
        found = []
        for wid in re.findall(r"^\s*(0x[0-9a-f]+)", self.x(["xwininfo", "-root", "-children"]),
                              re.M):
            info = self.x(["xwininfo", "-id", wid], check=False)
            if ("IsViewable" in info and "Override Redirect State: yes" in info
                    and self.pid_of(int(wid, 16)) == pid
                    and (tool_tips or "TOOLTIP" not in self.x(
                        ["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"], check=False))):
                found.append(int(wid, 16))
        return found

    def menu_items(self, wid, groups):
        """Centres of a pop-up menu's items, found by its separator lines: groups says how many
        items stand between two separators from the top ([2, 1, 1]: two items, a line, one item,
        a line, one item)."""
        x, y, w, h, _ = self.geometry(wid)
        rows = self.column(x + w // 8, y, h)
        background = max(set(rows[1:-1]), key=rows.count)
        # Bands between the border rows and the separator lines.
        edges, inside = [0], False
        for i in range(1, h - 1):
            line = rows[i] != background
            if line and not inside:
                edges.append(i)
            elif not line and inside:
                edges.append(i - 1)
            inside = line
        edges.append(h - 1)
        bands = list(zip(edges[0::2], edges[1::2]))
        if len(bands) != len(groups):
            raise AssertionError(f"menu {wid:#x}: {len(bands)} item groups, not {len(groups)}")
        centres = []
        for (top, bottom), count in zip(bands, groups):
            step = (bottom - top) / count
            centres += [(x + w // 2, y + round(top + step * (k + 0.5))) for k in range(count)]
        return centres


def _icewm(desk):
    desk.wm = desk.spawn(["icewm"])
    wait_for(desk._wm_ready, 15, what="the window manager")
    wait_for(lambda: desk.search_name("^SystemTray$"), 15, what="the tray")


def _tint2(desk):
    """tint2 with its default panel: a taskbar and an XEmbed tray."""
    desk.spawn(["tint2"])
    wait_for(lambda: desk.search_name("^tint2$"), 15, what="the tint2 panel")


def _openbox(desk):
    desk.wm = desk.spawn(["openbox", "--sm-disable"])
    wait_for(desk._wm_ready, 15, what="the window manager")
    _tint2(desk)


def _picom(desk):
    _openbox(desk)
    desk.spawn(["picom", "--backend", "xrender", "--no-fading-openclose"])
    wait_for(desk._cm_ready, 15, what="the compositor")


def _dbus(desk):
    """A session bus of the desktop's own."""
    bus = desk.spawn(["dbus-daemon", "--session", "--nofork", "--print-address"],
                     stdout=subprocess.PIPE)
    desk.procs[-1] = bus
    desk.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()


def _kwin(desk):
    """KWin as it comes, with its own settings in a fresh home, and tint2 as the tray."""
    desk.wm = desk.spawn(["kwin_x11", "--replace"])
    wait_for(desk._wm_ready, 30, what="the window manager")
    _tint2(desk)


# One bottom panel of the Xfce panel with the notification area alone (it hosts
# StatusNotifierItem icons on the session bus, and XEmbed icons), so that the program's icon is
# the panel's only ink.
XFCE_PANEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""


def _xfce(desk):
    """xfwm4 and the Xfce panel on the session bus, as an Xfce session has them."""
    channels = os.path.join(desk.env["XDG_CONFIG_HOME"], "xfce4", "xfconf",
                            "xfce-perchannel-xml")
    os.makedirs(channels, exist_ok=True)
    with open(os.path.join(channels, "xfce4-panel.xml"), "w") as f:
        f.write(XFCE_PANEL)
    desk.wm = desk.spawn(["xfwm4", "--compositor=off", "--sm-client-disable"])
    wait_for(desk._wm_ready, 30, what="the window manager")
    desk.spawn(["xfce4-panel", "--sm-client-disable"])
    wait_for(lambda: desk.search_name("^xfce4-panel$"), 30, what="the Xfce panel")


def _i3(desk):
    """i3 with the config Debian ships (its bar with a tray, no status program). In a home
    without a config of its own that config starts i3's first-start wizard, which holds the
    keyboard until answered: Escape, as a new user keeps the packaged config."""
    desk.wm = desk.spawn(["i3", "-c", "/etc/i3/config"])
    wait_for(desk._wm_ready, 15, what="the window manager")

    def wizard():
        """The window floating on a fresh i3: the wizard's (it has neither name nor class)."""
        tree = json.loads(desk.x(["i3-msg", "-t", "get_tree"], check=False) or "{}")
        found, nodes = [], [tree]
        while nodes:
            node = nodes.pop()
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
            if node.get("window") and node.get("type") == "con" and \
                    node.get("floating", "").endswith("_on"):
                found.append(node["window"])
        return found

    wait_for(wizard, 15, what="i3's first-start wizard")
    # Asked again while it stands: a key sent before it holds the keyboard goes elsewhere.
    wait_for(lambda: desk.key("Escape") or not wizard(), 10, interval=0.3,
             what="i3's wizard answered")


def _awesome(desk):
    """awesome with its default rc.lua: title bars, a top bar with a tray."""
    desk.wm = desk.spawn(["awesome"])
    wait_for(desk._wm_ready, 15, what="the window manager")


def _fvwm3(desk):
    """fvwm3 with its default config: title bars and borders round every window."""
    desk.wm = desk.spawn(["fvwm3"])
    wait_for(desk._wm_ready, 15, what="the window manager")


def _bspwm(desk):
    """bspwm with the example bspwmrc Debian ships (less its key daemon): a tiler."""
    rc = os.path.join(desk.env["XDG_CONFIG_HOME"], "bspwm", "bspwmrc")
    os.makedirs(os.path.dirname(rc), exist_ok=True)
    with open("/usr/share/doc/bspwm/examples/bspwmrc") as f:
        text = f.read().replace("pgrep -x sxhkd > /dev/null || sxhkd &", "")
    with open(rc, "w") as f:
        f.write(text)
    os.chmod(rc, 0o755)
    desk.wm = desk.spawn(["bspwm"])
    wait_for(desk._wm_ready, 15, what="the window manager")


def _herbstluftwm(desk):
    """herbstluftwm with the autostart Debian ships (its panel needs dzen2, which is left out):
    a tiler whose rules float windows of a fixed size."""
    desk.wm = desk.spawn(["herbstluftwm"])
    wait_for(desk._wm_ready, 15, what="the window manager")
    # The autostart sets the rules after the manager is up; a window mapped before the rule
    # that floats fixed sizes would be tiled.
    wait_for(lambda: "fixedsize" in desk.x(["herbstclient", "list_rules"], check=False), 15,
             what="herbstluftwm's rules")


SESSIONS = {"icewm": _icewm, "openbox": _openbox, "picom": _picom, "kwin": _kwin,
            "xfce": _xfce, "i3": _i3, "awesome": _awesome, "fvwm3": _fvwm3, "bspwm": _bspwm,
            "herbstluftwm": _herbstluftwm}


class StartedProgram:
    """A program started in a start directory of its own, with its photo.ini if one is given:
    the built program here, the Windows program under Wine in tests/wine."""

    exit_timeout = 10  # seconds that wait_exit waits unless told

    def __init__(self, desktop, photo_ini, start_dir, env, encoding):
        """env: variables to set for the program on top of the desktop's own; encoding: the
        program's for a photo.ini given as text."""
        self.desktop = desktop
        self.dir = start_dir or tempfile.mkdtemp(prefix="somorea-run-", dir=desktop.home)
        if photo_ini is not None:
            with open(self.ini_path, "wb") as f:
                f.write(photo_ini if isinstance(photo_ini, bytes) else photo_ini.encode(encoding))
        self.env = dict(desktop.env, **env) if env else desktop.env

    def launch(self, argv, timeout, **spawn):
        """Starts it; ready once the settings window (named self.title) exists: Main is through.
        Gives that window."""
        self.proc = self.desktop.spawn(argv, cwd=self.dir, env=self.env, **spawn)
        self.pid = self.proc.pid
        return wait_for(lambda: self.windows(self.title), timeout, what="the settings window")[0]

    @property
    def ini_path(self):
        return os.path.join(self.dir, "photo.ini")

    def ini(self):
        with open(self.ini_path, "rb") as f:
            return f.read()

    def windows(self, title):
        """The program's windows named title, or any of the titles a tuple gives."""
        titles = title if isinstance(title, tuple) else (title,)
        pattern = "^(" + "|".join(re.escape(t) for t in titles) + ")$"
        return self.desktop.search_name(pattern, pid=self.pid)

    def window(self, title, timeout=10):
        return wait_for(lambda: self.windows(title), timeout, what=title)[0]

    def mapped_window(self, title, timeout=10):
        """The window named title once it shows."""
        wid = self.window(title, timeout)
        wait_for(lambda: self.desktop.mapped(wid), timeout, what=title + " shown")
        return wid

    def wait_exit(self, timeout=None):
        return self.proc.wait(timeout or self.exit_timeout)

    def running(self):
        return self.proc.poll() is None

    def kill(self):
        if self.running():
            self.proc.kill()
            self.proc.wait()


class Program(StartedProgram):
    """The built program started in a directory of its own."""

    def __init__(self, desktop, photo_ini=None, start_dir=None, env=None, args=(), binary=BIN):
        """env: variables to set for the program on top of the desktop's own; args: its
        command line; binary: another build or install of it."""
        super().__init__(desktop, photo_ini, start_dir, env, "utf-8")
        # What the program says on standard error, kept for the test to read.
        self.stderr_path = tempfile.mktemp(prefix="stderr-", dir=desktop.home)
        self.title = session_title(self.env)
        with open(self.stderr_path, "wb") as err:
            self.launch([os.path.abspath(binary), *args], 20, stderr=err)

    def settings_window(self):
        """The settings window's top-level X window (the one with the title)."""
        return self.window(self.title)

    def terminate(self, sig=signal.SIGTERM):
        os.kill(self.pid, sig)
        return self.wait_exit()

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")


class Shot:
    """Pixels of a screen rectangle, addressed in root coordinates."""

    def __init__(self, x, y, width, height, rgb):
        self.x, self.y, self.width, self.height, self.rgb = x, y, width, height, rgb

    def pixel(self, x, y):
        i = 3 * ((y - self.y) * self.width + (x - self.x))
        return tuple(self.rgb[i:i + 3])

    def pixels(self, x, y, width, height):
        """The rows of a rectangle inside the shot, each a list of (r, g, b)."""
        return [[self.pixel(x + i, y + j) for i in range(width)] for j in range(height)]

    def rect(self):
        return self.x, self.y, self.width, self.height

    def ink_box(self, rect, background):
        """The bounding box (x, y, width, height) of the pixels inside rect that are not the
        background colour, or None."""
        x0, y0, w, h = rect
        xs, ys = [], []
        for j in range(h):
            for i in range(w):
                if self.pixel(x0 + i, y0 + j) != background:
                    xs.append(x0 + i)
                    ys.append(y0 + j)
        if not xs:
            return None
        return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1

    def dark_mask(self, rect, limit=384):
        """Which pixels of rect are dark (r + g + b below the limit): text in the window-text
        colour, as a tuple of rows of booleans."""
        return tuple(tuple(sum(p) < limit for p in row) for row in self.pixels(*rect))

    def ink_bands(self, rect, background):
        """The runs of rows inside rect that hold anything but the background: the lines of a
        list or menu, as (top, height) on the screen."""
        x0, y0, w, h = rect
        bands, start = [], None
        for j in range(h + 1):
            inked = j < h and any(self.pixel(x0 + i, y0 + j) != background for i in range(w))
            if inked and start is None:
                start = j
            elif not inked and start is not None:
                bands.append((y0 + start, j - start))
                start = None
        return bands

    def save(self, name):
        os.makedirs(OUT, exist_ok=True)
        path = os.path.join(OUT, name + ".png")
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8", "rgb:-",
                        path], input=self.rgb, check=True)
        return path


def round_half_up(value):
    """Twips to whole pixels as the program rounds them (halves away from zero)."""
    return int(value + 0.5) if value >= 0 else -int(-value + 0.5)


class SettingsWindow:
    """The settings window of a running program: its controls' places, from the design's twips,
    as rectangles on the screen, and the clicks that drive them."""

    CLIENT = (2610, 3825)  # client area, twips
    # left, top, width, height in twips, relative to the client area
    CONTROLS = {
        "Combo1": (1920, 240, 555, 300),
        "Command3": (1440, 3360, 1035, 375),
        "Command2": (120, 3360, 1035, 375),
        "Check1": (120, 2880, 2355, 255),
        "Command1": (120, 180, 1035, 375),
        "Label2": (1500, 240, 315, 255),
        "Image1": (120, 660, 2355, 1695),
        "Label1": (120, 2460, 2355, 255),
    }

    def __init__(self, program):
        self.program, self.desk = program, program.desktop
        self.twips_per_pixel = 1440 / self.desk.dpi
        self.background = None  # the client area's colour, once seen painted
        self.wid = program.settings_window()

    def px(self, twips):
        return round_half_up(twips / self.twips_per_pixel)

    def client_size(self):
        return self.px(self.CLIENT[0]), self.px(self.CLIENT[1])

    def client_origin(self):
        """The client area's top-left on the screen: below the menu bar, which is at the top of
        the window's own area."""
        x, y, _, h, _ = self.desk.geometry(self.wid)
        return x, y + h - self.client_size()[1]

    def rect(self, name):
        """(x, y, width, height) of a control on the screen."""
        left, top, width, height = self.CONTROLS[name]
        ox, oy = self.client_origin()
        return ox + self.px(left), oy + self.px(top), self.px(width), self.px(height)

    def centre(self, name):
        x, y, w, h = self.rect(name)
        return x + w // 2, y + h // 2

    def click(self, name):
        self.desk.click(*self.centre(name))

    def shown(self):
        return self.desk.mapped(self.wid)

    def wait_shown(self, shown=True):
        """Until the window is mapped (and drawn) or unmapped."""
        wait_for(lambda: self.shown() == shown, what="the settings window " +
                 ("shown" if shown else "hidden"))
        if shown:
            self.wait_painted()

    def wait_painted(self):
        """Until the window has drawn itself where it was uncovered: X leaves an uncovered area
        as it was until the program paints it. The client area's left margin, where no control
        stands, is then all in the window's own light colour. (Looked for where the window
        stands at each look: KWin maps a window and then moves it into place.)"""
        _, h = self.client_size()

        def painted():
            ox, oy = self.client_origin()
            shot = self.desk.grab(ox + 2, oy, 1, h)
            colours = {shot.pixel(ox + 2, oy + j) for j in range(h)}
            if len(colours) != 1:
                return False
            colour = colours.pop()
            if self.background is None and sum(colour) > 600:
                self.background = colour
            return colour == self.background

        wait_for(painted, what="the settings window painted")

    def grab(self, name=None):
        x, y = self.client_origin()
        w, h = self.client_size()
        return self.desk.grab(x, y, w, h, name)

    def select_slot(self, number, count=5, by_keys=False):
        """Picks a slot in the chooser's list: the arrow opens the list, a click on the item
        chooses it (or, by_keys, the arrow keys and Return from the first)."""
        x, y, w, h = self.rect("Combo1")
        known = set(self.desk.popups(self.program.pid))
        self.desk.click(x + w - 6, y + h // 2)
        popup = self.desk.new_popup(self.program.pid, known, what="the chooser's list")
        if by_keys:
            self.desk.key(*["Down"] * (number - 1), "Return")
        else:
            px, py, pw, ph, _ = self.desk.geometry(popup)
            row = (ph - 2) / count  # the list's items fill it inside a one-pixel frame
            self.desk.click(px + pw // 2, int(py + 1 + row * (number - 1) + row / 2))
        wait_for(lambda: not self.desk.mapped(popup), what="the chooser's list closed")

    def choose_file(self, path):
        """Presses "写真を選択" and answers the file dialog by typing the path and Return; returns
        when the dialog has gone."""
        known = set(self.desk.client_windows(self.program.pid))
        self.click("Command1")
        dialog = self.desk.new_window(self.program.pid, known, what="the file dialog")
        self.desk.type_text(path)
        self.desk.key("Return")
        wait_for(lambda: not self.desk.mapped(dialog), what="the file dialog closed")
        self.wait_painted()
        return dialog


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


# The corner patches of make_corner_photo: top-left, top-right, bottom-left, bottom-right.
CORNERS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]


def make_corner_photo(path, width, height):
    """A grey JPEG photo with a patch of its own colour in each corner, a tenth of each side."""
    w, h = width // 10, height // 10
    subprocess.run(["convert", "-size", f"{width}x{height}", "xc:gray50",
                    "-fill", "red", "-draw", f"rectangle 0,0 {w - 1},{h - 1}",
                    "-fill", "lime", "-draw", f"rectangle {width - w},0 {width - 1},{h - 1}",
                    "-fill", "blue", "-draw", f"rectangle 0,{height - h} {w - 1},{height - 1}",
                    "-fill", "yellow", "-draw",
                    f"rectangle {width - w},{height - h} {width - 1},{height - 1}",
                    "-type", "TrueColor", "-quality", "92", path], check=True)
    return path


def corner_colours(desktop, wid):
    """A window's pixels one in from each corner, in the order of CORNERS."""
    x, y, w, h, _ = desktop.geometry(wid)
    shot = desktop.grab(x, y, w, h)
    return [shot.pixel(x + 1, y + 1), shot.pixel(x + w - 2, y + 1), shot.pixel(x + 1, y + h - 2),
            shot.pixel(x + w - 2, y + h - 2)]


def wait_corners(desktop, wid, colours=CORNERS, tolerance=40):
    """Until a window's corner pixels show the given colours (each channel within the
    tolerance); the failure names what they showed."""
    seen = []

    def shows():
        seen[:] = corner_colours(desktop, wid)
        return all(all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))
                   for pixel, colour in zip(seen, colours))

    try:
        wait_for(shows, what="the picture's corners in the window's corners")
    except AssertionError:
        raise AssertionError(f"corners {seen} of {desktop.geometry(wid)[:4]}, not {colours}")


def make_picture(path, width, height, color="red"):
    """A picture file by ImageMagick: the format follows the name (.jpg, .bmp, .gif)."""
    subprocess.run(["convert", "-size", f"{width}x{height}", f"xc:{color}", path], check=True)
    return path


class ProgramTest(unittest.TestCase):
    """What the tests of either program share: one desktop (self.desk) for each test class,
    each test starting and ending its own program (self.start)."""

    def picture(self, name, width, height, color="red"):
        folder = tempfile.mkdtemp(prefix="pics-", dir=self.desk.home)
        return make_picture(os.path.join(folder, name), width, height, color)

    def assertColour(self, rgb, expected, tolerance=12):
        """A pixel of a (lossy) photo: each channel within the tolerance."""
        self.assertTrue(all(abs(a - b) <= tolerance for a, b in zip(rgb, expected)),
                        f"{rgb} is not {expected}")

    def check_first_start_is_centred(self):
        """Started in an empty folder at 96 dpi, the settings window shows centred on the
        screen, no frame with it."""
        p = self.start()
        win = p.settings_window()
        wait_for(lambda: self.desk.mapped(win), what="the settings window mapped")
        x, y, w, h, _ = self.desk.geometry(win)
        # The client area is 2610 x 3825 twips below the menu bar: 174 x 255 pixels.
        self.assertEqual(w, 174)
        self.assertGreater(h, 255)
        self.assertLessEqual(abs((x + w / 2) - self.desk.width / 2), 12)
        self.assertLessEqual(abs((y + h / 2) - self.desk.height / 2), 30)
        self.assertEqual([], p.windows("Form2"))


class DesktopTest(ProgramTest):
    """The built program on a desktop of the matrix (icewm unless told)."""

    dpi = 96
    session = "icewm"
    env = None  # variables on top of the desktop's own for first_start


    @classmethod
    def setUpClass(cls):
        cls.desk = Desktop(dpi=cls.dpi, session=cls.session)

    @classmethod
    def tearDownClass(cls):
        cls.desk.close()

    def start(self, photo_ini=None, start_dir=None, env=None, args=(), binary=BIN):
        program = Program(self.desk, photo_ini, start_dir, env, args, binary)
        # Cleanups run last first: the program is ended, then its reports are read.
        self.addCleanup(lambda: self.assertEqual(sanitizer_reports(program.pid), "",
                                                 "the sanitizers' report"))
        self.addCleanup(program.kill)
        return program

    def first_start(self):
        """A start in an empty folder: nothing to restore, so the settings window shows."""
        p = self.start(env=self.env)
        s = SettingsWindow(p)
        s.wait_shown()
        return p, s

    def again(self, p, *args):
        """The program started once more in p's folder and session, as from a terminal: it
        hands its command line over to p and ends."""
        r = subprocess.run([os.path.abspath(BIN), *args], cwd=p.dir, env=p.env, timeout=30,
                           capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)

    def holds(self, condition, seconds, what):
        """The condition stays true for the given time (a dozen hover ticks)."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertTrue(condition(), what)
            time.sleep(0.05)

    def check_frame_back_when_the_timers_stop(self, p, frame):
        """A frame pinned and vanished under the pointer shows again, still pinned and in its
        place, when a menu command from a terminal stops the hover timers."""
        x, y, w, h, _ = self.desk.geometry(frame)
        # Pinned with the right button, it vanishes at once under the pointer.
        self.desk.click(x + w // 2, y + h // 2, 3)
        wait_for(lambda: not self.desk.mapped(frame), 3, what="the frame vanished")
        # The command stops the timers with the pointer still there.
        self.again(p, "--menu", "change")
        wait_for(lambda: self.desk.mapped(frame), 3, what="the frame shown again")
        self.holds(lambda: self.desk.mapped(frame), 0.5, "the frame stays shown")
        self.assertEqual(self.desk.geometry(frame)[:4], (x, y, w, h))
        self.assertIn("_NET_WM_STATE_ABOVE", self.desk.net_wm_state(frame))
