#pragma once

// For the programs that only write files (a report from the command line): when the machine has
// no display to open (no DISPLAY, no WAYLAND_DISPLAY) and no platform was chosen
// (QT_QPA_PLATFORM), chooses Qt's offscreen platform, so a script needs no variable. Call before
// the application object is made. Does nothing where a desktop is always there (Windows, macOS).
// Returns true when it chose the offscreen platform.
bool chooseOffscreenWithoutDisplay();
