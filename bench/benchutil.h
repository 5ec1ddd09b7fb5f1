#pragma once

// Small helpers shared by the in-process benchmarks: timing, medians and the result line that
// bench/run.py reads (figure, median, floor, unit, target, "lower" or "higher" is better).

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

inline double elapsedMs(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double medianMs(int repeat, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i)
        times.push_back(elapsedMs(work));
    return median(times);
}

inline void report(const char *figure, double value, double floor, const char *unit,
                   double target, bool higherIsBetter = false)
{
    std::printf("%s\t%.4f\t%.4f\t%s\t%.2f\t%s\n", figure, value, floor, unit, target,
                higherIsBetter ? "higher" : "lower");
    std::fflush(stdout);
}

// Copies every file below `from` to the same place below `to`.
inline void copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// The lines of question file number i: an eleven-line question, every other one without a picture.
inline QStringList benchQuestionLines(int i)
{
    return {QStringLiteral("Question %1: what does the sign mean?").arg(i),
            QStringLiteral("A. One"),
            QStringLiteral("B. Two"),
            QStringLiteral("C. Three"),
            QStringLiteral("1. A"),
            QStringLiteral("2. B"),
            QStringLiteral("3. A and B"),
            QStringLiteral("4. All"),
            QStringLiteral("b1"),
            QString::number(1 + i % 3),
            i % 2 ? QStringLiteral("0") : QStringLiteral("55")};
}
