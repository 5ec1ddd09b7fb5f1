#!/usr/bin/python3
"""Random input on the real trainer window under Xvfb.

Signs a learner in, then for the given time sends a seeded stream of clicks (single and double)
anywhere in the window and keys (1-4, arrows, Page keys, Return, Escape, Tab, letters). Fails on a
crash, a sanitizer report, a hang (the main thread busy without a break for more than 5 s) or a
learner file that is not one whole save. When the learner ends the program ("Exit Program"), it is
started again and the run goes on.

Usage: monkey.py PROGRAM_FOLDER SECONDS [SEED]
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xvfb import start_xvfb  # noqa: E402

NAME = "Monkey Learner"
KEYS = ["1", "2", "3", "4", "Left", "Right", "Up", "Down", "Prior", "Next", "Return", "Escape",
        "Tab", "space"]
LETTERS = "abcdefghijklmnopqrstuvwxyz"
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "UndefinedBehaviorSanitizer")
HANG_SECONDS = 5.0


def fail(message, log=None):
    print("monkey: FAIL: " + message, flush=True)
    if log and os.path.exists(log):
        with open(log, errors="replace") as f:
            print(f.read()[-4000:])
    sys.exit(1)


def xdo(*args, check=False):
    return subprocess.run(["xdotool", *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True, check=check).stdout.strip()


def cpu_seconds(pid):
    """CPU time of the main thread and its state letter."""
    try:
        with open(f"/proc/{pid}/task/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None, None
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks, fields[0]


def check_learner_files():
    """Each file the learner owns holds one whole save: every line ends in CR LF, right count."""
    def lines(path):
        with open(path, "rb") as f:
            data = f.read()
        if not data.endswith(b"\r\n"):
            fail(f"{path} does not end in a line break: {data[-40:]!r}")
        return data[:-2].split(b"\r\n")

    sav = NAME + ".sav"
    if os.path.exists(sav):
        l = lines(sav)
        if len(l) != 3 or l[0] != NAME.encode() or not l[1].lstrip(b"-").isdigit() \
                or l[2] not in (b"hv", b"lv", b"m"):
            fail(f"{sav} is not one whole save: {l!r}")
    lrn = os.path.join("doc", NAME + ".lrn")
    if os.path.exists(lrn):
        l = lines(lrn)
        if len(l) != 7 or l[0] != NAME.encode() or not all(x.lstrip(b"-").isdigit() for x in l[1:]):
            fail(f"{lrn} is not one whole save: {l!r}")
    mc = os.path.join("doc", "maxcount.lrn")
    if os.path.exists(mc):
        l = lines(mc)
        if len(l) < 3 or not all(x.isdigit() for x in l[:3]):
            fail(f"{mc} is not one whole save: {l!r}")


class Trainer:
    def __init__(self):
        self.proc = None
        self.win = None
        self.log = os.path.abspath("trainer.log")

    def start(self):
        with open(self.log, "ab") as log:
            self.proc = subprocess.Popen(["./TarvirUvevavaz.exe"], stdout=log, stderr=log)
        deadline = time.time() + 30
        self.win = None
        while not self.win:
            if time.time() > deadline:
                fail("no trainer window", self.log)
            if self.proc.poll() is not None:
                fail(f"trainer ended at start with {self.proc.returncode}", self.log)
            time.sleep(0.1)
            found = xdo("search", "--name", "Tarvik Vuzurira V").split()
            self.win = found[0] if found else None
        xdo("windowfocus", "--sync", self.win)
        time.sleep(1.5)
        # Sign in: the prompt is selected, Enter is Next; a course, then Next.
        xdo("type", "--delay", "30", NAME)
        xdo("key", "Return")
        time.sleep(0.8)
        self.move(592, 406)
        time.sleep(0.3)
        self.click(592, 406)
        time.sleep(0.3)
        self.click(952, 659)
        time.sleep(1.0)
        # A returning learner's sign-in may open the question page; either way a window shows.

    def move(self, x, y):
        xdo("mousemove", "--window", self.win, str(x), str(y))

    def click(self, x, y, times=1):
        xdo("mousemove", "--window", self.win, str(x), str(y), "click", "--repeat", str(times),
            "--delay", "60", "1")


def main():
    program, seconds = sys.argv[1], float(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else int(time.time())
    rng = random.Random(seed)
    print(f"monkey: seed {seed}, {seconds:.0f} s", flush=True)

    work = tempfile.mkdtemp()
    shutil.copytree(program, work, dirs_exist_ok=True)
    os.chdir(work)
    for name in os.listdir("."):
        if name.endswith(".sav") or name == "TarvirUvevavaz.ini":
            os.remove(name)

    # MONKEY_DISPLAY picks the display; otherwise Xvfb takes the first free one under its own lock,
    # so runs side by side with other window tests never share a display.
    try:
        xvfb, display = start_xvfb("1280x1024x24", os.environ.get("MONKEY_DISPLAY", ""))
    except RuntimeError as e:
        fail(str(e))
    os.environ["DISPLAY"] = display
    os.environ.pop("QT_QPA_PLATFORM", None)
    trainer = Trainer()
    try:
        for _ in range(100):
            if subprocess.run(["xdotool", "getdisplaygeometry"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.1)
        else:
            fail("Xvfb did not start")
        trainer.start()

        end = time.time() + seconds
        actions = restarts = 0
        busy_since = None
        last_cpu, last_wall = cpu_seconds(trainer.proc.pid)[0], time.time()
        next_check = time.time() + 1
        while time.time() < end:
            r = rng.random()
            if r < 0.45:
                trainer.click(rng.randrange(1008), rng.randrange(730), 2 if rng.random() < 0.2 else 1)
            elif r < 0.9:
                xdo("key", "--window", trainer.win, rng.choice(KEYS))
            else:
                xdo("type", "--delay", "20", "".join(rng.choice(LETTERS) for _ in range(3)))
            actions += 1
            time.sleep(rng.uniform(0.02, 0.12))

            code = trainer.proc.poll()
            if code is not None:
                if code != 0:
                    fail(f"trainer ended with {code} after {actions} actions (seed {seed})",
                         trainer.log)
                # Exit Program: start again and go on.
                check_learner_files()
                restarts += 1
                trainer.start()
                last_cpu, last_wall, busy_since = cpu_seconds(trainer.proc.pid)[0], time.time(), None

            if time.time() >= next_check:
                next_check = time.time() + 1
                check_learner_files()
                cpu, state = cpu_seconds(trainer.proc.pid)
                now = time.time()
                if cpu is not None and last_cpu is not None:
                    # Busy the whole second: the main thread has not come back to its loop.
                    if cpu - last_cpu >= 0.9 * (now - last_wall) and state == "R":
                        busy_since = busy_since or last_wall
                        if now - busy_since > HANG_SECONDS:
                            os.kill(trainer.proc.pid, signal.SIGABRT)
                            fail(f"hang: busy for {now - busy_since:.1f} s after {actions} actions "
                                 f"(seed {seed})", trainer.log)
                    else:
                        busy_since = None
                last_cpu, last_wall = cpu, now
                with open(trainer.log, errors="replace") as f:
                    text = f.read()
                if any(m in text for m in SANITIZER_MARKS):
                    fail(f"sanitizer report after {actions} actions (seed {seed})", trainer.log)

        trainer.proc.terminate()
        try:
            code = trainer.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            trainer.proc.kill()
            fail("the trainer did not end when asked (hang)", trainer.log)
        check_learner_files()
        with open(trainer.log, errors="replace") as f:
            if any(m in f.read() for m in SANITIZER_MARKS):
                fail("sanitizer report", trainer.log)
        print(f"monkey: passed: {actions} actions, {restarts} restarts, seed {seed}", flush=True)
    finally:
        if trainer.proc and trainer.proc.poll() is None:
            trainer.proc.kill()
        xvfb.kill()
        os.chdir("/")
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
