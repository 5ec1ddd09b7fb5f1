#!/usr/bin/python3
"""Builds the question bank content/Questions/<n>.lrn from questions.txt.

questions.txt is the source of the bank; the .lrn files are generated and committed so the
trainer and the update server ship them as they are. Run this after editing questions.txt:

    /usr/bin/python3 tools/content/make_questions.py

Each question becomes an eleven-line file (stem, statements A to C, options 1 to 4, answer key,
category, picture code) in Windows-1252 with CR LF after every line. Every question carries its
number in the source, so adding a question never moves another one: the trainer's course ranges
(103 to 119 motorcycles only, 127 to 138 and 150 to 157 motor vehicles only) and the question
notes keep their meaning. The notes go to content/doc/notes.txt, one line per question
("N<TAB>courses<TAB>explanation<TAB>topic=T"), in the same encoding. Answer keys are spread evenly
over a1 to d1 and the statements of a combination question are put in an order that spreads the
right combination, both in a way a learner cannot predict; the same source always gives the same
files.
"""

import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "questions.txt")
BANK = os.path.normpath(os.path.join(HERE, "..", "..", "content", "Questions"))
NOTES = os.path.normpath(os.path.join(HERE, "..", "..", "content", "doc", "notes.txt"))

CATEGORIES = {"rules": "1", "controls": "2", "signs": "3"}
COURSES = ("lv", "hv", "m")
# The numbers the trainer shows only to some courses; a question there may name no other course.
RANGE_COURSES = [(range(103, 120), {"m"}), (range(127, 139), {"lv", "hv"}),
                 (range(150, 158), {"lv", "hv"})]
KEYS = ["a1", "b1", "c1", "d1"]
# A topic names what a question teaches (rules: the topic the learner reads it in); lower case
# words joined by hyphens.
TOPIC = re.compile(r"^[a-z0-9]+(-[a-z0-9]+)*$")

# The seven answers a statement question can have, in the order they are offered.
COMBINATIONS = ["A", "B", "C", "AB", "AC", "BC", "ABC"]

LIMITS = {"stem": 72, "statement": 170, "option": 48}


def combination_text(combo):
    if len(combo) == 1:
        return "%s is the correct answer" % combo
    if len(combo) == 2:
        return "%s and %s are correct" % (combo[0], combo[1])
    return "All above are correct"


class Question:
    def __init__(self, where, number, category, courses, picture, stem, topic):
        self.where = where
        self.topic = topic
        self.number = number
        self.category = category
        self.courses = courses
        self.note = None
        self.picture = picture
        self.stem = stem
        self.items = []       # (mark, text) as written
        self.statements = []  # (text, true?)
        self.answers = []     # (text, right?)

    def classify(self):
        """Four lines are direct answers; three lines are statements."""
        if len(self.items) == 4:
            self.answers = [(t, mark in "*+") for mark, t in self.items]
        else:
            self.statements = [(t, mark == "+") for mark, t in self.items]

    def feasible_keys(self):
        if self.statements:
            i = COMBINATIONS.index(self.truth())
            return [t for t in range(4) if t <= i and 3 - t <= 6 - i]
        return list(range(4))

    def truth(self):
        return "".join("ABC"[i] for i, (_, ok) in enumerate(self.statements) if ok)

    def shuffle(self, rng):
        """Puts the statements in an order drawn from rng; the text never depends on it."""
        if self.statements:
            rng.shuffle(self.statements)

    def lines(self, key, rng):
        if self.statements:
            statements = ["%s. %s" % ("ABC"[i], t) for i, (t, _) in enumerate(self.statements)]
            right = self.truth()
            i = COMBINATIONS.index(right)
            before = sorted(rng.sample(COMBINATIONS[:i], key), key=COMBINATIONS.index)
            after = sorted(rng.sample(COMBINATIONS[i + 1:], 3 - key), key=COMBINATIONS.index)
            options = [combination_text(c) for c in before + [right] + after]
        else:
            statements = ["", "", ""]
            right = [t for t, ok in self.answers if ok][0]
            wrong = [t for t, ok in self.answers if not ok]
            options = wrong[:key] + [right] + wrong[key:]
        options = ["%d. %s" % (n + 1, t) for n, t in enumerate(options)]
        return [self.stem] + statements + options + [KEYS[key], self.category, self.picture]


def fail(where, message):
    sys.exit("%s: %s" % (where, message))


def parse(path):
    questions = []
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            where = "%s:%d" % (os.path.basename(path), number)
            if line.startswith("#"):
                continue
            if not line.strip():
                current = None
                continue
            if line.startswith("@ "):
                parts = line[2:].split()
                courses = parts[2].split(",") if len(parts) == 5 else []
                if len(parts) != 5 or not parts[0].isdigit() or parts[1] not in CATEGORIES or \
                        not courses or any(c not in COURSES for c in courses) or \
                        len(set(courses)) != len(courses) or not TOPIC.match(parts[4]):
                    fail(where, "header must be "
                                "'@ NUMBER rules|controls|signs COURSES PICTURE TOPIC'")
                current = Question(where, int(parts[0]), CATEGORIES[parts[1]],
                                   [c for c in COURSES if c in courses], parts[3], None, parts[4])
                questions.append(current)
                continue
            if current is None:
                fail(where, "text outside a question")
            if current.stem is None:
                current.stem = line
                continue
            if line.startswith("= "):
                if current.note is not None:
                    fail(where, "a second note for one question")
                current.note = line[2:].strip()
                continue
            mark, text = line[:2], line[2:]
            if mark not in ("+ ", "- ", "* "):
                fail(where, "a line of a question starts with '+ ', '- ' or '* '")
            current.items.append((mark[0], text))
    for q in questions:
        validate(q)
    return questions


def validate(q):
    q.classify()
    if q.statements:
        if len(q.statements) != 3 or not q.truth():
            fail(q.where, "a statement question needs three statements, at least one true")
        for t, _ in q.statements:
            if len(t) + 3 > LIMITS["statement"]:
                fail(q.where, "statement longer than %d characters" % LIMITS["statement"])
    else:
        if len(q.answers) != 4 or sum(ok for _, ok in q.answers) != 1:
            fail(q.where, "a direct question needs four answers, exactly one right")
        for t, _ in q.answers:
            if len(t) + 3 > LIMITS["option"]:
                fail(q.where, "answer longer than %d characters: %s" % (LIMITS["option"], t))
    if not q.note:
        fail(q.where, "every question needs a note: '= explanation'")
    for numbers, allowed in RANGE_COURSES:
        if q.number in numbers and not set(q.courses) <= allowed:
            fail(q.where, "question %d is shown only to %s" % (q.number, ",".join(sorted(allowed))))
    if q.stem is None or len(q.stem) > LIMITS["stem"]:
        fail(q.where, "stem missing or longer than %d characters" % LIMITS["stem"])
    for line in [q.stem, q.note] + [t for t, _ in q.statements + q.answers]:
        try:
            line.encode("cp1252")
        except UnicodeEncodeError:
            fail(q.where, "a character Windows-1252 cannot hold: %s" % line)


def number(questions):
    by_number = {}
    for q in questions:
        if q.number in by_number:
            fail(q.where, "number %d is taken by %s" % (q.number, by_number[q.number].where))
        by_number[q.number] = q
    missing = [n for n in range(1, len(questions) + 1) if n not in by_number]
    if missing:
        sys.exit("the numbers must run from 1 without gaps; missing: %s" % missing[:10])
    return sorted(by_number.items())


def assign_keys(numbered, rng):
    """Picks each answer key among those the question allows, keeping the four counts level."""
    counts = [0, 0, 0, 0]
    keys = {}
    # Questions with the fewest choices first, so the flexible ones even out the rest.
    order = sorted(numbered, key=lambda nq: (len(nq[1].feasible_keys()), nq[0]))
    for n, q in order:
        choices = q.feasible_keys()
        low = min(counts[k] for k in choices)
        key = rng.choice([k for k in choices if counts[k] == low])
        counts[key] += 1
        keys[n] = key
    return keys


def write_notes(numbered):
    lines = ["%d\t%s\t%s\ttopic=%s" % (n, ",".join(q.courses), q.note, q.topic)
             for n, q in numbered]
    data = "".join(line + "\r\n" for line in lines).encode("cp1252")
    if not os.path.exists(NOTES) or open(NOTES, "rb").read() != data:
        with open(NOTES, "wb") as f:
            f.write(data)


def write_bank(numbered, keys, rng):
    os.makedirs(BANK, exist_ok=True)
    wanted = set()
    for n, q in numbered:
        name = "%d.lrn" % n
        wanted.add(name)
        data = "".join(line + "\r\n" for line in q.lines(keys[n], rng)).encode("cp1252")
        path = os.path.join(BANK, name)
        if not os.path.exists(path) or open(path, "rb").read() != data:
            with open(path, "wb") as f:
                f.write(data)
    for name in os.listdir(BANK):
        if name not in wanted:
            os.remove(os.path.join(BANK, name))


def main():
    questions = parse(SOURCE)
    numbered = number(questions)
    rng = random.Random(20240611)
    for _, q in numbered:
        q.shuffle(rng)
    keys = assign_keys(numbered, rng)
    write_bank(numbered, keys, rng)
    write_notes(numbered)
    names = {"1": "Road Rules", "2": "Vehicle Controls", "3": "Road Signs"}
    print("%d questions written to %s" % (len(numbered), BANK))
    for course in COURSES:
        row = [sum(1 for _, q in numbered if course in q.courses and q.category == c)
               for c in "123"]
        print("  %-4s %s" % (course, ", ".join("%s %d" % (names[c], k)
                                               for c, k in zip("123", row))))
    print("  keys " + ", ".join("%s %d" % (KEYS[k], list(keys.values()).count(k))
                                for k in range(4)))


if __name__ == "__main__":
    main()
