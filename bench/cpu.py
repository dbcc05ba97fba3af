"""CPU and wake-ups of a process, from /proc: for the X11 rows and the Wayland ones alike."""

import os
import time


def cpu_samples(pid, seconds, parts):
    """CPU of a process over `seconds`, cut in `parts` intervals: percent of one core, from
    utime + stime (/proc/pid/stat) and, finer, the scheduler's run time (schedstat)."""
    tick = os.sysconf("SC_CLK_TCK")

    def read():
        with open(f"/proc/{pid}/stat") as f:  # the whole process, every thread
            fields = f.read().rsplit(")", 1)[1].split()
        run_ns, switches = 0, 0
        for task in os.listdir(f"/proc/{pid}/task"):  # schedstat is per thread
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                run_ns += int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{task}/status") as f:
                switches += sum(int(l.split()[1]) for l in f if "ctxt_switches" in l)
        return time.monotonic(), (int(fields[11]) + int(fields[12])) / tick, run_ns / 1e9, \
            switches

    ticks, sched, wakeups = [], [], []
    first = last = read()
    for _ in range(parts):
        time.sleep(seconds / parts)
        now = read()
        dt = now[0] - last[0]
        ticks.append(100 * (now[1] - last[1]) / dt)
        sched.append(100 * (now[2] - last[2]) / dt)
        wakeups.append((now[3] - last[3]) / dt)
        last = now
    # utime + stime count whole clock ticks: only the total over the whole time is fine
    # enough to compare with 0.2 %.
    total = 100 * (last[1] - first[1]) / (last[0] - first[0])
    return total, sched, wakeups
