#pragma once

#include <QString>
#include <functional>

// Starts a program of the working folder, detached, with no arguments, as the shell's "open"
// does. Returns false when it could not be started.
bool launchProgram(const QString &fileName);

// Tests record launches instead of starting processes; an empty function restores the real one.
using LaunchHook = std::function<bool(const QString &)>;
void setLaunchHook(LaunchHook hook);
