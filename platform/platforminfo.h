#pragma once

#include <QString>

// The name of the platform this build runs on, as the update server's file names and the
// publisher's release statements spell it: "linux-x86_64" or "windows-x86_64".
QString platformName();
