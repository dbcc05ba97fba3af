"""The installed program on the real desktop: the build staged as an install once for a test
class (tests/packaging/staging.py), each test in a fresh home of its own, and the program
started by an installed command as a desktop starts it."""

import os
import sys
import tempfile

from desktop import BIN, TITLE, DesktopTest, make_picture, wait_for

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging"))
import staging  # noqa: E402

BUILD = os.environ.get("SOMOREA_BUILD") or os.path.dirname(os.path.abspath(BIN))


class InstalledTest(DesktopTest):
    """self.prefix is the install; each test has self.home, its configuration directory
    self.config (named config_dir in the home) and the program's folder self.folder in it."""

    config_dir = "config"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.prefix = staging.install(tempfile.mkdtemp(prefix="stage-", dir=cls.desk.home), BUILD)

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="home-", dir=self.desk.home)
        self.config = os.path.join(self.home, self.config_dir)
        self.folder = os.path.join(self.config, "somorea")

    def launch(self, argv, env):
        """Runs an installed command from the home folder, as a menu or a log-in does; gives its
        process once the settings window exists. The launcher execs the program, so the pid is
        the program's."""
        proc = self.desk.spawn(argv, cwd=self.home, env=env)
        self.addCleanup(lambda: proc.poll() is None and (proc.kill(), proc.wait()))
        wait_for(lambda: self.desk.search_name(f"^{TITLE}$", pid=proc.pid), 20,
                 what="the settings window of the installed program")
        return proc

    def mark_a_photo(self):
        """The program's folder made, with a photo.ini whose slot 1 is marked: a 200 x 150 photo
        restored at 96, 40. Gives the photo's path."""
        os.makedirs(self.folder)
        cat = make_picture(os.path.join(self.home, "cat.jpg"), 200, 150, "red")
        with open(os.path.join(self.folder, "photo.ini"), "wb") as f:
            f.write(f'1,"{cat}",600,1440,3030,2280\r\n'.encode())
        return cat

    def shown_window(self, pid, title, what):
        """The process's window of that title once it shows."""
        wid = wait_for(lambda: self.desk.search_name(f"^{title}$", pid=pid), what=title)[0]
        wait_for(lambda: self.desk.mapped(wid), what=what)
        return wid
