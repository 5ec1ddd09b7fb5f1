#!/usr/bin/python3
"""Kills a program at random moments while it saves a learner's mock-test history and mistakes,
and checks after every kill that both files are whole: every line a complete paper or mistake,
and the history never shorter than before the kill."""
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

exe, rounds = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 200
name = "Kill Test"
folder = tempfile.mkdtemp()
os.mkdir(os.path.join(folder, "doc"))
PAPER = re.compile(rb"\A2026-12-15 \d\d:\d\d:\d\d\tlv\t\d+\t30\t8\t\d+\t(\d+=\d )*\d+=\d\Z")
MISS = re.compile(rb"\A\d+\t0\Z")
history = os.path.join(folder, "doc", name + ".mock")
mistakes = os.path.join(folder, "doc", name + ".miss")
rng = random.Random(20261215)
bad = 0
papers = 0
for i in range(rounds):
    p = subprocess.Popen([exe, folder, name], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    p.stdout.readline()
    time.sleep(rng.uniform(0, 0.03))
    p.send_signal(signal.SIGKILL)
    p.wait()
    for path, line in ((history, PAPER), (mistakes, MISS)):
        if not os.path.exists(path):
            continue
        data = open(path, "rb").read()
        lines = data.split(b"\r\n")
        if lines[-1] != b"" or not all(line.match(x) for x in lines[:-1]):
            bad += 1
            print(f"kill {i}: {path} is not whole: {data[-200:]!r}")
    if os.path.exists(history):
        now = open(history, "rb").read().count(b"\r\n")
        if now < papers:
            bad += 1
            print(f"kill {i}: the history lost papers ({papers} before, {now} after)")
        papers = now
leftovers = [f for f in os.listdir(os.path.join(folder, "doc"))
             if not f.endswith(".mock") and not f.endswith(".miss")]
print(f"{rounds} kills, {papers} papers kept, {bad} damaged files, {len(leftovers)} temporary files")
sys.exit(1 if bad or papers == 0 else 0)
