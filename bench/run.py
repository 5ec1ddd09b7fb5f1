#!/usr/bin/python3
"""Runs the benchmark programs and prints, for each figure, the median of repeated runs, the floor
measured in the same run, their ratio and the target.

Usage: bench/run.py BUILD_FOLDER [--repeat N]
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROWS = []


def row(figure, median, floor, unit, target, higher_is_better=False):
    ratio = median / floor if floor else float("inf")
    if not target:  # a figure shown without a target
        ROWS.append((figure, median, floor, unit, ratio, "—", "—"))
        return
    ok = ratio >= target if higher_is_better else ratio <= target
    ROWS.append((figure, median, floor, unit, ratio, ("≥ " if higher_is_better else "≤ ") + f"{target}", "met" if ok else "MISSED"))


def run_process(cmd, env, cwd=None):
    """Wall time in ms and peak resident memory in KiB of one child process."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        if cwd:
            os.chdir(cwd)
        os.execvpe(cmd[0], cmd, env)
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter() - start) * 1000
    if status != 0:
        sys.exit(f"{cmd} failed with status {status}")
    return wall, usage.ru_maxrss


def bench_startup(build, repeat, platform, display=None):
    program = os.path.join(build, "program")
    exe = os.path.join(build, "bench", "bench_startup")
    env = dict(os.environ, QT_QPA_PLATFORM=platform)
    if display:
        env["DISPLAY"] = display
        env.pop("QT_QPA_PLATFORM")
    work = tempfile.mkdtemp()
    shutil.copytree(program, work, dirs_exist_ok=True)
    results = {"trainer": [], "floor": []}
    for _ in range(repeat):
        for kind in ("floor", "trainer"):
            results[kind].append(run_process([exe, kind, work], env))
    shutil.rmtree(work)
    label = "Xvfb" if display else platform
    tw = statistics.median(w for w, _ in results["trainer"])
    fw = statistics.median(w for w, _ in results["floor"])
    tm = statistics.median(m for _, m in results["trainer"])
    fm = statistics.median(m for _, m in results["floor"])
    row(f"start-up wall time ({label})", tw, fw, "ms", 1.5)
    row(f"start-up peak memory ({label})", tm / 1024, fm / 1024, "MiB", 1.4)


def bench_inprocess(build, name, args, env=None):
    """Programs that time a path and its floor themselves print lines:
    figure<TAB>median<TAB>floor<TAB>unit<TAB>target<TAB>higher|lower"""
    exe = os.path.join(build, "bench", name)
    if not os.path.exists(exe):
        print(f"(skipped {name}: not built)", file=sys.stderr)
        return
    out = subprocess.run([exe] + args, check=True, capture_output=True, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen", **(env or {})))
    if out.stderr.strip():  # what a program shows beside its rows (a table, a note)
        print(out.stderr.rstrip(), file=sys.stderr)
    for line in out.stdout.splitlines():
        parts = line.split("\t")
        if len(parts) != 6:
            continue
        row(parts[0], float(parts[1]), float(parts[2]), parts[3], float(parts[4]),
            parts[5] == "higher")


def bench_program_delta(build):
    """Bytes on the wire for a program update between two builds of one tree that differ in one
    text (TARVIK_BUILD_NOTE), published by scripts/publish-update.sh: the delta and its signed
    list against the stripped program a trainer without a delta fetches."""
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    old_exe = os.path.join(build, "program", "TarvirUvevavaz.exe")
    second = build + "-note"  # the same configuration but for the text; ccache makes it cheap
    quiet = dict(check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "-S", source, "-B", second, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DTARVIK_BENCH=ON", "-DBUILD_TESTING=OFF",
                    "-DTARVIK_PROGRAM_DIR=" + os.path.join(second, "program"),
                    "-DTARVIK_BUILD_NOTE=Tarvik-Vuzurira-trainer-with-one-change"], **quiet)
    subprocess.run(["cmake", "--build", second, "--target", "TarvirUvevavaz"], **quiet)
    new_exe = os.path.join(second, "program", "TarvirUvevavaz.exe")
    work = tempfile.mkdtemp()
    try:
        key = os.path.join(work, "key.pem")
        server = os.path.join(work, "srv")
        bank = os.path.join(work, "no-questions")
        os.mkdir(bank)
        subprocess.run(["sh", os.path.join(source, "scripts", "make-update-key.sh"), key], **quiet)
        publish = ["sh", os.path.join(source, "scripts", "publish-update.sh"),
                   "--platform", "linux-x86_64"]
        errors = dict(check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(publish + [server, "1001", old_exe, key, bank], **errors)
        updates = os.path.join(server, "public_html", "updates")
        subprocess.run(publish + ["--delta-from", updates, server, "1002", new_exe, key, bank],
                       **errors)
        size = lambda name: os.path.getsize(os.path.join(updates, name))
        names = os.listdir(updates)
        deltas = [n for n in names if n.startswith("TarvirUvevavaz1002") and n.endswith(".zst")]
        if len(deltas) != 1:
            sys.exit(f"bench_program_delta: expected one delta, found {deltas}")
        base = "TarvirUvevavaz1002-linux-x86_64"
        wire = size(deltas[0]) + size(base + ".deltas") + size(base + ".deltas.sig")
        full = size(base + ".exe")
        row("program update, one changed text: delta (+ list)", wire / 1024, full / 1024,
            "KiB", 0.05)
        row("program update: stripped program (floor: as built)", full / 1024,
            os.path.getsize(new_exe) / 1024, "KiB", None)
    finally:
        shutil.rmtree(work)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--repeat", type=int, default=15)
    a = ap.parse_args()
    build = os.path.abspath(a.build)

    bench_startup(build, a.repeat, "offscreen")
    xvfb = shutil.which("Xvfb")
    if xvfb:
        disp = ":%d" % (300 + os.getpid() % 50)
        proc = subprocess.Popen([xvfb, disp, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        try:
            bench_startup(build, a.repeat, "xcb", display=disp)
        finally:
            proc.terminate()
    for name in sorted(os.listdir(os.path.join(build, "bench"))):
        path = os.path.join(build, "bench", name)
        # Only programs the suite still has a source for: a stale one left in the build
        # folder must not add rows.
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), name + ".cpp")
        if name.startswith("bench_") and name != "bench_startup" and os.path.isfile(path) \
                and os.access(path, os.X_OK) and os.path.exists(source):
            bench_inprocess(build, name, [os.path.join(build, "program")])
    bench_program_delta(build)

    load = os.getloadavg()
    print(f"load average at the end of the run: {load[0]:.2f} {load[1]:.2f} {load[2]:.2f} "
          f"({os.cpu_count()} cores)")
    print(f"{'figure':48} {'median':>10} {'floor':>10} {'unit':5} {'ratio':>6}  target  result")
    for figure, median, floor, unit, ratio, target, ok in ROWS:
        print(f"{figure:48} {median:10.2f} {floor:10.2f} {unit:5} {ratio:6.2f}  {target:6}  {ok}")


if __name__ == "__main__":
    main()
