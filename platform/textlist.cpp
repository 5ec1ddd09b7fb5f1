/*
 * Turns the bytes of a text file into lines and back. Loading picks the encoding from the leading
 * mark, decodes, splits at line breaks and remembers the encoding; saving joins the lines with CR
 * LF and encodes them the same way. Both Windows-1252 conversions use one table, which makes them
 * inverses. Failed reads and line numbers outside the list throw FileError.
 */
#include "platform/textlist.h"

#include "platform/errors.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>
#include <cstring>


namespace {

// Characters of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool startsWith(const QByteArray &bytes, const char *mark, int n)
{
    // The size is tested first, so memcmp does not read past a short or empty array.
    return bytes.size() >= n && memcmp(bytes.constData(), mark, size_t(n)) == 0;
}

bool startsWithMark(const QByteArray &bytes)
{
    return startsWith(bytes, "\xEF\xBB\xBF", 3) || startsWith(bytes, "\xFF\xFE", 2) ||
           startsWith(bytes, "\xFE\xFF", 2);
}

// A lone surrogate is no character: it becomes U+FFFD, so every list holds valid text and saves
// the same way in any encoding.
void replaceLoneSurrogates(QString &text)
{
    QChar *p = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A valid pair is stepped over whole, or its low half would be taken for a lone one: D83D
        // DE00 stays, while D83D 0041 becomes FFFD 0041.
        if (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) {
            ++i;
        } else if (p[i].isSurrogate()) {
            p[i] = QChar::ReplacementCharacter;
        }
    }
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = p[i].unicode();
        if (ch == u'\r' || ch == u'\n') {
            lines.append(QString(p + start, i - start));
            // CR LF is one break: without this skip, "a\r\nb" would give an empty line between a
            // and b.
            if (ch == u'\r' && i + 1 < n && p[i + 1].unicode() == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Text after the last break is a line too. For "a\n" start equals n, so one line results;
    // "a\n\n" gives "a" and an empty line.
    if (start < n)
        lines.append(QString(p + start, n - start));
    return lines;
}

} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes.at(i));
        // Byte 0x80 takes entry 0, U+20AC; byte 0xE9 is outside the table's range and becomes
        // U+00E9 directly.
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

// Writes one byte per UTF-16 unit. On false, out already has its full size but is only partly
// filled, so callers must discard it.
bool toWindows1252(const QString &text, QByteArray *out)
{
    out->resize(text.size());
    char *dst = out->data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
            dst[i] = char(ch);
            continue;
        }
        int found = -1;
        // The position in the table gives the byte: U+2019 is entry 18, so it becomes 0x92. U+0080
        // is not in the table and makes the conversion fail.
        for (int k = 0; k < 32; ++k) {
            if (kHighControls[k] == ch) {
                found = k;
                break;
            }
        }
        if (found < 0)
            return false;
        dst[i] = char(0x80 + found);
    }
    return true;
}

QStringList TextList::decode(const QByteArray &bytes, TextEncoding *encoding)
{
    TextEncoding enc = TextEncoding::Ansi;
    QString text;
    if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
        enc = TextEncoding::Utf8;
        // The mark is taken off once; a second one is text and stays.
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        text = dec(QByteArrayView(bytes).sliced(3));
    } else if (startsWith(bytes, "\xFF\xFE", 2)) {
        enc = TextEncoding::Utf16LE;
        QStringDecoder dec(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInitialBom);
        text = dec(QByteArrayView(bytes).sliced(2));
        replaceLoneSurrogates(text);
    } else if (startsWith(bytes, "\xFE\xFF", 2)) {
        enc = TextEncoding::Utf16BE;
        QStringDecoder dec(QStringDecoder::Utf16BE, QStringDecoder::Flag::ConvertInitialBom);
        text = dec(QByteArrayView(bytes).sliced(2));
        replaceLoneSurrogates(text);
    } else {
        // Each byte has a character here, so unmarked input of any kind decodes without an error.
        text = fromWindows1252(bytes);
    }
    if (encoding)
        *encoding = enc;
    return splitLines(text);
}

QByteArray TextList::encode(const QStringList &lines, TextEncoding encoding)
{
    QString text;
    qsizetype total = 0;
    // Two more for the CR LF added to each line.
    for (const QString &l : lines)
        total += l.size() + 2;
    text.reserve(total);
    for (const QString &l : lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    switch (encoding) {
    case TextEncoding::Ansi: {
        QByteArray out;
        // Text that begins like a byte-order mark ("ÿþ", "þÿ", "ï»¿") would read back as marked
        // text, so it goes out marked.
        if (toWindows1252(text, &out) && !startsWithMark(out))
            return out;
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    }
    case TextEncoding::Utf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16LE: {
        // The encoder writes no mark unless asked to by a flag, so the mark is put in front by
        // hand.
        QStringEncoder enc(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
        return QByteArray("\xFF\xFE") + QByteArray(enc(text));
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder enc(QStringEncoder::Utf16BE, QStringEncoder::Flag::Stateless);
        return QByteArray("\xFE\xFF") + QByteArray(enc(text));
    }
    }
    return {};
}

void TextList::loadFromFile(const QString &path)
{
    // Read before any member changes: if this throws, the list keeps its old lines, encoding and
    // file name.
    const QByteArray bytes = readWholeFile(path);
    TextEncoding enc;
    mLines = decode(bytes, &enc);
    mEncoding = enc;
    mLoaded = true;
    mFileName = path;
}

void TextList::saveToFile(const QString &path) const
{
    // mEncoding stays as it is even when encode() falls back to UTF-8, so a later save tries
    // Windows-1252 again.
    writeWholeFile(path, encode(mLines, mEncoding));
}

const QString &TextList::at(int i) const
{
    if (i < 0 || i >= count())
        throw FileError(QStringLiteral("%1: line %2 is missing (the file has %3 lines)")
                            .arg(mFileName.isEmpty() ? QStringLiteral("list") : nativePath(mFileName))
                            .arg(i + 1)
                            .arg(count()));
    return mLines.at(i);
}

void TextList::set(int i, const QString &line)
{
    // Called for its range check, which throws before anything is changed.
    at(i);
    mLines[i] = line;
}

QByteArray readWholeFile(const QString &path)
{
    // The resolved path is opened, while the message names the path as the caller gave it.
    QFile f(resolvePath(path));
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2")
                            .arg(nativePath(path), f.errorString()));
    return f.readAll();
}

