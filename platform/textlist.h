#pragma once

#include "platform/atomicsave.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The encodings a text list file can be in. Ansi is Windows-1252 without a mark.
enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// A whole text file held as a list of lines, counted from 0.
//
// Reading: lines end at CR LF, CR or LF; a final line break adds no line; a UTF-8 or UTF-16
// byte-order mark selects that encoding, anything else is Windows-1252. Writing: every line ends
// in CR LF, in the encoding last loaded (with its mark); a list never loaded writes Windows-1252
// without a mark, unless it holds a character Windows-1252 cannot hold or begins with the bytes of
// a mark, in which case it writes UTF-8 with a mark so nothing is lost. Saves are atomic.
class TextList
{
public:
    TextList() = default;
    explicit TextList(const QStringList &lines) : mLines(lines) {}

    // Throws FileError naming the file when it cannot be read.
    void loadFromFile(const QString &path);
    // Throws FileError naming the file when it cannot be written; the old file then stays whole.
    void saveToFile(const QString &path) const;

    int count() const { return int(mLines.size()); }
    bool isEmpty() const { return mLines.isEmpty(); }
    // Line i; throws FileError naming the file last loaded when there is no such line.
    const QString &at(int i) const;
    // Line i, or an empty text when there is no such line.
    QString value(int i) const { return i >= 0 && i < count() ? mLines.at(i) : QString(); }
    // Replaces line i; throws when there is no such line.
    void set(int i, const QString &line);
    void add(const QString &line) { mLines.append(line); }
    void clear() { mLines.clear(); }
    const QStringList &lines() const { return mLines; }
    void setLines(const QStringList &lines) { mLines = lines; }

    TextEncoding encoding() const { return mEncoding; }
    bool wasLoaded() const { return mLoaded; }
    const QString &fileName() const { return mFileName; }

    static QStringList decode(const QByteArray &bytes, TextEncoding *encoding = nullptr);
    // Encodes lines for saving; Ansi falls back to UTF-8 with a mark when a character does not fit.
    static QByteArray encode(const QStringList &lines, TextEncoding encoding);

private:
    QStringList mLines;
    TextEncoding mEncoding = TextEncoding::Ansi;
    bool mLoaded = false;
    QString mFileName;
};

// Windows-1252 both ways, by table: every byte maps to one character and back, so any 8-bit file
// survives a load and save unchanged (the five bytes without a glyph map to the C1 controls).
QString fromWindows1252(const QByteArray &bytes);
// Returns false when a character has no Windows-1252 byte.
bool toWindows1252(const QString &text, QByteArray *out);

// Reads a whole file's bytes; throws FileError naming the file.
QByteArray readWholeFile(const QString &path);
