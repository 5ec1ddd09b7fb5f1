"""An X display for the tests that need one."""

import os
import subprocess


def start_xvfb(screen, number=""):
    """Starts Xvfb with one screen of SCREEN (WxHxDEPTH) on display NUMBER, or, without it, on
    the first free display (Xvfb picks it under its own lock, so tests running side by side never
    share one). Returns the server's process and its display (":N"); raises RuntimeError when it
    does not start."""
    if number:
        xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", screen, "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return xvfb, f":{number}"
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen,
                             "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return xvfb, f":{number}"
