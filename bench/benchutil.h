#pragma once

// Small helpers shared by the in-process benchmarks: timing, medians and the result line that
// bench/run.py reads (figure, median, floor, unit, target, "lower" or "higher" is better).

#include <QDir>
#include <QFile>
#include <QString>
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

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}
