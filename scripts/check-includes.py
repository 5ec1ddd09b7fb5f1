#!/usr/bin/python3
"""Checks that includes between the trainer's folders run one way.

Each folder has a floor; a file may include its own folder and the floors below its own, never a
folder on its own floor or above it. The updater includes nothing of the trainer. Prints every
include that breaks this and exits 1; prints the counts per folder pair and exits 0 otherwise.
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# Lowest first. Folders on one floor do not include each other.
FLOORS = {
    "platform": 0,
    "study": 1,
    "engine": 2,
    "update": 3,
    "practice": 3,
    "readiness": 4,
    "shell": 5,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/[^"]+"', re.M)


def check():
    counts = {}
    faults = []
    for folder in list(FLOORS) + ["updater"]:
        top = os.path.join(ROOT, folder)
        if not os.path.isdir(top):
            continue
        for here, _, files in os.walk(top):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(here, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    if target == folder:
                        continue
                    counts[(folder, target)] = counts.get((folder, target), 0) + 1
                    if folder == "updater":
                        ok = False
                    else:
                        ok = target in FLOORS and FLOORS[target] < FLOORS[folder]
                    if not ok:
                        faults.append(f"{os.path.relpath(path, ROOT)} includes {target}/")
    return counts, faults


def main():
    counts, faults = check()
    for fault in faults:
        print(f"include against the floors: {fault}")
    for (src, dst), n in sorted(counts.items()):
        print(f"{src} -> {dst}: {n}")
    if faults:
        print(f"{len(faults)} includes run against the floors", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
