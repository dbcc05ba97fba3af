"""The Windows program under Wine on the real X desktop of tests/desktop (Xvfb + icewm).

Each test class gets one desktop and one fresh Wine prefix (about 15 s to create); each test
starts and ends its own program. Wine runs in a Japanese locale (code page 932, the ANSI code
page of the program's home), compiled by the tests into their own directory."""

import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
import desktop as harness  # noqa: E402
from desktop import TITLE, TITLE_EN, make_picture, wait_for  # noqa: E402,F401

HERE = os.path.dirname(os.path.abspath(__file__))
EXE = os.environ.get("SOMOREA_EXE") or os.path.join(HERE, "..", "..", "build-windows",
                                                    "somorea.exe")
OUT = os.path.join(HERE, "out")
ENGLISH_LOCALE = "en_US.UTF-8"
FONT = "Noto Sans CJK JP"
# The faces the program asks for, and those of Wine's own Japanese dialogs and menus.
JAPANESE_FACES = ["ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝", "MS Gothic",
                  "MS PGothic", "MS UI Gothic", "MS Mincho", "MS PMincho"]
# Each face in Noto Sans CJK JP, whose glyphs stand taller in their line than those of the
# UI fonts of a Japanese Windows (Meiryo UI, Yu Gothic UI).
NOTO_FACES = {face: FONT for face in JAPANESE_FACES}
# Each face in the IPA fonts, made to the metrics of the MS Gothic faces: text as wide and as
# high as a Japanese Windows with its own fonts draws it.
IPA_FACES = {face: "IPAGothic" if face in ("ＭＳ ゴシック", "MS Gothic", "ＭＳ 明朝", "MS Mincho")
             else "IPAPGothic" for face in JAPANESE_FACES}


def missing():
    """Why the Wine tests cannot run here, or None."""
    if not os.path.isfile(EXE):
        return f"somorea.exe was not built ({os.path.abspath(EXE)}): run `make windows`"
    for tool in ("wine", "wineboot", "wineserver", "Xvfb", "icewm", "xdotool", "xwininfo",
                 "xprop", "import", "convert", "localedef"):
        if not shutil.which(tool):
            return f"{tool} is not installed: run `scripts/install-deps windows`"
    if not os.path.isdir("/usr/share/i18n/locales"):
        return "the locale sources are missing: install the locales package"
    return None


def windows_path(path):
    """A Linux path as Wine's drive Z: shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def _reg_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class WineDesktop(harness.Desktop):
    """The X desktop with a Wine prefix in its home, Japanese locale and fonts, and the screen's
    DPI in the prefix (Wine takes it from its registry, not from the X server)."""

    out = OUT

    def __init__(self, dpi=96, faces=None, locale="ja_JP"):
        super().__init__(dpi=96)
        self.wine_dpi = dpi
        self.faces = faces or NOTO_FACES
        # The locale gives Wine its ANSI code page: ja_JP 932, zh_TW 950, en_US 1252.
        self.locale = locale
        try:
            self._prepare()
        except BaseException:
            self.close()
            raise

    def _prepare(self):
        locales = os.path.join(self.home, "locale")
        os.makedirs(locales)
        name = self.locale + ".UTF-8"
        # The session's own locale; English too, for a program started in an English one.
        for compiled, source in dict.fromkeys(((name, self.locale), (ENGLISH_LOCALE, "en_US"))):
            subprocess.run(["localedef", "-i", source, "-f", "UTF-8",
                            os.path.join(locales, compiled)], check=False, capture_output=True)
            if not os.path.isdir(os.path.join(locales, compiled)):
                raise RuntimeError(f"could not compile the locale {compiled}")
        self.prefix = os.path.join(self.home, "prefix")
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEARCH="win64",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                        LOCPATH=locales, LANG=name, LC_ALL=name)
        # One server for the whole class: the shell (with its tray) stays up between programs.
        os.makedirs(self.prefix)
        self.wine(["wineserver", "-p"])
        self.wine(["wineboot", "-i"], timeout=180)
        self.opened = os.path.join(self.prefix, "drive_c", "opened.txt")
        self.reg_import(self._registry())

    def _registry(self):
        lines = ["[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]"]
        lines += [f"{_reg_string(face)}={_reg_string(font)}" for face, font in self.faces.items()]
        # "open" on a .txt file: a stand-in that copies the file where the tests look.
        command = f'C:\\windows\\system32\\cmd.exe /c copy /y "%1" "{windows_path(self.opened)}"'
        lines += ["", "[HKEY_CLASSES_ROOT\\.txt]", '@="txtfile"',
                  "", "[HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command]",
                  f"@={_reg_string(command)}"]
        dpi = f"dword:{self.wine_dpi:08x}"
        lines += ["", "[HKEY_CURRENT_USER\\Control Panel\\Desktop]", f'"LogPixels"={dpi}',
                  "", "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\"
                  "Current\\Software\\Fonts]", f'"LogPixels"={dpi}']
        return "\n".join(lines)

    def wine(self, argv, timeout=60, check=True):
        """A Wine tool in the prefix. Its output goes nowhere: the server that it may start
        would hold a pipe open for as long as it lives."""
        subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=timeout, check=check)

    def reg_import(self, body):
        path = os.path.join(self.home, "settings.reg")
        with open(path, "w", encoding="utf-16") as f:
            f.write("Windows Registry Editor Version 5.00\n\n" + body + "\n")
        self.wine(["wine", "reg", "import", path])

    def close(self):
        if getattr(self, "prefix", None):
            self.wine(["wineserver", "-k"], check=False)
        super().close()

    def focus(self, wid):
        """Gives a window the keyboard: icewm gives none to new Wine windows by itself."""
        def focused():
            self.xdotool("windowfocus", wid)
            return self.focused_window() == wid
        wait_for(focused, 5, interval=0.1, what="the keyboard focus")
        time.sleep(0.1)

    def dismiss(self, wid, key="Return"):
        """Closes a message box or dialog with a key, pressed again while it stays."""
        deadline = time.monotonic() + 15
        while self.mapped(wid):
            if time.monotonic() > deadline:
                raise AssertionError("timed out dismissing a window")
            try:
                self.focus(wid)
                self.xdotool("key", key)
                wait_for(lambda: not self.mapped(wid), 2, interval=0.05, what="closed")
            except (AssertionError, RuntimeError):
                pass  # it went meanwhile, or did not take the key yet

    # --- windows of Wine's own ---
    def tree(self):
        """(id, name, class, x, y, width, height) of every window below the root; name is None
        for a window without one."""
        return [row[1:] for row in self.tree_rows()]

    def wine_tray_icons(self):
        """The tray icons that icewm embedded for Wine's shell (which draws every Wine icon)."""
        rows = self.tree_rows()
        return [child[1] for row, child in zip(rows, rows[1:])
                if row[2] == "YXTrayEmbedder" and child[3] == "explorer.exe"]

    def popups(self, pid):
        """The process's mapped windows without a name: its pop-up menus and lists."""
        return [row for row in self.tree() if row[1] is None and row[5] > 8 and row[6] > 8
                and self.pid_of(row[0]) == pid and self.mapped(row[0])]

    def menu_sections(self, menu):
        """The runs of rows between a pop-up menu's border and its separators, as (top, bottom)
        screen rows: the separators and borders are the rows that differ from the menu's face."""
        wid, _, _, x, y, w, h = menu
        colours = self.column(x + 6, y, h)
        face = max(set(colours), key=colours.count)
        sections, start = [], None
        for i, colour in enumerate(colours):
            if colour == face and start is None:
                start = i
            elif colour != face and start is not None:
                sections.append((y + start, y + i - 1))
                start = None
        return sections


class WineProgram(harness.StartedProgram):
    """somorea.exe started by Wine in a start directory of its own."""

    exit_timeout = 20

    def __init__(self, desktop, photo_ini=None, start_dir=None, env=None, title=TITLE):
        """env: variables on top of the desktop's own (another locale); title: the settings
        window's title in that session."""
        super().__init__(desktop, photo_ini, start_dir, env, "cp932")
        self.title = title
        # Message boxes carry the settings window's title, so the window is remembered.
        self.form1 = self.launch(["wine", os.path.abspath(EXE)], 40)

    def records(self):
        """photo.ini's records, each a list of its six fields as text (code page 932)."""
        return [line.split(",") for line in self.ini().decode("cp932").split("\r\n") if line]

    # --- the settings window ---
    def client_origin(self):
        """The screen pixel of Form1's client area's top-left corner (below its menu bar)."""
        wid = self.settings_window()
        x, y, w, h, _ = self.desktop.geometry(wid)
        return x, y + h - self.desktop.client_height

    def settings_window(self):
        return self.form1

    def click_control(self, left, top, width, height):
        """Clicks the middle of a control placed in twips."""
        tx = 1440 / self.desktop.wine_dpi
        x0, y0 = self.client_origin()
        self.desktop.click(x0 + round((left + width / 2) / tx), y0 + round((top + height / 2) / tx))

    def choose_in_open_dialog(self, path, chosen):
        """Types a path into the open dialog and presses Return until chosen() holds. A busy Wine
        may miss a typed character that xdotool maps onto a spare key for a moment (é); the
        dialog then says the file is not found: that box is closed and the name typed again."""
        dialog = self.mapped_window("開く")
        for attempt in range(4):
            before = {row[0] for row in self.desktop.tree()}
            self.desktop.focus(dialog)
            self.desktop.xdotool("key", "ctrl+a")
            self.desktop.xdotool("type", "--delay", "20", path)
            self.desktop.xdotool("key", "Return")
            try:
                return wait_for(chosen, 8, what="the choice taken")
            except AssertionError:
                if attempt == 3:
                    raise
            for row in self.desktop.tree():
                if (row[0] not in before and row[2] == "somorea.exe" and row[0] != dialog
                        and self.desktop.mapped(row[0])):
                    self.desktop.dismiss(row[0])

    def close_settings_window(self):
        """The close box, as the window manager's close key gives it (icewm focuses no new Wine
        window by itself)."""
        wid = self.settings_window()
        for _ in range(5):
            try:
                self.desktop.focus(wid)
                self.desktop.xdotool("key", "--window", wid, "alt+F4")
                wait_for(lambda: not self.running() or not self.desktop.mapped(wid), 3)
                return
            except (AssertionError, RuntimeError):
                if not self.running():
                    return
        raise AssertionError("the settings window did not close")

    def close_via_tray(self):
        """終了 from the tray menu."""
        self.choose(self.open_tray_menu(), 2)

    # --- the tray icon and its menu ---
    def tray_icon_centre(self):
        icon = wait_for(lambda: self.desktop.wine_tray_icons(), 20, what="the tray icon")[0]
        x, y, w, h, _ = self.desktop.geometry(icon)
        return x + w // 2, y + h // 2

    def open_tray_menu(self, button=1):
        known = [row[0] for row in self.desktop.popups(self.pid)]
        x, y = self.tray_icon_centre()
        self.desktop.click(x, y, button)
        return wait_for(lambda: [r for r in self.desktop.popups(self.pid) if r[0] not in known],
                        10, what="the tray menu")[0]

    def choose(self, menu, section, index=0, count=1):
        """Clicks item `index` of the `count` items in a section of a pop-up menu. Wine's menus
        here take no keys: items are clicked where they stand."""
        top, bottom = self.desktop.menu_sections(menu)[section]
        row = top + (bottom - top + 1) * (2 * index + 1) // (2 * count)
        x = menu[3] + menu[5] // 2
        # Off the icon first, so that its tooltip does not cover the menu.
        self.desktop.move(x, menu[4] + 2)
        time.sleep(0.1)
        self.desktop.move(x, row)
        time.sleep(0.1)
        self.desktop.xdotool("click", 1)


class WineTest(harness.ProgramTest):
    """The Windows program on a Wine desktop of its test class's own."""

    dpi = 96
    faces = NOTO_FACES
    locale = "ja_JP"

    @classmethod
    def setUpClass(cls):
        reason = missing()
        if reason:
            raise unittest.SkipTest(reason)
        cls.desk = WineDesktop(dpi=cls.dpi, faces=cls.faces, locale=cls.locale)
        cls.desk.client_height = round(3825 * cls.dpi / 1440)

    @classmethod
    def tearDownClass(cls):
        cls.desk.close()

    def start(self, photo_ini=None, start_dir=None, env=None, title=TITLE):
        program = WineProgram(self.desk, photo_ini, start_dir, env, title)
        self.addCleanup(self._end, program)
        return program

    def _end(self, program):
        if program.running():
            self.desk.screenshot("wine-" + self.id().split(".")[-1])
        program.kill()
        # A killed program's icon lingers in the shell until it notices: wait it out, so that
        # the next test finds its own icon.
        try:
            wait_for(lambda: not self.desk.wine_tray_icons(), 10, what="the old tray icon gone")
        except AssertionError:
            pass

    def assertPainted(self, x, y, expected, tolerance=12):
        """A screen pixel takes the colour once the window has painted itself there."""
        close = lambda: all(abs(a - b) <= tolerance
                            for a, b in zip(self.desk.pixel(x, y), expected))
        try:
            wait_for(close, 5, what="the paint")
        except AssertionError:
            self.fail(f"{self.desk.pixel(x, y)} at {x},{y} is not {expected}")
