#!/usr/bin/env python3
"""Profiles of the three paths the benchmarks time, on the same desktop and data as bench.py:
start-up (exec → five frames painted), the idle hover timers (five pinned frames, pointer still)
and the photo choice (Return in the file dialog → preview painted).

CPU by callgrind (this machine's perf has no hardware counters), heap by heaptrack, the process's
memory by /proc/pid/smaps_rollup, the start-up's waits by strace. Output in bench/out/profile/."""

import argparse
import os
import subprocess
import sys
import time

import bench as b


def smaps(pid):
    out = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and parts[2] == "kB":
                out[parts[0].rstrip(":")] = int(parts[1])
    return out


class Profile:
    def __init__(self, args):
        self.args = args
        self.out = args.out
        os.makedirs(self.out, exist_ok=True)
        args.settle = 500
        self.bench = b.Bench(args)
        self.desk = self.bench.desk
        self.dt = self.bench.dt

    def close(self):
        self.bench.close()

    def wait_frames(self, pid, timeout=120):
        wids = []
        for n in range(5):
            wid = self.dt.wait_for(lambda: self.desk.search_name(f"^Form{n + 2}$", pid=pid),
                                   timeout, what=f"Form{n + 2}")[0]
            wids.append(wid)
        for n, wid in enumerate(wids):
            self.bench.wait_painted(wid, b.FRAME_COLOURS[n])
        return wids

    def callgrind(self, name, cwd):
        out = os.path.join(self.out, f"{name}.callgrind")
        for f in os.listdir(self.out):
            if f.startswith(f"{name}.callgrind"):
                os.remove(os.path.join(self.out, f))
        proc = self.desk.spawn(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                                "--separate-threads=no", self.args.somorea], cwd=cwd)
        return proc, out

    def control(self, *args):
        subprocess.run(["callgrind_control", *args], check=True, capture_output=True)

    def annotate(self, path, name, inclusive=True):
        text = subprocess.run(["callgrind_annotate", f"--inclusive={'yes' if inclusive else 'no'}",
                               "--threshold=99", path], capture_output=True, text=True).stdout
        with open(os.path.join(self.out, name), "w") as f:
            f.write(text)
        return text

    def startup_and_idle(self):
        d = self.bench.start_dir(b.photo_ini(self.bench.frames))
        proc, out = self.callgrind("startup", d)
        self.wait_frames(proc.pid)
        self.control("--dump=painted", str(proc.pid))
        # The idle timer path: pin all five, pointer still, counters from zero.
        for n in range(5):
            left, top = b.frame_place(n)
            self.desk.click(left + 200, top + 200, 3)
            self.desk.move(*b.OUTSIDE)
            time.sleep(1.0)
        time.sleep(2)
        self.control("--zero", str(proc.pid))
        t0 = time.monotonic()
        time.sleep(self.args.idle)
        self.control("--dump=idle", str(proc.pid))
        seconds = time.monotonic() - t0
        proc.kill()
        proc.wait()
        dumps = sorted(f for f in os.listdir(self.out) if f.startswith("startup.callgrind."))
        self.annotate(os.path.join(self.out, dumps[0]), "startup-inclusive.txt")
        self.annotate(os.path.join(self.out, dumps[0]), "startup-self.txt", inclusive=False)
        self.annotate(os.path.join(self.out, dumps[1]), "idle-inclusive.txt")
        self.annotate(os.path.join(self.out, dumps[1]), "idle-self.txt", inclusive=False)
        with open(os.path.join(self.out, "idle-seconds.txt"), "w") as f:
            f.write(f"{seconds:.2f}\n")

    def choice(self):
        d = self.bench.start_dir()
        proc, out = self.callgrind("choice", d)
        program = type("P", (), {})()
        program.pid, program.dir, program.desktop = proc.pid, d, self.desk
        program.windows = lambda title: self.desk.search_name(f"^{title}$", pid=proc.pid)
        program.settings_window = lambda: self.dt.wait_for(lambda: program.windows(self.dt.TITLE),
                                                           120, what="Form1")[0]
        form = self.dt.SettingsWindow(program)
        form.wait_shown()
        time.sleep(2)
        desk = self.desk
        for i in range(2):  # the second choice is the one profiled: the dialog is warm
            known = set(desk.client_windows(proc.pid))
            form.click("Command1")
            dialog = desk.new_window(proc.pid, known, timeout=60, what="the file dialog")
            desk.type_text(self.bench.big[i])
            time.sleep(2)
            if i == 1:
                self.control("--zero", str(proc.pid))
            desk.key("Return")
            self.dt.wait_for(lambda: not desk.mapped(dialog), 60, what="the dialog closed")
            x, y = form.centre("Image1")
            self.dt.wait_for(lambda: all(abs(p - q) <= 40 for p, q in zip(
                desk.pixel(x, y), bytes.fromhex(b.CHOICE_COLOURS[i]))), 60, what="the preview")
            time.sleep(1)
        self.control("--dump=choice", str(proc.pid))
        proc.kill()
        proc.wait()
        dumps = sorted(f for f in os.listdir(self.out) if f.startswith("choice.callgrind."))
        self.annotate(os.path.join(self.out, dumps[0]), "choice-inclusive.txt")
        self.annotate(os.path.join(self.out, dumps[0]), "choice-self.txt", inclusive=False)

    def memory(self):
        """Where the start-up's resident memory lies, and the heap's peak by heaptrack."""
        d = self.bench.start_dir(b.photo_ini(self.bench.frames))
        proc = self.desk.spawn([self.args.somorea], cwd=d)
        self.wait_frames(proc.pid)
        time.sleep(1)
        rollup = smaps(proc.pid)
        with open(f"/proc/{proc.pid}/smaps") as f:
            maps = f.read()
        proc.kill()
        proc.wait()
        with open(os.path.join(self.out, "startup-smaps_rollup.txt"), "w") as f:
            for k, v in rollup.items():
                f.write(f"{k} {v} kB\n")
        with open(os.path.join(self.out, "startup-smaps.txt"), "w") as f:
            f.write(maps)

        d = self.bench.start_dir(b.photo_ini(self.bench.frames))
        trace = os.path.join(self.out, "startup.heaptrack")
        proc = self.desk.spawn(["heaptrack", "-o", trace, self.args.somorea], cwd=d)
        # heaptrack starts the program as its child; its windows carry the child's pid.
        time.sleep(1)
        child = int(subprocess.run(["pgrep", "-P", str(proc.pid), "-n"], capture_output=True,
                                   text=True).stdout.split()[0])
        self.wait_frames(child)
        time.sleep(1)
        os.kill(child, 15)
        proc.wait(60)
        files = [f for f in os.listdir(self.out) if f.startswith("startup.heaptrack")
                 and not f.endswith(".txt")]
        text = subprocess.run(["heaptrack_print", "-p", "0", "-a", "0", "-T", "0", "-l", "0",
                               "-n", "25", os.path.join(self.out, sorted(files)[-1])],
                              capture_output=True, text=True).stdout
        with open(os.path.join(self.out, "startup-heaptrack.txt"), "w") as f:
            f.write(text)

    def idle_variants(self):
        """Idle CPU by the number of pinned frames and by event dispatcher: the slope gives the
        cost of one hover tick, the rest is the event loop's own."""
        lines = ["| variant | CPU % (schedstat) | user % | system % | context switches/s |",
                 "|---|---|---|---|---|"]
        variants = [("0 pinned", {}, 0), ("1 pinned", {}, 1), ("5 pinned", {}, 5),
                    ("5 pinned, QT_NO_GLIB=1", {"QT_NO_GLIB": "1"}, 5)]
        for name, env, pins in variants:
            proc, _ = self.bench.pinned_program(env, pins)
            time.sleep(1)
            tick = os.sysconf("SC_CLK_TCK")
            with open(f"/proc/{proc.pid}/stat") as f:
                before = f.read().rsplit(")", 1)[1].split()
            _, sched, switches = self.bench.cpu_samples(proc.pid, self.args.idle, 5)
            with open(f"/proc/{proc.pid}/stat") as f:
                after = f.read().rsplit(")", 1)[1].split()
            user = 100 * (int(after[11]) - int(before[11])) / tick / self.args.idle
            system = 100 * (int(after[12]) - int(before[12])) / tick / self.args.idle
            proc.kill()
            proc.wait()
            lines.append(f"| {name} | {sum(sched) / len(sched):.3f} | {user:.2f} | {system:.2f} "
                         f"| {sum(switches) / len(switches):.0f} |")
            print(lines[-1], flush=True)
        with open(os.path.join(self.out, "idle-variants.md"), "w") as f:
            f.write("\n".join(lines) + "\n")

    def tick_floor(self):
        """A bare Qt program with the same timers, asking the pointer in several ways."""
        tools = self.args.tools
        lines = ["| timers | pointer query | timer type | CPU % | ticks/s | queries/s | "
                 "loop wakes/s |", "|---|---|---|---|---|---|---|"]
        cases = [(1, "none", ""), (5, "none", ""), (5, "qcursor", ""), (5, "own", ""),
                 (5, "shared", ""), (5, "shared-own", ""), (5, "shared", "precise"),
                 (5, "qcursor", "precise")]
        self.desk.move(*b.OUTSIDE)
        for timers, mode, kind in cases:
            out = subprocess.run([os.path.join(tools, "tick_floor"), str(timers),
                                  str(self.args.idle), mode, kind], env=self.desk.env,
                                 capture_output=True, text=True, timeout=120).stdout
            kv = {k: v[0] for k, v in b.keyvals(out).items()}
            lines.append(f"| {timers} | {mode} | {kind or 'coarse'} | {kv['cpu_percent']} | "
                         f"{kv['ticks_per_s']} | {kv['queries_per_s']} | {kv['wakes_per_s']} |")
            print(lines[-1], flush=True)
        out = subprocess.run([os.path.join(tools, "pointer"), "--benchmark_repetitions=5",
                              "--benchmark_report_aggregates_only=true"], env=self.desk.env,
                             capture_output=True, text=True, timeout=300).stdout
        with open(os.path.join(self.out, "idle-floor.md"), "w") as f:
            f.write("\n".join(lines) + "\n\n```\n" + out + "```\n")
        print(out)

    def strace(self):
        """The start-up's timeline of system calls, to see where it waits."""
        d = self.bench.start_dir(b.photo_ini(self.bench.frames))
        log = os.path.join(self.out, "startup-strace.txt")
        proc = self.desk.spawn(["strace", "-f", "-tt", "-T", "-o", log, self.args.somorea],
                               cwd=d)
        time.sleep(0.5)
        child = int(subprocess.run(["pgrep", "-P", str(proc.pid), "-n"], capture_output=True,
                                   text=True).stdout.split()[0])
        self.wait_frames(child)
        os.kill(child, 9)
        proc.wait(30)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--somorea", required=True)
    ap.add_argument("--tools", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--idle", type=float, default=10.0)
    ap.add_argument("--only", default="startup,choice,memory,strace")
    args = ap.parse_args()
    only = set(args.only.split(","))
    p = Profile(args)
    try:
        if "startup" in only:
            p.startup_and_idle()
        if "choice" in only:
            p.choice()
        if "memory" in only:
            p.memory()
        if "strace" in only:
            p.strace()
        if "idle-variants" in only:
            p.idle_variants()
        if "ticks" in only:
            p.tick_floor()
    finally:
        p.close()
    print(f"profiles in {args.out}")


if __name__ == "__main__":
    sys.exit(main())
