"""A headless sway session for tests, with its XWayland: the packaged config, one 1280 x 1024
output, and real compositor input from a virtual pointer device (wlroots' protocol). sway will
not run as root: there it runs as the unprivileged user nobody, who lets the tests' own user
onto its X server.

A session is a wayland_session.WaylandSession (a desktop.Desktop whose X display is the
session's XWayland), so the X helpers and desktop.Program work unchanged."""

import os
import shutil
import subprocess
import tempfile

from wayland_session import HEIGHT, WIDTH, KWinSession, WaylandSession, _read_env, wait_for
from desktop import Shot, japanese_session

VIRTUAL_POINTER = os.environ.get("SOMOREA_VIRTUAL_POINTER")
NOBODY = 65534


def runnable():
    """Why a sway session cannot run here, or None."""
    missing = [n for n in ("sway", "swaymsg", "Xwayland", "dbus-run-session", "xhost", "grim")
               if not shutil.which(n)]
    if os.getuid() == 0 and not shutil.which("setpriv"):
        missing.append("setpriv (to run sway as an unprivileged user)")
    if not VIRTUAL_POINTER:
        missing.append("the virtual pointer client (SOMOREA_VIRTUAL_POINTER)")
    return f"missing: {', '.join(missing)}" if missing else None


class SwaySession(WaylandSession):
    name = "sway"

    def __init__(self):
        self.width, self.height, self.dpi, self.session = WIDTH, HEIGHT, 96, "sway"
        self.home = tempfile.mkdtemp(prefix="somorea-sway-")
        self.procs = []
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        env_file = os.path.join(self.home, "session.env")
        # Started by the config's exec, outside the compositor's process group: it ends once
        # it has written the session's environment.
        reporter = os.path.join(self.home, "report-session")
        with open(reporter, "w") as f:
            f.write(f'#!/bin/sh\nenv > "{env_file}.part" && mv "{env_file}.part" "{env_file}"\n')
        os.chmod(reporter, 0o755)
        config = os.path.join(self.home, "config")
        with open(config, "w") as f:
            f.write(f"include /etc/sway/config\noutput HEADLESS-1 mode {WIDTH}x{HEIGHT}\n"
                    f"exec {reporter}\n")
        as_user = []
        if os.getuid() == 0:
            for folder, _, files in os.walk(self.home):
                for name in [folder] + [os.path.join(folder, n) for n in files]:
                    os.chown(name, NOBODY, NOBODY)
            as_user = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
        self.as_user = as_user
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM",
                             "DBUS_SESSION_BUS_ADDRESS", "SWAYSOCK")}
        base.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                    XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                    XDG_SESSION_TYPE="wayland", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.log = open(os.path.join(self.home, "compositor.log"), "wb")
        self.compositor = subprocess.Popen(
            [*as_user, "dbus-run-session", "--", "sway", "-c", config],
            env=dict(base, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1"),
            cwd=self.home, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            wait_for(lambda: os.path.exists(env_file) or self.compositor.poll() is not None,
                     30, what="sway")
            if not os.path.exists(env_file):
                raise RuntimeError(f"sway ended: {self.log_text()[-2000:]}")
            session = _read_env(env_file)
            self.env = dict(base)
            for key in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "DBUS_SESSION_BUS_ADDRESS"):
                self.env[key] = session[key]
            self.env.update(japanese_session())
            self.display = self.env["DISPLAY"]
            # The X server is sway's user's: the tests' user is let on (the first X client
            # starts XWayland).
            subprocess.run([*as_user, "xhost", f"+si:localuser:{_user_name()}"], env=self.env,
                           capture_output=True, check=True, timeout=30)
            self.input = subprocess.Popen([VIRTUAL_POINTER, str(WIDTH), str(HEIGHT)],
                                          env=self.env, stdin=subprocess.PIPE,
                                          stdout=subprocess.PIPE, text=True, bufsize=1)
            self.procs.append(self.input)
        except BaseException:
            self.close()
            raise

    # The pointer: the same commands as KWin's fake-input client.
    _send = KWinSession._send
    move = KWinSession.move
    move_relative = KWinSession.move_relative
    press = KWinSession.press
    release = KWinSession.release
    wheel = KWinSession.wheel

    # The screen's pixels, as sway shows them (XWayland's root window holds none).
    def grab(self, x, y, width, height, name=None):
        ppm = subprocess.run(["grim", "-g", f"{x},{y} {width}x{height}", "-t", "ppm", "-"],
                             env=self.env, capture_output=True, check=True, timeout=30).stdout
        # A binary PPM: "P6", the width, the height and the largest value, then RGB bytes.
        fields = ppm.split(maxsplit=4)
        if fields[0] != b"P6" or (int(fields[1]), int(fields[2])) != (width, height):
            raise RuntimeError(f"grim gave {ppm[:20]!r} for {width}x{height}")
        shot = Shot(x, y, width, height, fields[4][:3 * width * height])
        if name:
            shot.save(name)
        return shot

    def pixel(self, x, y):
        return self.grab(x, y, 1, 1).pixel(x, y)

    def tree(self):
        """sway's own tree of containers (swaymsg -t get_tree), as parsed JSON."""
        import json
        return json.loads(self.x(["swaymsg", "-t", "get_tree"]))

    def container_of(self, wid):
        """sway's container of the X window: its node, with whether it floats."""
        nodes = [(self.tree(), False)]
        while nodes:
            node, floating = nodes.pop()
            if node.get("window") == wid:
                return dict(node, floats=floating)
            nodes += [(n, floating) for n in node.get("nodes", [])]
            nodes += [(n, True) for n in node.get("floating_nodes", [])]
        return None


def _user_name():
    import pwd
    return pwd.getpwuid(os.getuid()).pw_name
