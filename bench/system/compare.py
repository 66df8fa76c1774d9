#!/usr/bin/env python3
"""Side-by-side figures of the machine-health engine and peer tools (warm cache).

usage: compare.py SYSTEM_BENCH [WORKDIR] [dupes|hash|walk|tick ...]

SYSTEM_BENCH is the built bench/system/system_bench. WORKDIR (default
/tmp/nomlet-system-bench) keeps the generated trees between runs: about
4.5 GB for the duplicates, 2 GB for the hash and five copies of /usr/share.
Every figure is the fastest of three runs after one that fills the page cache.
"""
import os
import random
import shutil
import subprocess
import sys
import time

MiB = 1 << 20


def self_rchar():
    with open("/proc/self/io") as f:
        return next(int(l.split()[1]) for l in f if l.startswith("rchar:"))


def measure(cmd, out_path=os.devnull):
    """Wall seconds, CPU seconds, peak RSS (KiB) and bytes read of one command.

    The peak is the child's own VmHWM, polled while it runs (a parent's
    figure would carry this script's own size over the exec); bytes read
    are what the reaped child adds to this process's I/O account."""
    with open(out_path, "wb") as out:
        before = self_rchar()
        start = time.perf_counter()
        p = subprocess.Popen(cmd, stdout=out, stderr=subprocess.DEVNULL)
        hwm = 0
        while True:
            try:
                with open("/proc/%d/status" % p.pid) as f:
                    for line in f:
                        if line.startswith("VmHWM:"):
                            hwm = max(hwm, int(line.split()[1]))
            except OSError:
                pass
            pid, status, ru = os.wait4(p.pid, os.WNOHANG)
            if pid:
                break
            time.sleep(0.005)
        wall = time.perf_counter() - start
        p.returncode = os.waitstatus_to_exitcode(status)
        rchar = self_rchar() - before
    return {"wall": wall, "cpu": ru.ru_utime + ru.ru_stime, "rss_kib": hwm, "read": rchar, "rc": p.returncode}


def warm(cmd, out_path=os.devnull, runs=3):
    """One run to fill the page cache, then the fastest of `runs`."""
    measure(cmd, out_path)
    return min((measure(cmd, out_path) for _ in range(runs)), key=lambda m: m["wall"])


def groups_from_blocks(text):
    sets, current = set(), set()
    for line in text.split("\n"):
        if line:
            current.add(line)
        elif current:
            sets.add(frozenset(current))
            current = set()
    if current:
        sets.add(frozenset(current))
    return sets


def groups_from_rdfind(path):
    by_id = {}
    for line in open(path, encoding="utf-8", errors="surrogateescape"):
        if line.startswith("#") or not line.strip():
            continue
        f = line.rstrip("\n").split(" ", 7)
        by_id.setdefault(abs(int(f[1])), set()).add(f[7])
    return {frozenset(s) for s in by_id.values()}


def row(name, m, base=None):
    ratio = "" if base is None else "  %.2fx engine time" % (m["wall"] / base["wall"])
    print("  %-28s %8.3f s wall %8.3f s cpu %9.1f MiB peak %10.1f MiB read%s"
          % (name, m["wall"], m["cpu"], m["rss_kib"] / 1024, m["read"] / MiB, ratio))


def make_dupes_tree(root):
    if os.path.isdir(root):
        return
    rng = random.Random(7)
    tmp = root + ".part"
    shutil.rmtree(tmp, ignore_errors=True)
    for c in range(100):
        size = rng.randint(10 * 1000 * 1000, 20 * 1000 * 1000)
        data = bytearray(os.urandom(size))
        folder = os.path.join(tmp, "class%03d" % c)
        os.makedirs(os.path.join(folder, "sub"))
        for name in ("a.bin", "sub/b.bin"):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        data[size // 2] ^= 0xFF
        with open(os.path.join(folder, "c-near.bin"), "wb") as f:
            f.write(data)
    os.rename(tmp, root)


def bench_dupes(engine, work):
    root = os.path.join(work, "dupes")
    make_dupes_tree(root)
    print("Duplicates: 300 files of 10-20 MB in 100 size classes of three (one identical pair each)")
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    e = warm([engine, "dupes", root, os.path.join(out, "engine.txt")], os.path.join(out, "engine-stdout.txt"))
    ours = groups_from_blocks(open(os.path.join(out, "engine.txt")).read())
    print("  " + open(os.path.join(out, "engine-stdout.txt")).read().strip())
    row("engine", e)
    peers = [
        ("jdupes -r -q", ["jdupes", "-r", "-q", root], None),
        ("fdupes -r -q -n", ["fdupes", "-r", "-q", "-n", root], None),
        ("rdfind -dryrun true", ["rdfind", "-dryrun", "true", "-outputname", os.path.join(out, "rdfind.txt"), root],
         os.path.join(out, "rdfind.txt")),
    ]
    for name, cmd, results in peers:
        if not shutil.which(cmd[0]):
            print("  %-28s not installed" % name)
            continue
        target = os.path.join(out, cmd[0] + ".txt")
        m = warm(cmd, target if results is None else os.devnull)
        got = groups_from_rdfind(results) if results else groups_from_blocks(open(target).read())
        row(name, m, e)
        print("  %-28s %s" % ("", "same groups" if got == ours else "DIFFERENT groups (%d vs %d)" % (len(got), len(ours))))


def bench_hash(engine, work):
    path = os.path.join(work, "two-gigabytes.bin")
    if not os.path.exists(path):
        with open(path + ".part", "wb") as f:
            for _ in range(2048):
                f.write(os.urandom(MiB))
        os.rename(path + ".part", path)
    print("Whole-file SHA-256 of 2 GiB")
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    e = warm([engine, "hash", path], os.path.join(out, "hash-engine.txt"))
    s = warm(["sha256sum", path], os.path.join(out, "hash-sha256sum.txt"))
    same = open(os.path.join(out, "hash-engine.txt")).read().split()[0] == \
        open(os.path.join(out, "hash-sha256sum.txt")).read().split()[0]
    row("engine", e)
    row("sha256sum", s, e)
    print("  digests %s" % ("equal" if same else "DIFFER"))


def bench_walk(engine, work):
    root = os.path.join(work, "usr-share-copies")
    if not os.path.isdir(root):
        os.makedirs(root + ".part", exist_ok=True)
        for i in range(5):
            subprocess.run(["cp", "-a", "/usr/share", os.path.join(root + ".part", str(i))], check=False)
        os.rename(root + ".part", root)
    print("Walk of five copies of /usr/share")
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    e = warm([engine, "walk", root], os.path.join(out, "walk-engine.txt"))
    f = warm(["find", root, "-printf", "%b\\n"])
    entries = subprocess.run(["find", root], capture_output=True).stdout.count(b"\n")
    inodes, blocks = set(), 0
    for line in subprocess.run(["find", root, "-type", "f", "-printf", "%D %i %b\\n"],
                               capture_output=True, text=True).stdout.splitlines():
        d, i, b = line.split()
        if (d, i) not in inodes:
            inodes.add((d, i))
            blocks += int(b)
    print("  entries %d; engine: %s; find: files=%d bytes=%d"
          % (entries, open(os.path.join(out, "walk-engine.txt")).read().strip(), len(inodes), blocks * 512))
    row("engine", e)
    row("find -printf '%b\\n'", f, e)


def bench_tick(engine, work):
    have = len([p for p in os.listdir("/proc") if p.isdigit()])
    sleepers = [subprocess.Popen(["sleep", "600"]) for _ in range(max(0, 500 - have))]
    try:
        total = len([p for p in os.listdir("/proc") if p.isdigit()])
        print("Monitor tick with %d processes" % total)
        out = os.path.join(work, "out")
        os.makedirs(out, exist_ok=True)
        measure([engine, "tick", "20"], os.path.join(out, "tick.txt"))
        print("  engine " + open(os.path.join(out, "tick.txt")).read().strip())
        # A steady refresh: the CPU of seven refreshes less that of two, over five
        # (the start and the first, priming read are the same in both).
        two = warm(["top", "-b", "-n", "2", "-d", "0.3"])
        seven = warm(["top", "-b", "-n", "7", "-d", "0.3"])
        print("  top, one steady refresh: cpu %.2f ms (%.3f s cpu for two refreshes, %.3f s for seven)"
              % ((seven["cpu"] - two["cpu"]) / 5 * 1000, two["cpu"], seven["cpu"]))
    finally:
        for s in sleepers:
            s.kill()
            s.wait()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    engine = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) > 2 and not sys.argv[2] in ("dupes", "hash", "walk", "tick") \
        else "/tmp/nomlet-system-bench"
    which = [a for a in sys.argv[2:] if a in ("dupes", "hash", "walk", "tick")] or ["dupes", "hash", "walk", "tick"]
    os.makedirs(work, exist_ok=True)
    for name in which:
        {"dupes": bench_dupes, "hash": bench_hash, "walk": bench_walk, "tick": bench_tick}[name](engine, work)
        print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
