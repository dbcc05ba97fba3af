"""Headless Wayland sessions for tests: KWin, Mutter and GNOME Shell, each with its XWayland, a
D-Bus session of its own and real compositor input (not XTest, which XWayland never hands to the
compositor). The program runs on the session's XWayland as it does on a user's desktop.

A session is a desktop.Desktop whose X display is the session's XWayland, so the X helpers
(xwininfo, xprop, screenshots of X windows) and desktop.Program work unchanged; the pointer
and the screen's pixels come from the compositor instead."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "desktop"))

from desktop import Desktop, japanese_session, wait_for  # noqa: E402

WIDTH, HEIGHT = 1280, 1024
FAKE_INPUT = os.environ.get("SOMOREA_FAKE_INPUT")
# Linux input codes of the left, middle and right buttons.
BUTTON_CODES = {1: 0x110, 2: 0x112, 3: 0x111}


def _read_env(path):
    env = {}
    with open(path) as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep:
                env[key] = value
    return env


class WaylandSession(Desktop):
    """The compositor runs under dbus-run-session and starts one command once its Wayland and
    X servers are up: a shell that writes its environment (the displays, the bus) to a file and
    waits. The session ends with that process group."""

    name = "wayland"

    def __init__(self):
        self.width, self.height, self.dpi = WIDTH, HEIGHT, 96
        self.home = tempfile.mkdtemp(prefix=f"somorea-{self.name}-")
        self.procs = []
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = f"somorea-{self.name}-{os.getpid()}"
        env_file = os.path.join(self.home, "session.env")
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM",
                             "DBUS_SESSION_BUS_ADDRESS", "PIPEWIRE_RUNTIME_DIR")}
        base.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                    XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                    XDG_SESSION_TYPE="wayland", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        # A script, not "sh -c": a compositor takes the options of its command for its own.
        reporter = os.path.join(self.home, "report-session")
        with open(reporter, "w") as f:
            f.write(f'#!/bin/sh\nenv > "{env_file}.part" && mv "{env_file}.part" "{env_file}"\n'
                    "exec sleep 100000\n")
        os.chmod(reporter, 0o755)
        self.log = open(os.path.join(self.home, "compositor.log"), "wb")
        command = [*self.command(), reporter] if self.runs_command else self.command()
        self.compositor = subprocess.Popen(
            ["dbus-run-session", "--", *command], env=self.environment(base),
            cwd=self.home, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            session = self.session_environment(env_file)
            self.env = dict(base)
            for key in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"):
                if key in session:
                    self.env[key] = session[key]
            # The program, as on the X desktops, in a Japanese user's session.
            self.env.update(japanese_session())
            self.display = self.env["DISPLAY"]
            self.started()
        except BaseException:
            self.close()
            raise

    # --- what each compositor sets ---
    # Whether the compositor runs the command given after its own options once it is up.
    runs_command = True

    def command(self):
        raise NotImplementedError

    def session_environment(self, env_file):
        """The session's displays and bus, as the command the compositor ran wrote them."""
        wait_for(lambda: os.path.exists(env_file) or self.compositor.poll() is not None,
                 30, what=f"{self.name} and its XWayland")
        if not os.path.exists(env_file):
            raise RuntimeError(f"{self.name} ended: {self.log_text()[-2000:]}")
        return _read_env(env_file)

    def environment(self, base):
        return base

    def started(self):
        """The compositor is up: opens its input (and whatever else it needs)."""

    def log_text(self):
        self.log.flush()
        with open(self.log.name, "rb") as f:
            return f.read().decode(errors="replace")

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.kill()
                p.wait()
        if getattr(self, "input", None):
            self.input.stdin.close()
            self.input.stdout.close()
        if self.compositor.poll() is None:
            os.killpg(self.compositor.pid, signal.SIGTERM)
            try:
                self.compositor.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.compositor.pid, signal.SIGKILL)
                self.compositor.wait()
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)

    # --- the pointer, through the compositor ---
    def move(self, x, y):
        raise NotImplementedError

    def press(self, button=1):
        raise NotImplementedError

    def release(self, button=1):
        raise NotImplementedError

    def wheel(self, notches):
        """Notches of the vertical wheel."""
        raise NotImplementedError

    def tap(self, x, y):
        """A finger on the touch screen at (x, y) and off again."""
        raise NotImplementedError

    def click(self, x, y, button=1):
        self.move(x, y)
        time.sleep(0.03)
        self.press(button)
        self.release(button)

    def drag(self, x0, y0, x1, y1, steps=5, button=1, pause=0.05):
        self.move(x0, y0)
        time.sleep(pause)
        self.press(button)
        time.sleep(pause)
        for i in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(pause)
        self.release(button)

    def point_at_x_window(self, x, y, timeout=10):
        """Moves the pointer to (x, y) until XWayland sees it there: the compositor has put an
        X window at that point and hands it the pointer."""
        moves = [(x, y), (x, y + 1) if y + 1 < HEIGHT else (x, y - 1)]
        tries = [0]

        def seen():
            tries[0] += 1
            self.move(*moves[tries[0] % 2])
            time.sleep(0.02)
            self.move(x, y)
            return self.x_pointer() == (x, y)

        wait_for(seen, timeout, interval=0.05, what=f"an X window at {x},{y}")

    def x_pointer(self):
        """Where XWayland believes the pointer is, and the top-level window it names."""
        out = self.x(["xdotool", "getmouselocation"])
        fields = dict(f.split(":") for f in out.split())
        return int(fields["x"]), int(fields["y"])

    # --- the screen, as the compositor shows it ---
    def screenshot(self):
        """The whole screen, with native and X windows: a Screen."""
        raise NotImplementedError

    def watch(self, x, y):
        """A PixelWatch of the screen's pixel at (x, y), from now until it is stopped."""
        raise NotImplementedError

    # --- native windows ---
    def native_terminal(self, width, height):
        """A native Wayland window (weston-terminal), its size in pixels; its place is the
        compositor's choice, found from the screen's pixels by the caller."""
        return self.spawn(["weston-terminal", "-m", "-f", f"--width={width}",
                           f"--height={height}"])


class KWinSession(WaylandSession):
    """kwin_wayland on its virtual backend. The packaged binary carries a file capability
    that some machines will not exec (containers without it in their bounding set); a plain
    copy of it runs the same."""

    name = "kwin"

    def command(self):
        copy = os.path.join(self.home, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), copy)
        return [copy, "--virtual", "--xwayland", "--width", str(WIDTH), "--height",
                str(HEIGHT), "--socket", self.socket, "--no-lockscreen",
                "--no-global-shortcuts", "--no-kactivities"]

    def environment(self, base):
        return dict(base, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1",
                    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1", QT_QPA_PLATFORM="wayland")

    def started(self):
        if not FAKE_INPUT:
            raise RuntimeError("SOMOREA_FAKE_INPUT names no fake-input client")
        self.input = subprocess.Popen([FAKE_INPUT], env=self.env, stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, text=True, bufsize=1)
        self.procs.append(self.input)

    def _send(self, line):
        self.input.stdin.write(line + "\n")
        self.input.stdin.flush()
        answer = self.input.stdout.readline()
        if answer.strip() != "ok":
            raise RuntimeError(f"fake input: {line!r} gave {answer!r}")

    def screenshot(self):
        import dbus
        bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])
        shots = bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2")
        raw = read_pipe_while(lambda fd: shots.CaptureArea(
            0, 0, WIDTH, HEIGHT, {"native-resolution": True}, dbus.types.UnixFd(fd),
            dbus_interface="org.kde.KWin.ScreenShot2"))
        # 32-bit ARGB words, little-endian: blue, green, red, alpha.
        return Screen(raw, 4, 2, 1, 0)

    def watch(self, x, y):
        import dbus
        bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])
        shots = bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2")

        def pixel():
            raw = read_pipe_while(lambda fd: shots.CaptureArea(
                x, y, 1, 1, {"native-resolution": True}, dbus.types.UnixFd(fd),
                dbus_interface="org.kde.KWin.ScreenShot2"))
            return raw[2], raw[1], raw[0]
        return PolledPixelWatch(pixel)

    def move(self, x, y):
        self._send(f"abs {x} {y}")

    def move_relative(self, dx, dy):
        self._send(f"rel {dx} {dy}")

    def press(self, button=1):
        self._send(f"down {button}")

    def release(self, button=1):
        self._send(f"up {button}")

    def wheel(self, notches):
        self._send(f"wheel {notches}")

    def tap(self, x, y):
        self._send(f"tap {x} {y}")


class MutterSession(WaylandSession):
    """mutter headless with one virtual monitor. Input through its remote-desktop D-Bus
    service, pointer moves relative: the pointer is first pushed into the top-left corner, and
    from there the session knows where it is."""

    name = "mutter"

    def command(self):
        return ["mutter", "--wayland", "--headless", "--virtual-monitor", f"{WIDTH}x{HEIGHT}",
                "--wayland-display", self.socket, "--sm-disable", "--"]

    def started(self):
        import dbus
        # PipeWire first: the remote desktop's screen cast (for touches) and the screenshots.
        self.spawn(["pipewire"], cwd=self.home)
        self.spawn(["wireplumber"], cwd=self.home)
        wait_for(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")), 10,
                 what="PipeWire")
        self.bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])
        service = "org.gnome.Mutter.RemoteDesktop"
        wait_for(lambda: self.bus.name_has_owner(service), 15, what="mutter's remote desktop")
        manager = self.bus.get_object(service, "/org/gnome/Mutter/RemoteDesktop")
        path = manager.CreateSession(dbus_interface=service)
        remote = self.bus.get_object(service, path)
        self.session = dbus.Interface(remote, service + ".Session")
        # Touches name a place on a stream of the session's own screen cast.
        cast = "org.gnome.Mutter.ScreenCast"
        session_id = remote.Get(service + ".Session", "SessionId",
                                dbus_interface="org.freedesktop.DBus.Properties")
        cast_path = self.bus.get_object(cast, "/org/gnome/Mutter/ScreenCast").CreateSession(
            {"remote-desktop-session-id": session_id}, dbus_interface=cast)
        self.touch_stream = dbus.Interface(self.bus.get_object(cast, cast_path),
                                           cast + ".Session").RecordMonitor("", {})
        self.session.Start()
        # Mutter makes its virtual touch screen at the first touch, which goes nowhere: one
        # touch at the start, on the bare desktop.
        self.tap(WIDTH - 1, HEIGHT - 1)
        self.at = None
        self._start_screencast()

    def _start_screencast(self):
        """The screen through mutter's screen-cast service: a PipeWire stream of the monitor,
        read one frame at a time with GStreamer."""
        self.node, _ = self._cast_stream()

    def _cast_stream(self):
        """A new screen cast of the monitor: its PipeWire node, and its session to stop."""
        import dbus
        from dbus.mainloop.glib import DBusGMainLoop
        from gi.repository import GLib
        service = "org.gnome.Mutter.ScreenCast"
        if not getattr(self, "cast_bus", None):
            self.cast_bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"],
                                                   mainloop=DBusGMainLoop())
        bus = self.cast_bus
        manager = bus.get_object(service, "/org/gnome/Mutter/ScreenCast")
        path = manager.CreateSession({}, dbus_interface=service)
        session = dbus.Interface(bus.get_object(service, path), service + ".Session")
        stream = bus.get_object(service, session.RecordMonitor("", {"cursor-mode": dbus.UInt32(0)}))
        nodes, loop = [], GLib.MainLoop()
        stream.connect_to_signal("PipeWireStreamAdded", lambda node: (nodes.append(int(node)),
                                                                      loop.quit()),
                                 dbus_interface=service + ".Stream")
        session.Start()
        GLib.timeout_add(10000, loop.quit)
        loop.run()
        if not nodes:
            raise RuntimeError("mutter's screen cast gave no stream")
        return nodes[0], session

    def screenshot(self):
        raw = read_pipe_while(lambda fd: subprocess.run(
            ["gst-launch-1.0", "-q", "pipewiresrc", f"path={self.node}", "num-buffers=1", "!",
             "videoconvert", "!", "video/x-raw,format=RGB", "!", "fdsink", f"fd={fd}"],
            env=self.env, pass_fds=(fd,), stdout=subprocess.DEVNULL, timeout=30, check=True))
        return Screen(raw, 3, 0, 1, 2)

    def watch(self, x, y):
        node, session = self._cast_stream()
        return CastPixelWatch(self.runtime, node, x, y, session.Stop)

    def _relative(self, dx, dy):
        import dbus
        self.session.NotifyPointerMotionRelative(dbus.Double(dx), dbus.Double(dy))

    # The corner the pointer is first pushed into.
    corner = (0, 0)

    def move(self, x, y):
        if self.at is None:
            self._relative(4 * WIDTH if self.corner[0] else -4 * WIDTH,
                           4 * HEIGHT if self.corner[1] else -4 * HEIGHT)
            self.at = self.corner
        self._relative(x - self.at[0], y - self.at[1])
        self.at = (x, y)
        self._sync()

    def move_relative(self, dx, dy):
        self._relative(dx, dy)
        if self.at is not None:
            self.at = (self.at[0] + dx, self.at[1] + dy)
        self._sync()

    def _sync(self):
        # A method call after the notifications returns once mutter has read them.
        self.bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")\
            .Introspect(dbus_interface="org.freedesktop.DBus.Introspectable")

    def press(self, button=1):
        import dbus
        self.session.NotifyPointerButton(dbus.Int32(BUTTON_CODES[button]), True)
        self._sync()

    def release(self, button=1):
        import dbus
        self.session.NotifyPointerButton(dbus.Int32(BUTTON_CODES[button]), False)
        self._sync()

    def wheel(self, notches):
        import dbus
        self.session.NotifyPointerAxisDiscrete(dbus.UInt32(0), dbus.Int32(notches))
        self._sync()

    def tap(self, x, y):
        import dbus
        self.session.NotifyTouchDown(self.touch_stream, dbus.UInt32(0), dbus.Double(x),
                                     dbus.Double(y))
        self.session.NotifyTouchUp(dbus.UInt32(0))
        self._sync()


class GnomeShellSession(MutterSession):
    """GNOME Shell headless: Mutter with the shell's own effects, input and screen as Mutter's.
    The shell runs no command of its own once it is up, so the session's X display is read from
    the XWayland it starts; the shell reads the seat from logind on the system bus wherever
    systemd's seats are present, and a private bus stands in for it."""

    name = "gnome"
    runs_command = False
    # Not the top-left one: the shell opens its overview when the pointer hits it.
    corner = (WIDTH - 1, HEIGHT - 1)

    def command(self):
        return ["gnome-shell", "--wayland", "--headless", "--virtual-monitor",
                f"{WIDTH}x{HEIGHT}", "--wayland-display", self.socket]

    def environment(self, base):
        address = os.path.join(self.home, "system-bus")
        self.system_bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nosyslog",
             f"--address=unix:path={address}"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(self.system_bus)
        wait_for(lambda: os.path.exists(address), 10, what="the private system bus")
        return dict(base, DBUS_SYSTEM_BUS_ADDRESS=f"unix:path={address}")

    def _session_process(self, program):
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.getsid(int(pid)) != self.compositor.pid:
                    continue
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    argv = [a.decode() for a in f.read().split(b"\0")]
            except (OSError, ProcessLookupError):
                continue
            if os.path.basename(argv[0]) == program:
                return int(pid), argv
        return None

    def session_environment(self, env_file):
        wait_for(lambda: self._session_process("Xwayland") or self.compositor.poll() is not None,
                 30, what=f"{self.name} and its XWayland")
        found = self._session_process("Xwayland")
        if not found:
            raise RuntimeError(f"{self.name} ended: {self.log_text()[-2000:]}")
        argv = found[1]
        shell, _ = self._session_process("gnome-shell")
        with open(f"/proc/{shell}/environ", "rb") as f:
            started = dict(v.decode().partition("=")[::2] for v in f.read().split(b"\0") if v)
        session = {"DISPLAY": argv[1], "XAUTHORITY": argv[argv.index("-auth") + 1],
                   "WAYLAND_DISPLAY": self.socket,
                   "DBUS_SESSION_BUS_ADDRESS": started["DBUS_SESSION_BUS_ADDRESS"]}
        env = dict(os.environ, **session)
        wait_for(lambda: subprocess.run(["xdpyinfo"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL).returncode == 0,
                 30, what="the shell's XWayland")
        return session

    def started(self):
        super().started()
        # The shell starts in its overview: Escape leaves it for the desktop, whose background
        # then fills the screen's side as well as its middle.
        import dbus
        escape = dbus.UInt32(0xFF1B)
        self.session.NotifyKeyboardKeysym(escape, True)
        self.session.NotifyKeyboardKeysym(escape, False)
        self._sync()
        wait_for(lambda: self.screenshot().pixel(20, HEIGHT // 2) == self.screenshot().pixel(
            WIDTH // 2, HEIGHT // 2), 10, interval=0.2, what="the shell's desktop")


class Screen:
    """The screen's pixels, from a raw image of a byte order given by its channels' offsets."""

    def __init__(self, data, bytes_per_pixel, red, green, blue):
        self.data, self.step, self.offsets = data, bytes_per_pixel, (red, green, blue)

    def pixel(self, x, y):
        i = self.step * (y * WIDTH + x)
        return tuple(self.data[i + o] for o in self.offsets)


class PixelWatch:
    """The colours one pixel of the screen took, each with the time (time.monotonic()) it was
    seen at; seen is appended to as the screen changes."""

    def __init__(self):
        self.seen = []
        self.lock = threading.Lock()

    def record(self, rgb):
        with self.lock:
            if not self.seen or self.seen[-1][1] != rgb:
                self.seen.append((time.monotonic(), rgb))

    def since(self, start):
        """The colours seen since the time start: the colour then, and each change after it."""
        with self.lock:
            before = [c for c in self.seen if c[0] < start][-1:]
            return before + [c for c in self.seen if c[0] >= start]

    def first(self, start, wanted, timeout=2.0):
        """The time of the first colour since start that wanted(rgb) accepts, or None."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for at, rgb in self.since(start):
                if at >= start and wanted(rgb):
                    return at
            time.sleep(0.002)
        return None


class PolledPixelWatch(PixelWatch):
    """Asks for the pixel again and again, each answer timed as it arrives."""

    def __init__(self, pixel):
        super().__init__()
        self.running = True
        self.thread = threading.Thread(target=self._poll, args=(pixel,), daemon=True)
        self.thread.start()
        wait_for(lambda: self.seen, 10, what="the first capture")

    def _poll(self, pixel):
        while self.running:
            self.record(pixel())

    def stop(self):
        self.running = False
        self.thread.join()


class CastPixelWatch(PixelWatch):
    """Mutter's screen cast, frame by frame: the compositor sends a frame each time it paints
    the screen anew, so every colour the pixel took on the screen is seen, each as it arrives."""

    def __init__(self, runtime, node, x, y, stop_cast):
        super().__init__()
        self.stop_cast = stop_cast
        import gi
        gi.require_version("Gst", "1.0")
        from gi.repository import Gst
        Gst.init(None)
        # PipeWire's client finds the session's server through the environment, read as the
        # stream connects; it must not outlive that, or later sessions would inherit it.
        os.environ["PIPEWIRE_RUNTIME_DIR"] = runtime
        # Mutter's own pixel format, read as it comes: no conversion, no copy, so that a frame
        # is seen as soon as it arrives.
        self.pipeline = Gst.parse_launch(
            f"pipewiresrc path={node} ! video/x-raw,format=BGRx ! "
            "appsink name=sink emit-signals=true sync=false")
        sink = self.pipeline.get_by_name("sink")

        def sample(appsink):
            got = appsink.emit("pull-sample")
            width = got.get_caps().get_structure(0).get_value("width")
            buffer = got.get_buffer()
            ok, info = buffer.map(Gst.MapFlags.READ)
            if ok:
                i = 4 * (y * width + x)
                blue, green, red = info.data[i:i + 3]
                self.record((red, green, blue))
                buffer.unmap(info)
            return Gst.FlowReturn.OK

        sink.connect("new-sample", sample)
        try:
            self.pipeline.set_state(Gst.State.PLAYING)
            wait_for(lambda: self.seen, 10, what="the screen cast's first frame")
        finally:
            del os.environ["PIPEWIRE_RUNTIME_DIR"]

    def stop(self):
        from gi.repository import Gst
        self.pipeline.set_state(Gst.State.NULL)
        self.stop_cast()


def read_pipe_while(call):
    """Hands a pipe's write end to call and returns everything written to it."""
    read, write = os.pipe()
    data = []

    def read_all():
        with os.fdopen(read, "rb") as f:
            data.append(f.read())

    reader = threading.Thread(target=read_all)
    reader.start()
    try:
        call(write)
    finally:
        os.close(write)
        reader.join()
    return data[0]


SESSIONS = {"kwin": KWinSession, "mutter": MutterSession, "gnome": GnomeShellSession}


def runnable(kind):
    """Why a session of the kind cannot run here, or None."""
    needs = {"kwin": ["kwin_wayland", "Xwayland", "dbus-run-session", "weston-terminal"],
             "mutter": ["mutter", "Xwayland", "dbus-run-session", "weston-terminal", "pipewire",
                        "wireplumber", "gst-launch-1.0"],
             "gnome": ["gnome-shell", "Xwayland", "dbus-run-session", "dbus-daemon",
                       "weston-terminal", "pipewire", "wireplumber", "gst-launch-1.0"]}[kind]
    missing = [n for n in needs if not shutil.which(n)]
    if kind == "kwin" and not FAKE_INPUT:
        missing.append("the fake-input client (SOMOREA_FAKE_INPUT)")
    return f"missing: {', '.join(missing)}" if missing else None
