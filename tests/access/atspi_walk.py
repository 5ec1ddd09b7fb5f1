#!/usr/bin/python3
"""Walks a program's accessible tree as a screen reader sees it.

Starts Xvfb, the accessibility bus of the session (run this under dbus-run-session) and the
program with Qt's accessibility on, then reads the program's tree over AT-SPI:

- every element that is showing and focusable or has an action (press, click, toggle) must have
  a name and a role; each one that has not is listed and the walk fails;
- with --tab-order, Tab pressed in the window must visit the elements of those names in that
  order (starting from the first of them: Tab is pressed until it has the focus).

With --steps FILE the walk goes through the pages of the program by the keyboard, as a learner
would, and checks each page it is told to (one step a line, # starts a comment):
  key K1 K2 ...     presses the keys one at a time (xdotool key names)
  type TEXT         types the text
  wait SECONDS      lets the program work
  page NAME         walks the tree as it shows now: every focusable or clickable element that
                    shows must have a name and a role
  tab A|B|C         Tab must visit the elements of those names in that order, from A
With --copy DIR the program runs in a copy of DIR (its program folder) instead of an empty one.

Usage:
  dbus-run-session -- /usr/bin/python3 atspi_walk.py [--tab-order "A,B,C"] [--screen WxH]
      [--expect-failure] [--app-name NAME] [--steps FILE] [--copy DIR] -- PROGRAM [ARGS...]

Exit status: 0 passed, 1 failed, 77 skipped (no accessibility bus, pyatspi or Xvfb).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xvfb import start_xvfb  # noqa: E402

SKIP = 77
ACTIONS = {"press", "click", "toggle", "activate", "jump"}


def log(*args):
    print(*args, flush=True)


def start_bus():
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.path.exists(launcher):
        return None
    bus = subprocess.Popen([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    # On a busy machine the bus takes a while to answer; a program started before it does never
    # registers. Wait until it gives its address.
    deadline = time.time() + 30
    while time.time() < deadline:
        ask = subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply",
                              "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                             capture_output=True, text=True, check=False)
        if ask.returncode == 0 and "unix:" in ask.stdout:
            break
        time.sleep(0.2)
    return bus


def find_app(pyatspi, pid, name, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            try:
                if app.get_process_id() == pid or (name and app.name == name):
                    if app.childCount > 0:
                        return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def walk(pyatspi, node, path=()):
    """Yields (accessible, path of names, states) for the node and everything below it that
    shows. What does not show (the pages not on screen, closed dialogs) is not entered: nothing
    below it shows either, and reading it over the bus is most of a walk's time."""
    if node is None:
        return
    states = safe(lambda: node.getState(), None)
    if path and (states is None or not states.contains(pyatspi.STATE_SHOWING)):
        return
    label = "%s '%s'" % (safe(lambda: node.getRoleName(), "?"), safe(lambda: node.name, ""))
    here = path + (label,)
    yield node, here, states
    for i in range(safe(lambda: node.childCount, 0)):
        yield from walk(pyatspi, safe(lambda: node.getChildAtIndex(i), None), here)


def safe(f, default):
    try:
        return f()
    except Exception:
        return default


def action_names(node):
    try:
        action = node.queryAction()
    except Exception:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def problems_of(pyatspi, app):
    problems = []
    checked = 0
    for node, path, states in walk(pyatspi, app):
        if states is None or not states.contains(pyatspi.STATE_SHOWING):
            continue
        actions = [a for a in action_names(node) if a.lower() in ACTIONS]
        if not (states.contains(pyatspi.STATE_FOCUSABLE) or actions):
            continue
        checked += 1
        role = safe(lambda: node.getRole(), pyatspi.ROLE_INVALID)
        name = (safe(lambda: node.name, "") or "").strip()
        if role in (pyatspi.ROLE_INVALID, pyatspi.ROLE_UNKNOWN):
            problems.append("no role: " + " / ".join(path))
        if not name:
            problems.append("no name: " + " / ".join(path))
    return checked, problems


def focused_name(pyatspi, app):
    for node, _, states in walk(pyatspi, app):
        # A control of a page no longer shown may still carry its focused state.
        if (states is not None and states.contains(pyatspi.STATE_FOCUSED)
                and states.contains(pyatspi.STATE_SHOWING)):
            role = safe(lambda: node.getRole(), None)
            # An item of a list that had the focus may keep its focused state; the list itself
            # tells whether it has the focus.
            if role in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL):
                continue
            if role not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_APPLICATION):
                return (safe(lambda: node.name, "") or "").strip()
    return None


def press_tab(pyatspi, app, env, window, before):
    """Presses Tab and returns the name that has the focus then. On a busy machine the program
    takes its time: the focus is read until it has moved away from BEFORE (or a few seconds)."""
    subprocess.run(["xdotool", "key", "--window", window, "Tab"], env=env, check=False)
    deadline = time.time() + 5
    time.sleep(0.3)
    current = focused_name(pyatspi, app)
    while current == before and time.time() < deadline:
        time.sleep(0.2)
        current = focused_name(pyatspi, app)
    return current


def check_tab_order(pyatspi, app, env, window, expected):
    seen = []
    current = focused_name(pyatspi, app)
    for _ in range(len(expected) * 3):
        if current == expected[0]:
            break
        current = press_tab(pyatspi, app, env, window, current)
    seen.append(current)
    for _ in expected[1:]:
        current = press_tab(pyatspi, app, env, window, current)
        seen.append(current)
    if seen != expected:
        return ["Tab visits %s, expected %s" % (seen, expected)]
    return []


def stable_problems(pyatspi, app, timeout):
    """Walks until two walks in a row find the same number of elements (the controls of a
    page reach the bus over a moment, more so on a busy machine)."""
    checked, problems = problems_of(pyatspi, app)
    deadline = time.time() + timeout
    while time.time() < deadline:
        time.sleep(0.5)
        again, problems = problems_of(pyatspi, app)
        if again == checked and again > 0:
            break
        checked = again
    return checked, problems


def run_steps(pyatspi, app, env, window, path, timeout):
    problems = []
    pages = 0
    for number, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        command, _, rest = line.partition(" ")
        rest = rest.strip()
        if command == "key":
            for k in rest.split():
                subprocess.run(["xdotool", "key", "--window", window, k], env=env, check=False)
                time.sleep(0.25)
            time.sleep(0.6)
        elif command == "type":
            subprocess.run(["xdotool", "type", "--delay", "40", rest], env=env, check=False)
            time.sleep(0.5)
        elif command == "wait":
            time.sleep(float(rest))
        elif command == "focus":
            # Keys typed before the page that takes them has shown (a slow machine, a sanitizer
            # build) would go to the page before it: wait for the focus to reach REST.
            deadline = time.time() + timeout
            current = focused_name(pyatspi, app)
            while current != rest and time.time() < deadline:
                time.sleep(0.2)
                current = focused_name(pyatspi, app)
            if current != rest:
                problems.append("line %d: the focus is on %r, not on %r" % (number, current, rest))
        elif command == "page":
            pages += 1
            checked, found = stable_problems(pyatspi, app, timeout)
            log("page %s: %d focusable or clickable elements, %d without a name or role"
                % (rest, checked, len(found)))
            if checked == 0:
                found.append("no focusable or clickable element found")
            problems += ["%s: %s" % (rest, p) for p in found]
        elif command == "tab":
            found = check_tab_order(pyatspi, app, env, window, rest.split("|"))
            log("  Tab order %s" % ("as expected" if not found else "wrong"))
            problems += found
        else:
            problems.append("line %d of %s: unknown step %r" % (number, path, command))
    log("walked %d pages" % pages)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tab-order", default="")
    parser.add_argument("--screen", default="1280x1024")
    parser.add_argument("--app-name", default="")
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--expect-failure", action="store_true")
    parser.add_argument("--steps", default="")
    parser.add_argument("--copy", default="")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = [c for c in args.command if c != "--"] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no program given")
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        log("SKIP: no session bus (run under dbus-run-session)")
        return SKIP
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        log("SKIP: Xvfb or xdotool missing")
        return SKIP
    try:
        import pyatspi
    except ImportError:
        log("SKIP: python3-pyatspi missing (scripts/deps.sh installs it)")
        return SKIP

    children = []
    work = tempfile.mkdtemp()
    if args.copy:
        shutil.rmtree(work)
        shutil.copytree(args.copy, work, ignore=shutil.ignore_patterns("*.sav", "*.mock", "*.miss",
                                                                        "TarvirUvevavaz.ini"))
    try:
        bus = start_bus()
        if bus is None:
            log("SKIP: at-spi2-core missing (no at-spi-bus-launcher)")
            return SKIP
        children.append(bus)
        xvfb, display = start_xvfb(args.screen + "x24")
        children.append(xvfb)
        env = dict(os.environ, DISPLAY=display, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", NO_AT_BRIDGE="0")
        env.pop("QT_QPA_PLATFORM", None)
        program = subprocess.Popen(command, env=env, cwd=work, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        children.append(program)
        app = find_app(pyatspi, program.pid, args.app_name, args.timeout)
        if app is None:
            log("FAIL: the program did not appear on the accessibility bus")
            return 1
        if args.steps:
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                     str(program.pid)], env=env, capture_output=True,
                                    text=True, timeout=30).stdout.split()
            if not window:
                log("FAIL: no window of the program found")
                return 1
            subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], env=env,
                           check=False, timeout=20)
            # The pointer rests off the window: nothing shows its hover state.
            subprocess.run(["xdotool", "mousemove", "0", "0"], env=env, check=False)
            time.sleep(1.5)
            problems = run_steps(pyatspi, app, env, window[0], args.steps, args.timeout)
            for p in problems:
                log("  " + p)
            log("FAIL" if problems else "PASS")
            return 1 if problems else 0
        checked, problems = stable_problems(pyatspi, app, args.timeout)
        log("checked %d focusable or clickable elements of %s" % (checked, app.name))
        if checked == 0:
            problems.append("no focusable or clickable element found")
        if args.tab_order:
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                     str(program.pid)], env=env, capture_output=True,
                                    text=True, timeout=20).stdout.split()
            if not window:
                problems.append("no window of the program found")
            else:
                subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], env=env,
                               check=False, timeout=20)
                problems += check_tab_order(pyatspi, app, env, window[0],
                                            args.tab_order.split(","))
        for p in problems:
            log("  " + p)
        if args.expect_failure:
            if problems:
                log("PASS: the walk found what it must")
                return 0
            log("FAIL: the walk found nothing wrong where it must")
            return 1
        log("FAIL" if problems else "PASS")
        return 1 if problems else 0
    finally:
        for child in reversed(children):
            child.terminate()
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                child.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
