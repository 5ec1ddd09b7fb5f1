#!/usr/bin/python3
"""Writes the category sign lists doc/<category>.lrn from the sign set.

Every position of the sign picture table gets the name of its picture entry (signs.tsv), unless
positions.tsv names that position itself. The lists are Windows-1252 text with CR LF line ends
and no byte-order mark, as the trainer reads them.

    signlists.py REPO_ROOT [OUT_FOLDER]      (OUT_FOLDER defaults to REPO_ROOT/content/doc)
"""
import os
import sys


def rows(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                yield line.split("\t")


def main():
    root = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "content", "doc")
    pictures = os.path.join(root, "content", "pictures")
    names = {r[0]: r[4] for r in rows(os.path.join(pictures, "signs.tsv")) if r[0] != "entry"}
    own = {(r[0], int(r[1])): r[2]
           for r in rows(os.path.join(pictures, "positions.tsv")) if r[0] != "category"}
    os.makedirs(out, exist_ok=True)
    for category, entries in rows(os.path.join(root, "study", "signpictures.tsv")):
        lines = [own.get((category, p), names[e]) for p, e in enumerate(entries.split())]
        data = "".join(line + "\r\n" for line in lines).encode("cp1252")
        with open(os.path.join(out, category + ".lrn"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
