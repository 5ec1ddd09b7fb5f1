#include "readiness/answerlog.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textlist.h"
#include "practice/practiceclock.h"

#include <QFile>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace
{

constexpr qint64 kDay = 86400;

const std::array<const char *, 5> kModeNames{"learn", "test", "mock", "mistakes", "practise"};
const std::array<size_t, 5> kModeLengths{5, 4, 4, 8, 8};

// A learner name that stays a plain file name in doc: no folder steps, no characters that file
// systems refuse. The sign-in takes no other names; this keeps the log inside doc whoever calls.
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar ch : name) {
        if (ch.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(ch))
            return false;
    }
    return true;
}

// Reads n decimal digits at p; -1 when one is not a digit.
int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned d = unsigned(p[i]) - unsigned('0');
        if (d > 9)
            return -1;
        v = v * 10 + int(d);
    }
    return v;
}

// A whole number of 1 to 9 digits filling [p, end); -1 otherwise.
int number(const char *p, const char *end)
{
    if (p == end || end - p > 9)
        return -1;
    return digits(p, int(end - p));
}

// One line of the log; false when it is not an answer.
// The day of the line before, so that a log's many lines of one day convert their date once.
struct DayCache
{
    char text[10] = {};
    qint64 julian = -1;
};

bool parseLine(const char *p, const char *end, AnswerRecord *out, DayCache *cache)
{
    // "yyyy-MM-dd HH:mm:ss" and a tab.
    if (end - p < 20 || p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' ||
        p[16] != ':' || p[19] != '\t')
        return false;
    const int h = digits(p + 11, 2), mi = digits(p + 14, 2), s = digits(p + 17, 2);
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    if (cache->julian < 0 || !std::equal(p, p + 10, cache->text)) {
        const int y = digits(p, 4), mo = digits(p + 5, 2), d = digits(p + 8, 2);
        if (y < 0 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d))
            return false;
        std::memcpy(cache->text, p, 10);
        cache->julian = QDate(y, mo, d).toJulianDay();
    }
    // question, option, right, then the mode to the end of the line.
    std::array<const char *, 4> field{};
    std::array<const char *, 4> fieldEnd{};
    const char *q = p + 20;
    for (size_t i = 0; i < 3; ++i) {
        field[i] = q;
        while (q != end && *q != '\t')
            ++q;
        if (q == end)
            return false;
        fieldEnd[i] = q++;
    }
    field[3] = q;
    fieldEnd[3] = end;
    for (const char *c = q; c != end; ++c) {
        if (*c == '\t')
            return false;
    }
    const int question = number(field[0], fieldEnd[0]);
    const int option = number(field[1], fieldEnd[1]);
    const int right = number(field[2], fieldEnd[2]);
    if (question < 1 || option < 1 || option > 4 || right < 0 || right > 1 ||
        fieldEnd[2] - field[2] != 1)
        return false;
    const size_t modeLength = size_t(fieldEnd[3] - field[3]);
    int m = -1;
    for (size_t i = 0; i < kModeNames.size() && m < 0; ++i) {
        if (kModeLengths[i] == modeLength && *field[3] == *kModeNames[i] &&
            std::equal(field[3], fieldEnd[3], kModeNames[i]))
            m = int(i);
    }
    if (m < 0)
        return false;
    out->time = cache->julian * kDay + h * 3600 + mi * 60 + s;
    out->question = question;
    out->option = option;
    out->right = right == 1;
    out->mode = AnswerMode(m);
    return true;
}

void parseLines(const char *p, const char *end, AnswerLogContents *out)
{
    DayCache cache;
    const char *lf = nullptr; // the next LF at or after p, or end; found again once passed
    while (p < end) {
        // The line ends at the first CR or LF.
        if (lf == nullptr || lf < p) {
            lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            if (!lf)
                lf = end;
        }
        const char *e = lf;
        if (const void *cr = std::memchr(p, '\r', size_t(lf - p)))
            e = static_cast<const char *>(cr);
        AnswerRecord r;
        if (parseLine(p, e, &r, &cache))
            out->records.append(r);
        else if (e != p) // a blank line is nobody's answer, and no damage either
            ++out->damagedLines;
        if (e != end && *e == '\r' && e + 1 != end && e[1] == '\n')
            ++e;
        p = e + 1;
    }
}

} // namespace

QString answerModeName(AnswerMode mode)
{
    return QString::fromLatin1(kModeNames[size_t(mode)]);
}

bool answerModeFromName(const QString &name, AnswerMode *mode)
{
    for (size_t i = 0; i < kModeNames.size(); ++i) {
        if (name == QLatin1String(kModeNames[i])) {
            *mode = AnswerMode(i);
            return true;
        }
    }
    return false;
}

AnswerRecord AnswerRecord::make(int question, int option, bool right, AnswerMode mode,
                                qint64 time)
{
    AnswerRecord r;
    r.time = time;
    r.question = question;
    r.option = option;
    r.right = right;
    r.mode = mode;
    return r;
}

qint64 AnswerRecord::stamp(const QDateTime &when)
{
    return when.date().toJulianDay() * kDay + when.time().msecsSinceStartOfDay() / 1000;
}

QDateTime AnswerRecord::when() const
{
    return QDateTime(QDate::fromJulianDay(time / kDay),
                     QTime::fromMSecsSinceStartOfDay(int(time % kDay) * 1000));
}

QString AnswerLog::path(const QString &learnerName)
{
    return QStringLiteral("doc\\") + learnerName + QStringLiteral(".ans");
}

QString AnswerLog::formatLine(const AnswerRecord &r)
{
    return QStringLiteral("%1\t%2\t%3\t%4\t%5")
        .arg(r.when().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .arg(r.question)
        .arg(r.option)
        .arg(r.right ? 1 : 0)
        .arg(answerModeName(r.mode));
}

void AnswerLog::append(const QString &learnerName, AnswerRecord record) const
{
    const QString logical = path(learnerName);
    if (!isPlainFileName(learnerName))
        throw FileError(QStringLiteral("%1: not a learner's file name").arg(logical));
    if (record.time == 0)
        record.time = AnswerRecord::stamp(mClock.now());
    const QString file = resolvePath(logical);
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        throw FileError(QStringLiteral("%1: %2").arg(nativePath(file), f.errorString()));

    // The line goes out in the file's own encoding: a marked UTF-16 file stays UTF-16. Every
    // field is ASCII, so Windows-1252 and UTF-8 give the same bytes.
    const qint64 size = f.size();
    QByteArray head = size > 0 && f.seek(0) ? f.read(2) : QByteArray();
    const bool le = head == QByteArray("\xFF\xFE", 2), be = head == QByteArray("\xFE\xFF", 2);
    QString text = formatLine(record) + QLatin1String("\r\n");
    if (size > 0) {
        // A line cut short by a crash is ended first, so the new answer stands on a line of its
        // own and only the broken one is lost.
        const int unit = le || be ? 2 : 1;
        f.seek(size - unit);
        const QByteArray last = f.read(unit);
        const bool endsLine = le   ? last == QByteArray("\n\0", 2) || last == QByteArray("\r\0", 2)
                              : be ? last == QByteArray("\0\n", 2) || last == QByteArray("\0\r", 2)
                                   : last == "\n" || last == "\r";
        const bool onlyMark = (le || be) && size == 2;
        if (!endsLine && !onlyMark)
            text.prepend(QLatin1String("\r\n"));
    }
    QByteArray bytes;
    if (le || be) {
        QStringEncoder enc(le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                           QStringEncoder::Flag::Stateless);
        bytes = enc(text);
    } else {
        bytes = text.toLatin1();
    }
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw FileError(QStringLiteral("%1: %2").arg(nativePath(file), f.errorString()));
}

AnswerLogContents AnswerLog::read(const QString &learnerName)
{
    if (!isPlainFileName(learnerName))
        return {};
    return readFile(path(learnerName));
}

AnswerLogContents AnswerLog::readFile(const QString &path)
{
    if (!fileExists(path))
        return {};
    return parse(readWholeFile(resolvePath(path)));
}

AnswerLogContents AnswerLog::parse(const QByteArray &bytes)
{
    AnswerLogContents out;
    const bool utf16 =
        bytes.startsWith(QByteArray("\xFF\xFE", 2)) || bytes.startsWith(QByteArray("\xFE\xFF", 2));
    if (utf16) {
        DayCache cache;
        for (const QString &line : TextList::decode(bytes)) {
            const QByteArray latin = line.toLatin1();
            AnswerRecord r;
            if (parseLine(latin.constData(), latin.constData() + latin.size(), &r, &cache))
                out.records.append(r);
            else if (!line.isEmpty())
                ++out.damagedLines;
        }
        return out;
    }
    // Windows-1252 or UTF-8: an answer line is ASCII in both, so the bytes are read as they are.
    const int skip = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    out.records.reserve(bytes.size() / 32);
    parseLines(bytes.constData() + skip, bytes.constData() + bytes.size(), &out);
    return out;
}
