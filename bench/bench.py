#!/usr/bin/env python3
"""The benchmarks, side by side with the peer (feh) on one X desktop, printed as a Markdown table.

Run through bench/run, which builds the program and the helpers first. Every figure is measured
from outside the program: X events and screen pixels (bench/xprobe), /proc and wait4."""

import argparse
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from cpu import cpu_samples

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))

SCREEN = (3200, 1700)  # room for five 1024 x 768 frames side by side, none over another
TPP = 15  # twips per pixel at 96 dpi
FRAME_COLOURS = ["e02020", "20c020", "2040e0", "e0c020", "c020c0"]
CHOICE_COLOURS = ["20c0c0", "e08020"]
SMALL_COLOUR = "808080"
OUTSIDE = (3160, 400)  # right of every frame, above the taskbar
# The pointer moving elsewhere: around an ellipse in the strip right of every frame.
MOVING_CENTRE, MOVING_RADII, MOVING_HZ = (3170, 800), (20, 600), 100
STARTUP_SETTLE_MS = 1000  # the resident memory is read this long after the frames are painted
PIXELS_BYTES = 2000 * 1500 * 4


def frame_place(i):
    """(left, top) in pixels of the i-th restored frame: three across, two down."""
    return 16 + (i % 3) * 1040, 16 + (i // 3) * 800


def run(argv, **kw):
    return subprocess.run(argv, check=True, capture_output=True, text=True, **kw).stdout


def keyvals(text):
    out = {}
    for line in text.splitlines():
        key, _, value = line.partition("=")
        out.setdefault(key, []).append(value)
    return out


# --- data -------------------------------------------------------------------------------------

def make_photo(path, width, height, colour, seed, p=64):
    """A photo-like picture (plasma, JPEG quality 90) with solid marker patches (p pixels square)
    of one colour at the top-left, the centre and the bottom-right, which tell when it is on
    screen."""
    if os.path.exists(path):
        return path
    cx, cy = width // 2, height // 2
    run(["convert", "-size", f"{width}x{height}", "-seed", str(seed), "plasma:fractal",
         "-blur", "0x1", "-fill", "#" + colour,
         "-draw", f"rectangle 0,0 {p - 1},{p - 1}",
         "-draw", f"rectangle {cx - p},{cy - p} {cx + p - 1},{cy + p - 1}",
         "-draw", f"rectangle {width - p},{height - p} {width - 1},{height - 1}",
         "-quality", "90", path])
    return path


def make_data(folder):
    os.makedirs(folder, exist_ok=True)
    frames = [make_photo(os.path.join(folder, f"frame{i + 1}.jpg"), 1024, 768, c, i + 1)
              for i, c in enumerate(FRAME_COLOURS)]
    # The big photos carry a large centre patch, so the preview (scaled to 157 x 113 pixels)
    # shows the colour at its centre.
    def choice_photos(name, width, height, seed):
        photos = []
        for i, c in enumerate(CHOICE_COLOURS):
            path = os.path.join(folder, f"{name}{i + 1}.jpg")
            if not os.path.exists(path):
                # The centre patch: 30 % of the width, a third of the height.
                px, py = width * 3 // 20, height // 6
                cx, cy = width // 2, height // 2
                run(["convert", "-size", f"{width}x{height}", "-seed", str(seed + i),
                     "plasma:fractal", "-blur", "0x1", "-fill", "#" + c,
                     "-draw", "rectangle 0,0 63,63",
                     "-draw", f"rectangle {cx - px},{cy - py} {cx + px - 1},{cy + py - 1}",
                     "-draw", f"rectangle {width - 64},{height - 64} {width - 1},{height - 1}",
                     "-quality", "90", path])
            photos.append(path)
        return photos

    big = choice_photos("big", 2000, 1500, 20)
    huge = choice_photos("huge", 4000, 3000, 30)
    small = []
    for i in range(2):
        path = os.path.join(folder, f"small{i + 1}.jpg")
        if not os.path.exists(path):
            run(["convert", "-size", "160x120", "xc:#" + SMALL_COLOUR, "-quality", "90", path])
        small.append(path)
    # Phone photos (12 megapixels): hung at the frames' 1024 x 768, a quarter of their side, so
    # the marker patches are four times as large.
    phones = [make_photo(os.path.join(folder, f"phone{i + 1}.jpg"), 4000, 3000, c, 40 + i, 256)
              for i, c in enumerate(FRAME_COLOURS)]
    return frames, big, small, huge, phones


def photo_ini(frames):
    lines = []
    for i, path in enumerate(frames):
        left, top = frame_place(i)
        lines.append(f'1,"{path}",{top * TPP},{left * TPP},{(1024 + 2) * TPP},{(768 + 2) * TPP}')
    return ("\r\n".join(lines) + "\r\n").encode()


# --- statistics -------------------------------------------------------------------------------

def percentile(values, q):
    s = sorted(values)
    if not s:
        return float("nan")
    k = (len(s) - 1) * q
    lo, hi = int(k), min(int(k) + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


class Figure:
    def __init__(self, name, unit, ours, peer, peer_name, goal, meets, digits=1, note="",
                 value=None, peer_value=None):
        self.name, self.unit, self.ours, self.peer = name, unit, ours, peer
        self.value, self.peer_value = value, peer_value
        self.peer_name, self.goal, self.meets, self.digits, self.note = (
            peer_name, goal, meets, digits, note)

    def ours_value(self):
        if self.value is None and not self.ours:
            return None
        return self.value if self.value is not None else statistics.median(self.ours)

    def peer_value_(self):
        if self.peer_value is not None:
            return self.peer_value
        return statistics.median(self.peer) if self.peer else None

    def ratio(self):
        p = self.peer_value_()
        o = self.ours_value()
        return o / p if p and o is not None else None


def fmt(values, digits):
    if not values:
        return "—", "—"
    med = statistics.median(values)
    return (f"{med:.{digits}f}",
            f"{min(values):.{digits}f}–{max(values):.{digits}f} (IQR "
            f"{percentile(values, 0.25):.{digits}f}–{percentile(values, 0.75):.{digits}f})")


def table(figures):
    rows = ["| figure | ソモレア median | spread (min–max, IQR) | n | peer | peer median | "
            "peer spread | ratio | goal | met |",
            "|---|---|---|---|---|---|---|---|---|---|"]
    for f in figures:
        m, s = fmt(f.ours, f.digits)
        if not f.ours and f.value is None:
            m = "not shown"
        pm, ps = fmt(f.peer, f.digits)
        if f.value is not None:
            m = f"{f.value:.{f.digits}f}"
        if f.peer_value is not None:
            pm = f"{f.peer_value:.{f.digits}f}"
        r = f.ratio()
        rows.append(f"| {f.name} ({f.unit}) | {m} | {s} | {len(f.ours)} | {f.peer_name} | {pm} | "
                    f"{ps} | {'—' if r is None else f'{r:.2f}'} | {f.goal} | "
                    f"{'—' if f.meets is None else 'yes' if f.meets else 'no'} |")
    return "\n".join(rows)


# --- the desktop and the programs -------------------------------------------------------------

class Bench:
    def __init__(self, args):
        self.args = args
        os.environ["SOMOREA_BIN"] = args.somorea
        import desktop as dt  # reads SOMOREA_BIN when imported
        self.dt = dt
        self.desk = dt.Desktop(width=SCREEN[0], height=SCREEN[1], dpi=96)
        self.frames, self.big, self.small, self.huge, self.phones = make_data(args.data)
        self.xprobe = os.path.join(args.tools, "xprobe")
        self.log = []
        self.closed = []  # Return -> file dialog unmapped, ms
        self.file_times = []  # Return -> photo opened, -> photo closed, -> preview painted

    def close(self):
        self.desk.close()

    def note(self, text):
        self.log.append(text)
        print(text, file=sys.stderr, flush=True)

    def start_dir(self, ini=None):
        d = tempfile.mkdtemp(prefix="bench-", dir=self.desk.home)
        if ini is not None:
            with open(os.path.join(d, "photo.ini"), "wb") as f:
                f.write(ini)
        return d

    def probe_startup(self, colours, argv, cwd, settle_ms):
        out = subprocess.run([self.xprobe, "startup", ",".join(colours), "30", str(settle_ms),
                              "--", *argv], cwd=cwd, env=self.desk.env, capture_output=True,
                             text=True, timeout=60)
        kv = keyvals(out.stdout)
        painted = float(kv["painted_ms"][0])
        if painted < 0:
            raise RuntimeError(f"{argv[0]}: never painted: {out.stdout} {out.stderr}")
        # Memory counts what the X server holds for the program too: its pixmaps.
        xpix = max(0, int(kv["xpix_kb"][0]))
        return painted, int(kv["maxrss_kb"][0]) + xpix, int(kv["rss_kb"][0]) + xpix

    def feh(self, files, fitted=None):
        """feh with a window of its own for every file; fitted (w, h): every window that size,
        the picture scaled down to fit it (the same size our frames are restored at)."""
        if fitted is None:
            return ["feh", "--multiwindow", "--borderless", *files]
        return ["feh", "--multiwindow", "--borderless", "--geometry", "{}x{}".format(*fitted),
                "--scale-down", *files]

    # --- start-up and peak RSS ---
    def startup(self, runs, photos=None):
        photos = photos or self.frames
        ini = photo_ini(photos)
        fitted = None if photos is self.frames else (1024, 768)
        ours_t, ours_m, feh_t, feh_m = [], [], [], []
        ours_r, feh_r = [], []
        for i in range(runs * 2):
            # Alternating, and each program first in half of the pairs.
            ours = (i % 2 == 0) == ((i // 2) % 2 == 0)
            if ours:
                d = self.start_dir(ini)
                t, m, r = self.probe_startup(FRAME_COLOURS, [self.args.somorea], d,
                                             STARTUP_SETTLE_MS)
                ours_t.append(t)
                ours_m.append(m / 1024)
                ours_r.append(r / 1024)
            else:
                t, m, r = self.probe_startup(FRAME_COLOURS, self.feh(photos, fitted),
                                             self.start_dir(), STARTUP_SETTLE_MS)
                feh_t.append(t)
                feh_m.append(m / 1024)
                feh_r.append(r / 1024)
        what = "" if fitted is None else " (4000x3000 fitted)"
        self.note(f"start-up ms{what} ours {ours_t}\nstart-up ms feh {feh_t}")
        self.note(f"peak RSS + server pixmaps MiB{what} ours {ours_m}\nfeh {feh_m}")
        self.note(f"settled RSS + server pixmaps MiB{what} ours {ours_r}\nfeh {feh_r}")
        return ours_t, ours_m, ours_r, feh_t, feh_m, feh_r

    def startup_floor(self, runs):
        """Exec → painted of a bare Qt program whose five windows show the frames' colours."""
        out = []
        for _ in range(runs):
            t, _, _ = self.probe_startup(FRAME_COLOURS, [os.path.join(self.args.tools, "rss_floor"),
                                                         "30", ",".join(FRAME_COLOURS)],
                                         self.start_dir(), 0)
            out.append(t)
        self.note(f"bare Qt start-up ms {out}")
        return out

    def rss_floor(self, runs):
        """VmRSS of a bare Qt program with five empty frames and a tray icon, 1 s after shown."""
        out = []
        for _ in range(runs):
            text = run([os.path.join(self.args.tools, "rss_floor"), "1"], env=self.desk.env,
                       timeout=30)
            kv = keyvals(text)
            out.append((int(kv["rss_kb"][0]) + max(0, int(kv["xpix_kb"][0]))) / 1024)
        self.note(f"bare Qt settled RSS + server pixmaps MiB {out}")
        return out

    # --- idle CPU and hide latency, on one program with five pinned frames ---
    def wait_painted(self, wid, colour):
        def shows():
            x, y, w, h, mapped = self.desk.geometry(wid)
            if not mapped:
                return False
            px = self.desk.pixel(x + w // 2, y + h // 2)
            return all(abs(a - b) <= 40 for a, b in zip(px, bytes.fromhex(colour)))
        self.dt.wait_for(shows, 20, 0.05, what="the frame painted")

    def cpu_samples(self, pid, seconds, parts):
        return cpu_samples(pid, seconds, parts)

    def pinned_program(self, env_extra=None, pins=5):
        d = self.start_dir(photo_ini(self.frames))
        env = dict(self.desk.env, **(env_extra or {}))
        proc = self.desk.spawn([self.args.somorea], cwd=d, env=env)
        wids = []
        for n in range(5):
            wid = self.dt.wait_for(lambda: self.desk.search_name(f"^Form{n + 2}$", pid=proc.pid),
                                   20, what=f"Form{n + 2}")[0]
            self.wait_painted(wid, FRAME_COLOURS[n])
            wids.append(wid)
        for n, wid in enumerate(wids[:pins]):
            left, top = frame_place(n)
            # The top-left corner pixel never hides a frame: the click stays on the frame.
            self.desk.click(left + 200, top + 200, 3)
            self.desk.move(*OUTSIDE)
            self.dt.wait_for(lambda: "_NET_WM_STATE_ABOVE" in self.desk.net_wm_state(wid),
                             5, what="the frame pinned")
        self.desk.move(*OUTSIDE)
        for wid in wids:
            self.dt.wait_for(lambda: self.desk.mapped(wid), 5, what="the frame back")
        return proc, wids

    def moving(self, pid, seconds, parts):
        """CPU of a process while the pointer moves around outside every frame."""
        mover = subprocess.Popen(
            [self.xprobe, "move", "{}:{}".format(*MOVING_CENTRE), "{}:{}".format(*MOVING_RADII),
             str(seconds + 1.5), str(MOVING_HZ)], env=self.desk.env, stdout=subprocess.PIPE,
            text=True)
        time.sleep(0.5)  # the pointer on its way before the interval begins
        result = self.cpu_samples(pid, seconds, parts)
        mover.wait(timeout=60)
        self.desk.move(*OUTSIDE)
        time.sleep(0.5)
        return result

    def idle_and_hide(self, seconds, trials):
        proc, wids = self.pinned_program()
        time.sleep(1)  # let the start settle before the pointer-still interval
        parts = max(5, int(seconds))
        ticks, sched, wakeups = self.cpu_samples(proc.pid, seconds, parts)
        self.note(f"idle ours utime+stime % (total) {ticks}\nidle ours schedstat % {sched}\n"
                  f"idle ours wake-ups/s {wakeups}")
        _, msched, mwake = self.moving(proc.pid, seconds, parts)
        self.note(f"moving ours schedstat % {msched}\nmoving ours wake-ups/s {mwake}")
        inside = ",".join(f"{frame_place(n)[0] + 512}:{frame_place(n)[1] + 384}"
                          for n in range(5))
        hide, show = self.hide_show(self.desk, wids, trials)
        self.note(f"hide ms {hide}\nshow ms {show}")
        proc.kill()
        proc.wait()

        # The peer with its five windows, left alone the same way.
        feh = self.desk.spawn(self.feh(self.frames), cwd=self.start_dir())
        self.dt.wait_for(lambda: len([w for w in self.desk.client_windows(feh.pid)
                                      if self.desk.mapped(w)]) >= 5, 20, what="feh's windows")
        self.desk.move(*OUTSIDE)
        time.sleep(1)
        feh_ticks, feh_sched, feh_wake = self.cpu_samples(feh.pid, seconds, parts)
        self.note(f"idle feh utime+stime % (total) {feh_ticks}\nidle feh schedstat % {feh_sched}\n"
                  f"idle feh wake-ups/s {feh_wake}")
        _, feh_msched, feh_mwake = self.moving(feh.pid, seconds, parts)
        self.note(f"moving feh schedstat % {feh_msched}\nmoving feh wake-ups/s {feh_mwake}")
        feh.kill()
        feh.wait()
        return dict(ticks=ticks, sched=sched, wake=wakeups, msched=msched, mwake=mwake,
                    feh_ticks=feh_ticks, feh_sched=feh_sched, feh_wake=feh_wake,
                    feh_msched=feh_msched, feh_mwake=feh_mwake, hide=hide, show=show)

    # --- a frame vanished on the Wayland desktops (tests/wayland's sessions) ---
    def wayland_idle(self, seconds):
        env = dict(os.environ, SOMOREA_BIN=self.args.somorea)
        fake = os.path.join(self.args.tools, "wayland", "fake_input")
        if os.path.exists(fake):
            env["SOMOREA_FAKE_INPUT"] = fake
        # Debian's Python: the sessions reach the compositors through python3-dbus.
        out = run(["/usr/bin/python3", os.path.join(HERE, "wayland_idle.py"), str(seconds),
                   str(max(5, int(seconds))), "kwin", "mutter"], env=env, timeout=900)
        result = json.loads(out.splitlines()[-1])
        self.note(f"wayland, a frame vanished: {result}")
        return result

    def wayland_show(self, trials):
        """Pointer out → photo on the screen on the Wayland desktops, against an ordinary X11
        window's map there, and the compositor's floor (bench/wayland_show.py)."""
        env = dict(os.environ, SOMOREA_BIN=self.args.somorea)
        fake = os.path.join(self.args.tools, "wayland", "fake_input")
        if os.path.exists(fake):
            env["SOMOREA_FAKE_INPUT"] = fake
        out = run(["/usr/bin/python3", os.path.join(HERE, "wayland_show.py"), str(trials),
                   self.xprobe, "kwin", "mutter", "gnome"], env=env, timeout=1800)
        result = json.loads(out.splitlines()[-1])
        self.note(f"wayland, pointer out → photo on the screen: {result}")
        return result

    def hide_show(self, desk, wids, trials):
        """xprobe hide on the pinned frames: (hide ms, show ms), by the pixels on the screen."""
        inside = ",".join(f"{frame_place(n)[0] + 512}:{frame_place(n)[1] + 384}"
                          for n in range(len(wids)))
        out = run([self.xprobe, "hide", ",".join(str(w) for w in wids), inside,
                   f"{OUTSIDE[0]}:{OUTSIDE[1]}", str(trials),
                   ",".join(FRAME_COLOURS[:len(wids)])], env=desk.env, timeout=180)
        kv = keyvals(out)
        if "error" in kv:
            raise RuntimeError(kv["error"])
        return [float(v) for v in kv["hide_ms"]], [float(v) for v in kv.get("show_ms", [])]

    def kwin_show(self, trials):
        """On KWin with its own settings (compositing as it comes): pointer out → a pinned
        frame's photo on the screen, against an ordinary window's map → on the screen."""
        desk = self.dt.Desktop(width=SCREEN[0], height=SCREEN[1], dpi=96, session="kwin")
        try:
            active = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", "/Compositor",
                 "org.freedesktop.DBus.Properties.Get", "string:org.kde.kwin.Compositing",
                 "string:active"], env=desk.env, capture_output=True, text=True).stdout
            self.note(f"kwin compositing active: {'boolean true' in active}")
            d = self.start_dir(photo_ini(self.frames[:1]))
            proc = desk.spawn([self.args.somorea], cwd=d)
            wid = self.dt.wait_for(lambda: desk.search_name("^Form2$", pid=proc.pid), 30,
                                   what="Form2")[0]
            left, top = frame_place(0)
            self.dt.wait_for(lambda: self.pixel_near(desk, left + 512, top + 384,
                                                     FRAME_COLOURS[0]), 30, 0.05,
                             what="the frame painted")
            desk.click(left + 200, top + 200, 3)
            desk.move(*OUTSIDE)
            self.dt.wait_for(lambda: "_NET_WM_STATE_ABOVE" in desk.net_wm_state(wid), 5,
                             what="the frame pinned")
            _, show = self.hide_show(desk, [wid], trials)
            proc.kill()
            proc.wait()
            x, y = frame_place(1)
            out = run([self.xprobe, "mapwatch", FRAME_COLOURS[1], f"{x}:{y}", str(trials)],
                      env=desk.env, timeout=300)
            kv = keyvals(out)
            if "error" in kv:
                raise RuntimeError(kv["error"])
            mapped = [float(v) for v in kv["map_ms"]]
        finally:
            desk.close()
        self.note(f"kwin show ms {show}\nkwin ordinary window map ms {mapped}")
        return show, mapped

    @staticmethod
    def pixel_near(desk, x, y, colour):
        want = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
        return all(abs(a - b) <= 40 for a, b in zip(desk.pixel(x, y), want))

    # --- photo choice and memory per photo, through Form1 and its file dialog ---
    def form1_program(self):
        d = self.start_dir()
        program = self.dt.Program(self.desk, None, d)
        form = self.dt.SettingsWindow(program)
        form.wait_shown()
        return program, form

    def choose(self, form, path, colour):
        """Presses 写真を選択, types the path into the dialog; the Return that accepts it is
        timed to the preview's centre showing the photo's colour."""
        desk = self.desk
        known = set(desk.client_windows(form.program.pid))
        form.click("Command1")
        dialog = desk.new_window(form.program.pid, known, what="the file dialog")
        desk.type_text(path)
        time.sleep(0.3)  # the dialog's completer settles before the key that accepts
        x, y = form.centre("Image1")
        out = run([self.xprobe, "keywatch", "Return", str(x), str(y), colour, "10", str(dialog),
                   path],
                  env=desk.env, timeout=30)
        self.dt.wait_for(lambda: not desk.mapped(dialog), what="the file dialog closed")
        kv = keyvals(out)
        ms = float(kv["painted_ms"][0])
        if ms < 0:
            raise RuntimeError("the preview never showed the photo")
        if "closed_ms" in kv:
            self.closed.append(float(kv["closed_ms"][0]))
        if "file_opened_ms" in kv and "file_closed_ms" in kv:
            # The first open is the format probe; the last close ends the decode.
            self.file_times.append((float(kv["file_opened_ms"][0]),
                                    float(kv["file_closed_ms"][-1]), ms))
        return ms

    def decode_baseline(self, path, repetitions):
        out = run([os.path.join(self.args.tools, "decode"), path, "--benchmark_format=json",
                   f"--benchmark_repetitions={repetitions}", "--benchmark_min_time=0.2"])
        runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
        return [b["real_time"] for b in runs]

    def photo_choice(self, trials, photos):
        self.closed, self.file_times = [], []
        program, form = self.form1_program()
        ms = []
        for i in range(trials):
            try:
                ms.append(self.choose(form, photos[i % 2], CHOICE_COLOURS[i % 2]))
            except subprocess.CalledProcessError:
                # The program refused the photo (a message box instead of the preview).
                self.note(f"photo choice: {photos[i % 2]} was not shown")
                program.terminate(signal.SIGKILL)
                return [], self.decode_baseline(photos[0], max(trials, 10)), []
        self.note(f"photo choice ms {ms}")
        self.note(f"of which Return -> dialog unmapped ms {self.closed}")
        self.note("Return -> photo opened / closed (decoded) / preview painted, ms: " +
                  "; ".join(f"{o:.1f} / {c:.1f} / {p:.1f}" for o, c, p in self.file_times))
        closed = self.closed[:]
        program.terminate()
        decode = self.decode_baseline(photos[0], max(trials, 10))
        self.note(f"plain decode ms {decode}")
        return ms, decode, closed

    def rss_kb(self, pid):
        """VmRSS plus the pixmap bytes the X server holds for the process (X-Resource)."""
        xpix = int(keyvals(run([self.xprobe, "xres", str(pid)], env=self.desk.env))["xpix_kb"][0])
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) + max(0, xpix)
        raise RuntimeError("no VmRSS")

    def hang(self, form, path, colour):
        """Chooses a photo and hangs it in slot 1 (写真を飾る); returns when the frame shows it
        and the program has had a moment to settle."""
        self.choose(form, path, colour)
        form.click("Command2")
        wid = self.dt.wait_for(lambda: form.program.windows("Form2"), what="Form2")[0]
        self.wait_painted(wid, colour)
        time.sleep(self.args.settle / 1000)
        return self.rss_kb(form.program.pid)

    def reopen(self, form):
        # A second start in the same directory shows the running copy's settings window.
        second = subprocess.run([self.args.somorea], cwd=form.program.dir, env=self.desk.env,
                                timeout=10, capture_output=True)
        assert second.returncode == 0
        form.wait_shown()

    def memory_per_photo(self, cycles):
        program, form = self.form1_program()
        # Every path (dialog, preview, frame) runs twice with small photos before the first
        # reading, so that what grows after is the photo's.
        self.hang(form, self.small[0], SMALL_COLOUR)
        self.reopen(form)
        before = self.hang(form, self.small[1], SMALL_COLOUR)
        growth = []
        for i in range(cycles):
            self.reopen(form)
            after = self.hang(form, self.big[i % 2], CHOICE_COLOURS[i % 2])
            growth.append((after - before) * 1024 / 1e6)
            self.reopen(form)
            before = self.hang(form, self.small[i % 2], SMALL_COLOUR)
        self.note(f"memory per photo MB ours {growth}")
        program.terminate()

        feh = []
        for i in range(cycles):
            _, _, small = self.probe_startup([SMALL_COLOUR], ["feh", "--borderless",
                                             self.small[0]], self.start_dir(), self.args.settle)
            _, _, big = self.probe_startup([CHOICE_COLOURS[0]], ["feh", "--borderless",
                                           self.big[0]], self.start_dir(), self.args.settle)
            feh.append((big - small) * 1024 / 1e6)
        self.note(f"memory per photo MB feh {feh}")
        return growth, feh


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--somorea", required=True)
    ap.add_argument("--tools", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--only",
                    default="startup,phones,idle,wayland,wayland-show,kwin,choice,memory")
    ap.add_argument("--strict", action="store_true", help="exit 1 when a goal is not met")
    args = ap.parse_args()
    q = args.quick
    args.settle = 300 if q else 500
    only = set(args.only.split(","))
    bench = Bench(args)
    figures = []
    try:
        if "startup" in only:
            ot, om, orss, ft, fm, frss = bench.startup(10 if q else 15)
            r = statistics.median(ot) / statistics.median(ft)
            figures.append(Figure("start-up, exec → 5 frames painted", "ms", ot, ft, "feh",
                                  "ratio ≤ 0.70", r <= 0.70))
            figures.append(Figure("of which the floor: a bare Qt program, 5 windows of a colour "
                                  "the X server paints, a tray icon, no photo", "ms", bench.startup_floor(5 if q else 10),
                                  ft, "feh", "—", None))
            r = statistics.median(orss) / statistics.median(frss)
            figures.append(Figure("memory, 5 frames shown, settled (VmRSS + X server pixmaps 1 s "
                                  "after painted)", "MiB", orss, frss, "feh", "ratio ≤ 1.0",
                                  r <= 1.0))
            floor = bench.rss_floor(5)
            figures.append(Figure("of which the floor: a bare Qt program, 5 empty frames and a "
                                  "tray icon, settled (VmRSS + X server pixmaps)", "MiB", floor,
                                  frss, "feh", "—", None))
            r = statistics.median(om) / statistics.median(fm)
            figures.append(Figure("peak memory, same runs (ru_maxrss + X server pixmaps)", "MiB",
                                  om, fm, "feh", "ratio ≤ 1.5", r <= 1.5))
        if "phones" in only:
            ot, om, orss, ft, fm, frss = bench.startup(5 if q else 10, bench.phones)
            r = statistics.median(ot) / statistics.median(ft)
            figures.append(Figure("start-up, 5 restored 4000×3000 JPEGs fitted to 1024×768, exec "
                                  "→ 5 frames painted (feh: --geometry 1024x768 --scale-down)",
                                  "ms", ot, ft, "feh", "ratio ≤ 0.5", r <= 0.5))
            r = statistics.median(orss) / statistics.median(frss)
            figures.append(Figure("memory, the same 5 frames settled (VmRSS + X server pixmaps)",
                                  "MiB", orss, frss, "feh", "ratio ≤ 0.5", r <= 0.5))
        if "idle" in only:
            i = bench.idle_and_hide(5 if q else 20, 50)
            figures.append(Figure("idle CPU, 5 pinned frames, pointer still", "% of a core",
                                  i["sched"], i["feh_sched"], "feh", "≤ 0.02 %",
                                  statistics.median(i["sched"]) <= 0.02, 3))
            figures.append(Figure("wake-ups, same run (context switches of all threads)",
                                  "per s", i["wake"], i["feh_wake"], "feh", "0",
                                  statistics.median(i["wake"]) == 0, 1))
            figures.append(Figure("idle CPU, 5 pinned frames, pointer moving elsewhere",
                                  "% of a core", i["msched"], i["feh_msched"], "feh", "≤ 0.5 %",
                                  statistics.median(i["msched"]) <= 0.5, 3))
            figures.append(Figure("wake-ups, same run, pointer moving elsewhere", "per s",
                                  i["mwake"], i["feh_mwake"], "feh", "—", None, 1))
            p95 = percentile(i["hide"], 0.95)
            figures.append(Figure("hide latency (p95)", "ms", i["hide"], None, "—",
                                  "p95 ≤ 50 ms", p95 <= 50, value=p95))
            if i["show"]:
                sp95 = percentile(i["show"], 0.95)
                figures.append(Figure("show latency (p95)", "ms", i["show"], None, "—",
                                      "p95 ≤ 50 ms", sp95 <= 50, value=sp95))
        if "wayland" in only:
            w = bench.wayland_idle(5 if q else 20)
            for kind, label in (("kwin", "KWin"), ("mutter", "Mutter")):
                r = w.get(kind, {})
                sched, wake = r.get("sched", []), r.get("wake", [])
                if not r.get("hidden", True):
                    sched, wake = [], []  # the frame came back: not the state measured
                name = f"{label} (Wayland), idle CPU, a pinned frame vanished, pointer still in it"
                if "skipped" in r:
                    name += f" (not run: {r['skipped']})"
                figures.append(Figure(name, "% of a core", sched, None, "—", "≤ 0.02 %",
                                      bool(sched) and statistics.median(sched) <= 0.02, 3))
                figures.append(Figure(f"{label} (Wayland), wake-ups, same run", "per s", wake,
                                      None, "—", "0", bool(wake) and statistics.median(wake) == 0,
                                      1))
        if "wayland-show" in only:
            w = bench.wayland_show(20 if q else 50)
            for kind, label in (("kwin", "KWin"), ("mutter", "Mutter"), ("gnome", "GNOME Shell")):
                r = w.get(kind, {})
                show, mapped, floor = r.get("show", []), r.get("map", []), r.get("floor", [])
                name = f"{label} (Wayland), pointer out → photo on the screen (p95)"
                if show:
                    # Trials whose first change on the screen was not the final colour.
                    name += (f"; an effect seen in {r['show_effects']} of {len(show)}, the "
                             f"ordinary window's in {r['map_effects']} of {len(mapped)}")
                if "skipped" in r:
                    name += f" (not run: {r['skipped']})"
                sp95 = percentile(show, 0.95) if show else None
                figures.append(Figure(
                    name, "ms", show, mapped, "an ordinary X11 window, map → on the screen (p95)",
                    "p95 ≤ 50 ms, no effect", bool(show) and sp95 <= 50 and not r["show_effects"],
                    value=sp95, peer_value=percentile(mapped, 0.95) if mapped else None))
                figures.append(Figure(
                    f"{label} (Wayland), floor: a mapped X11 window made opaque → on the screen "
                    "(p95)", "ms", floor, None, "—", "—", None,
                    value=percentile(floor, 0.95) if floor else None))
        if "kwin" in only:
            show, mapped = bench.kwin_show(20 if q else 50)
            sp95, mp95 = percentile(show, 0.95), percentile(mapped, 0.95)
            figures.append(Figure("show latency on KWin (compositing), pointer out → photo on "
                                  "the screen (p95)", "ms", show, mapped,
                                  "an ordinary window, map → on the screen (p95)",
                                  "p95 ≤ 50 ms", sp95 <= 50, value=sp95, peer_value=mp95))
        if "choice" in only:
            for label, photos, goal, name in (
                    ("2000×1500", bench.big, 1.2, "one decode"),
                    ("4000×3000", bench.huge, 0.6, "one full decode")):
                ms, decode, closed = bench.photo_choice(5 if q else 10, photos)
                r = statistics.median(ms) / statistics.median(decode) if ms else None
                figures.append(Figure(f"photo choice {label}, Return → preview painted", "ms",
                                      ms, decode, name, f"ratio ≤ {goal}",
                                      r is not None and r <= goal))
                ft = bench.file_times
                parts = [("of which: Return → photo file opened (the dialog's own end)",
                          [o for o, _, _ in ft]),
                         ("of which: photo opened → closed (the decode)",
                          [c - o for o, c, _ in ft]),
                         ("of which: photo closed → preview painted", [p - c for _, c, p in ft])]
                for part, values in parts:
                    if values:
                        figures.append(Figure(part, "ms", values, None, "—", "—", None))
        if "memory" in only:
            growth, feh = bench.memory_per_photo(2 if q else 3)
            figures.append(Figure("memory per photo, 2000×1500 hung (growth of VmRSS + X server "
                                  "pixmaps)", "MB",
                                  growth, feh, "feh", "≤ 1.2 × 12 MB = 14.4 MB",
                                  statistics.median(growth) <= 1.2 * PIXELS_BYTES / 1e6))
    finally:
        bench.close()
    print(table(figures))
    print()
    print(f"Screen {SCREEN[0]}×{SCREEN[1]} at 96 dpi, Xvfb + icewm; "
          f"{'quick' if q else 'full'} run; settle {args.settle} ms (start-up: "
          f"{STARTUP_SETTLE_MS} ms). The latency rows give the p95 in the median column. CPU "
          f"is the scheduler's run time of all threads (schedstat); the pointer moving elsewhere "
          f"goes around an ellipse right of every frame, {MOVING_HZ} moves a second.")
    return 1 if args.strict and any(f.meets is False for f in figures) else 0


if __name__ == "__main__":
    sys.exit(main())
