#pragma once

#include <QByteArray>
#include <QString>

// Whole-file writes of the working folder: the bytes go to a new file beside the target, which is
// then renamed over it in one step, so a crash leaves the old file or the new one, never half.

// Throws FileError naming the file when it cannot be written; the old file then stays whole.
void writeWholeFile(const QString &path, const QByteArray &bytes);
// The same, reporting a failure by its result.
bool saveAtomically(const QString &path, const QByteArray &bytes);

// Text with CR LF line ends, as every text file of the program folder has them (CR, LF and CR LF
// all become CR LF); text with a UTF-16 mark is kept as it is.
QByteArray withCrLf(const QByteArray &text);
// Saves text received from elsewhere as a text file of the program folder: CR LF, atomically.
bool saveTextAtomically(const QString &path, const QByteArray &text);
