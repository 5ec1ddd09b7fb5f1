#pragma once

#include <QtGlobal>

#include <random>

// A small seedable source of random numbers. The same seed gives the same numbers on every
// platform (the reduction to a range is our own, not the library's distribution), so a test can
// fix a paper by its seed.
class RandomSource
{
public:
    explicit RandomSource(quint64 seed) : mEngine(seed) {}
    // Seeded from the system's random device, for a learner's paper.
    static RandomSource unpredictable();

    // A whole number in [0, n); n must be positive.
    int bounded(int n);

private:
    std::mt19937_64 mEngine;
};
