"""A second start in the same directory shows the running copy's settings window: the way in on
a desktop without a tray."""

import fcntl
import hashlib
import os
import re
import signal
import socket
import stat
import subprocess
import tempfile
import time
import unittest

from desktop import BIN, DesktopTest, wait_for


def socket_name(start_dir):
    """The running copy's socket in its folder: named by a digest of the start directory."""
    return "somorea-" + hashlib.sha256(os.path.realpath(start_dir).encode()).hexdigest()[:32]


class SecondStart(DesktopTest):
    def test_second_start_in_the_same_directory_shows_the_settings_window(self):
        cat = self.picture("cat.jpg", 200, 150)
        first = self.start(f'1,"{cat}",600,1440,3030,2280\r\n')
        settings = first.settings_window()
        wait_for(lambda: first.windows("Form2") and self.desk.mapped(first.window("Form2")),
                 what="the restored frame")
        self.assertFalse(self.desk.mapped(settings))
        second = subprocess.run([os.path.abspath(BIN)], cwd=first.dir, env=self.desk.env,
                                timeout=20, capture_output=True)
        self.assertEqual(second.returncode, 0)
        wait_for(lambda: self.desk.mapped(settings), what="the running copy's settings window")
        self.assertTrue(first.running())
        # The running copy still owns photo.ini: ending it writes the layout once.
        first.terminate()
        self.assertEqual(first.ini().count(b"\r\n"), 5)

    def test_a_plain_second_start_hands_over_the_time_it_was_started_at(self):
        # A listener in the running copy's place, holding its lock, hears what a plain start
        # asks: the time stamp is what lets a window manager that guards the focus bring the
        # copy's window to the front on the user's account.
        start_dir = tempfile.mkdtemp(prefix="somorea-run-", dir=self.desk.home)
        path = os.path.join(self.desk.home, socket_name(start_dir))
        lock = open(path + ".lock", "w")
        self.addCleanup(lock.close)
        fcntl.flock(lock, fcntl.LOCK_EX)
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.addCleanup(listener.close)
        listener.bind(path)
        self.addCleanup(lambda: os.path.lexists(path) and os.unlink(path))
        listener.listen(1)
        listener.settimeout(20)
        start = subprocess.Popen([os.path.abspath(BIN)], cwd=start_dir, env=self.desk.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        conn, _ = listener.accept()
        with conn, conn.makefile("rb") as asked:
            line = asked.readline()
        _, err = start.communicate(timeout=20)
        self.assertEqual(start.returncode, 0, err)
        self.assertRegex(line.decode(), r"^\S+ [1-9][0-9]*\n$")

    def test_another_directory_starts_a_copy_of_its_own(self):
        first = self.start()
        other = self.start()
        self.assertNotEqual(first.dir, other.dir)
        self.assertTrue(first.running() and other.running())
        wait_for(lambda: self.desk.mapped(other.settings_window()), what="the second copy's window")


class SecondStartSocket(DesktopTest):
    """The socket between copies: private, of this user, found whatever the paths' lengths, and
    never a way to freeze the running copy."""

    def second_start(self, first, env=None):
        return subprocess.run([os.path.abspath(BIN)], cwd=first.dir,
                              env=dict(self.desk.env, **(env or {})), timeout=20,
                              capture_output=True)

    def assertHandsOver(self, first, env=None):
        settings = first.settings_window()
        self.assertFalse(self.desk.mapped(settings))
        self.assertEqual(self.second_start(first, env).returncode, 0)
        wait_for(lambda: self.desk.mapped(settings), what="the running copy's settings window")

    def start_hidden(self, env=None, start_dir=None):
        cat = self.picture("cat.jpg", 60, 40)
        ini = f'1,"{cat}",600,1440,930,630\r\n'
        if start_dir:
            with open(os.path.join(start_dir, "photo.ini"), "w") as f:
                f.write(ini)
            ini = None
        p = self.start(ini, start_dir=start_dir, env=env)
        wait_for(lambda: p.windows("Form2") and self.desk.mapped(p.window("Form2")),
                 what="the restored frame")
        return p

    def test_without_a_runtime_folder_the_socket_is_in_a_private_folder_made_for_it(self):
        tmp = tempfile.mkdtemp(prefix="tmp-", dir=self.desk.home)
        os.chmod(tmp, 0o1777)
        env = {"XDG_RUNTIME_DIR": "", "TMPDIR": tmp}
        first = self.start_hidden(env)
        folder = os.path.join(tmp, f"somorea-{os.getuid()}")
        info = os.lstat(folder)
        self.assertTrue(stat.S_ISDIR(info.st_mode))
        self.assertEqual(stat.S_IMODE(info.st_mode), 0o700)
        self.assertEqual(info.st_uid, os.getuid())
        self.assertTrue(stat.S_ISSOCK(os.lstat(os.path.join(folder, socket_name(first.dir))).st_mode))
        self.assertHandsOver(first, env)

    def test_a_folder_that_is_not_private_is_never_used(self):
        for case in ("a link to an open folder", "open to others"):
            with self.subTest(case):
                tmp = tempfile.mkdtemp(prefix="tmp-", dir=self.desk.home)
                open_folder = tempfile.mkdtemp(prefix="open-", dir=self.desk.home)
                os.chmod(open_folder, 0o777)
                folder = os.path.join(tmp, f"somorea-{os.getuid()}")
                if case == "open to others":
                    os.mkdir(folder)
                    os.chmod(folder, 0o755)
                    open_folder = folder
                else:
                    os.symlink(open_folder, folder)
                env = {"XDG_RUNTIME_DIR": open_folder, "TMPDIR": tmp}
                p = self.start(env=env)
                wait_for(lambda: self.desk.mapped(p.settings_window()), what="a normal start")
                self.assertEqual(os.listdir(open_folder), [])
                self.assertIn("not a private folder", p.stderr())
                self.assertEqual(p.terminate(), 0)

    def test_a_socket_of_another_user_is_not_obeyed(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to listen as another user")
        start_dir = tempfile.mkdtemp(prefix="somorea-run-", dir=self.desk.home)
        path = os.path.join(self.desk.home, socket_name(start_dir))
        read_end, write_end = os.pipe()
        squatter = os.fork()
        if squatter == 0:
            try:
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.bind(path)
                os.setuid(65534)  # the listener's user is the one that listens
                s.listen(4)
                os.write(write_end, b"!")
                signal.pause()
            finally:
                os._exit(0)
        self.addCleanup(lambda: (os.kill(squatter, 9), os.waitpid(squatter, 0)))
        self.assertEqual(os.read(read_end, 1), b"!", "the other user's socket")
        p = self.start(start_dir=start_dir)
        wait_for(lambda: self.desk.mapped(p.settings_window()), what="a start of its own")
        self.assertTrue(p.running())
        self.assertEqual(p.terminate(), 0)

    def test_long_paths_still_give_one_copy(self):
        runtime = os.path.join(self.desk.home, *(["runtime-folder-" + "r" * 20] * 5))
        os.makedirs(runtime, mode=0o700)
        start_dir = os.path.join(self.desk.home, *(["start-directory-" + "s" * 40] * 5))
        os.makedirs(start_dir)
        self.assertGreater(len(runtime), 120)
        env = {"XDG_RUNTIME_DIR": runtime}
        first = self.start_hidden(env, start_dir=start_dir)
        self.assertHandsOver(first, env)

    def starts(self, folder, count):
        """count starts of the program in the folder at the same moment, not waited for."""
        procs = [self.desk.spawn([os.path.abspath(BIN)], cwd=folder) for _ in range(count)]
        self.addCleanup(lambda: [(p.kill(), p.wait()) for p in procs if p.poll() is None])
        return procs

    def test_starts_at_the_same_moment_run_one_copy(self):
        # A big photo makes the start-up long, the time in which a late claim lets others in.
        folder = tempfile.mkdtemp(prefix="somorea-run-", dir=self.desk.home)
        big = self.picture("big.jpg", 3000, 2000)
        with open(os.path.join(folder, "photo.ini"), "w") as f:
            f.write(f'1,"{big}",600,1440,3030,2280\r\n')
        procs = self.starts(folder, 8)
        wait_for(lambda: sum(p.poll() is None for p in procs) <= 1, 30,
                 what="every start but one handing over")
        time.sleep(1)
        running = [p for p in procs if p.poll() is None]
        self.assertEqual(len(running), 1)
        self.assertEqual([p.returncode for p in procs if p is not running[0]], [0] * 7)
        # The one copy serves the requests that came while it started: its window comes up.
        wait_for(lambda: any(self.desk.mapped(w) for w in self.desk.search_name(
            "^ソモレア$", pid=running[0].pid)), 20, what="the settings window")
        os.kill(running[0].pid, signal.SIGTERM)
        self.assertEqual(running[0].wait(10), 0)
        with open(os.path.join(folder, "photo.ini"), "rb") as f:
            self.assertEqual(f.read().count(b"\r\n"), 5)

    def test_a_copy_that_cannot_answer_now_is_never_joined_by_a_second(self):
        first = self.start_hidden()
        os.kill(first.pid, signal.SIGSTOP)
        self.addCleanup(lambda: first.running() and os.kill(first.pid, signal.SIGCONT))
        # More starts than a short queue holds, all while the copy takes no call.
        procs = self.starts(first.dir, 24)
        for p in procs:
            self.assertEqual(p.wait(30), 0)
        os.kill(first.pid, signal.SIGCONT)
        wait_for(lambda: self.desk.mapped(first.settings_window()),
                 what="the running copy's settings window")
        self.assertTrue(first.running())
        self.assertEqual(first.terminate(), 0)

    def test_a_copy_removes_only_the_socket_it_made(self):
        first = self.start_hidden()
        path = os.path.join(self.desk.home, socket_name(first.dir))
        # Another socket now holds the name: the copy's end leaves it be.
        os.rename(path, path + ".moved")
        stand_in = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.addCleanup(stand_in.close)
        stand_in.bind(path)
        self.assertEqual(first.terminate(), 0)
        self.assertTrue(stat.S_ISSOCK(os.lstat(path).st_mode))
        os.unlink(path)
        os.unlink(path + ".moved")

    def test_the_socket_of_a_copy_that_was_killed_is_taken_over(self):
        first = self.start_hidden()
        first.terminate(signal.SIGKILL)
        path = os.path.join(self.desk.home, socket_name(first.dir))
        self.assertTrue(stat.S_ISSOCK(os.lstat(path).st_mode))
        second = self.start(start_dir=first.dir)
        wait_for(lambda: second.windows("Form2") and self.desk.mapped(second.window("Form2")),
                 what="the restored frame")
        self.assertHandsOver(second)
        self.assertEqual(second.terminate(), 0)
        self.assertFalse(os.path.lexists(path))

    def test_callers_that_say_nothing_never_freeze_the_running_copy(self):
        first = self.start_hidden()
        path = os.path.join(self.desk.home, socket_name(first.dir))
        # A hundred callers that connect and never speak, each let in as soon as the copy
        # takes it: a copy that waited on each would be frozen for many seconds.
        silent = []
        self.addCleanup(lambda: [s.close() for s in silent])
        deadline = time.monotonic() + 5
        while len(silent) < 100 and time.monotonic() < deadline:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.setblocking(False)
            if s.connect_ex(path) == 0:
                silent.append(s)
            else:
                s.close()
                time.sleep(0.005)
        self.assertEqual(len(silent), 100)
        self.assertHandsOver(first)


if __name__ == "__main__":
    unittest.main()
