#include "tests/readiness/learnersim.h"

#include <gtest/gtest.h>

#include <cstdio>

// Simulated learners whose true knowledge is known: the predicted chance of passing is compared
// with the true one along their way, and the answers it takes each way to a true chance of 0.9
// (looked at every sim::kLookEvery answers). 40 learners (each both ways, about 3,600 points)
// keep the test within a minute in the sanitizer build; bench_readiness runs the same with 1,000.
// TARVIK_SIM_LEARNERS=N runs more.
TEST(Calibration, PredictedChanceFollowsTheTruthAndPractiseNowGetsThereSooner)
{
    const int learners = qEnvironmentVariableIntValue("TARVIK_SIM_LEARNERS") > 0
                             ? qEnvironmentVariableIntValue("TARVIK_SIM_LEARNERS")
                             : 40;
    const sim::Summary s = sim::simulate(learners, 20261215);
    std::printf("learners %d, points %d, MAE %.4f (naive %.4f)\n", s.learners, s.points, s.mae,
                s.naiveMae);
    for (size_t b = 0; b < s.bins.size(); ++b)
        std::printf("  %3zu-%3zu %%: %5d points, predicted %.3f, true %.3f\n", b * 10, b * 10 + 10,
                    s.bins[b].count, s.bins[b].predicted, s.bins[b].truth);
    std::printf("answers to a true chance of 0.9: in order %.0f (%d never), Practise now %.0f "
                "(%d never); looked at once a day %.0f and %.0f\n",
                s.medianInOrder, s.unreachedInOrder, s.medianPractise, s.unreachedPractise,
                s.medianInOrderDaily, s.medianPractiseDaily);
    EXPECT_LE(s.mae, 0.08);
    EXPECT_LT(s.mae, s.naiveMae);
    EXPECT_LE(s.medianPractise, 0.7 * s.medianInOrder);
}
