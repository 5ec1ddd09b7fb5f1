#pragma once

#include <QString>

// The executable of a version, on the server and in the program folder:
// "TarvirUvevavaz" + version + ".exe".
QString downloadName(const QString &version);

// True when a version offered by the server can stand inside a file name of the program folder:
// not empty, no folder separators, no control characters. Anything else could make the download
// land outside the folder or on the trainer itself.
bool isUsableVersion(const QString &version);
