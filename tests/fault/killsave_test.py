#!/usr/bin/python3
"""Kills a trainer process at random moments while it saves a learner's files, a few hundred
times, and checks that every learner file is whole afterwards: exactly the lines of one save."""
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

exe, rounds = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 300
name = "Kill Test"
folder = tempfile.mkdtemp()
for sub in ("doc", "images", "Questions", "adds"):
    os.mkdir(os.path.join(folder, sub))
with open(os.path.join(folder, "Questions", "1.lrn"), "wb") as f:
    f.write(b"q\r\n" * 11)

SAV = re.compile(rb"\AKill Test\r\n-?\d+\r\n(lv|hv|m)\r\n\Z")
LRN = re.compile(rb"\AKill Test\r\n(\d+\r\n){3}0\r\n0\r\n0\r\n\Z")
rng = random.Random(20261215)
bad = 0
for i in range(rounds):
    p = subprocess.Popen([exe, folder, name], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    p.stdout.readline()  # ready: signed in
    time.sleep(rng.uniform(0, 0.03))
    p.send_signal(signal.SIGKILL)
    p.wait()
    for path, pattern in ((os.path.join(folder, name + ".sav"), SAV),
                          (os.path.join(folder, "doc", name + ".lrn"), LRN)):
        if not os.path.exists(path):
            continue
        data = open(path, "rb").read()
        if not pattern.match(data):
            bad += 1
            print(f"kill {i}: {path} is not whole: {data!r}")
leftovers = [f for f in os.listdir(os.path.join(folder, "doc")) if not f.endswith(".lrn")]
print(f"{rounds} kills, {bad} damaged files, {len(leftovers)} temporary files left in doc")
sys.exit(1 if bad else 0)
