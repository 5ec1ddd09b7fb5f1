/*
 * Turns the chance of a right answer to each question into the chance of passing a paper, and
 * words it for the menu. Each section's chance comes from its pool, question count and pass mark,
 * and their product is the overall chance. The text functions only round and format.
 */
#include "readiness/passchance.h"

#include "practice/mockpaper.h"

#include <algorithm>
#include <cmath>

double sectionPassChance(const std::vector<double> &probabilities, int k, int passMark)
{
    const int n = int(probabilities.size());
    // With no question to ask, the number right is 0, which passes only when none is required.
    if (k <= 0)
        return passMark <= 0 ? 1.0 : 0.0;
    if (n < k)
        return 0.0;
    // dist[m * (k + 1) + r]: probability that m slots are filled with r right so far.
    const int w = k + 1;
    std::vector<double> dist(size_t(w * w), 0.0);
    dist[0] = 1.0;
    for (int i = 0; i < n; ++i) {
        const double p = std::clamp(probabilities[size_t(i)], 0.0, 1.0);
        const int left = n - i;
        // Filling from the top down lets one array hold both steps.
        const int mHigh = std::min(i, k - 1);
        // With fewer slots filled than this, the questions left could not fill the paper, so lower
        // rows hold nothing. The bound also keeps take at most 1: for 3 questions and k = 2, the
        // last has left = 1, m = 1 and take = 1.
        const int mLow = std::max(0, k - left);
        for (int m = mHigh; m >= mLow; --m) {
            const double take = double(k - m) / double(left);
            double *row = &dist[size_t(m * w)];
            double *next = &dist[size_t((m + 1) * w)];
            for (int r = m; r >= 0; --r) {
                const double v = row[r];
                if (v == 0.0)
                    continue;
                const double t = v * take;
                next[r + 1] += t * p;
                next[r] += t * (1.0 - p);
                row[r] = v - t;
            }
        }
    }
    // After the last question all the probability is in row k; a pass mark above k leaves the sum
    // at 0.
    double pass = 0.0;
    for (int r = std::max(0, passMark); r <= k; ++r)
        pass += dist[size_t(k * w + r)];
    return std::clamp(pass, 0.0, 1.0);
}

PassChance paperPassChance(const std::array<std::vector<double>, 3> &pools)
{
    PassChance chance;
    chance.overall = 1.0;
    const auto &sections = mockSections();
    for (size_t s = 0; s < sections.size(); ++s) {
        chance.sections[s] = sectionPassChance(pools[s], sections[s].count, sections[s].passMark);
        chance.overall *= chance.sections[s];
    }
    return chance;
}

QString percentText(double p)
{
    // Rounded to the nearest whole, so 0.996 shows as 100 %.
    return QStringLiteral("%1 %").arg(int(std::lround(std::clamp(p, 0.0, 1.0) * 100)));
}

QString chanceMenuLine(const PassChance &c, bool enoughEvidence)
{
    if (!enoughEvidence)
        return QStringLiteral("answer at least %1 questions for an estimate")
            .arg(kMinimumAnswersForEstimate);
    return QStringLiteral("Chance of passing today: %1 — rules %2, signs %3, controls %4")
        .arg(percentText(c.overall), percentText(c.sections[0]), percentText(c.sections[1]),
             percentText(c.sections[2]));
}
