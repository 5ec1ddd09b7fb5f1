#pragma once

#include <QString>

#include <array>
#include <vector>

// The chance that a section of a paper is passed: k questions drawn without replacement, every
// k-subset of the pool equally likely, each question answered right with its own probability,
// independently; the section passes with at least passMark right. Exact.
//
// Taking the pool's questions one by one, question i is in the paper with probability
// slotsLeft / questionsLeft, which draws every k-subset with the same chance; the distribution of
// (slots filled, right so far) is carried along, O(N * k * k). A pool smaller than k cannot make
// a paper and gives 0.
double sectionPassChance(const std::vector<double> &probabilities, int k, int passMark);

// The chance of passing a paper in each section (in the order of mockSections()) and overall:
// the sections are drawn apart, so the paper's chance is their product.
struct PassChance
{
    std::array<double, 3> sections{0, 0, 0};
    double overall = 0;
};

// pools[s]: the probabilities of the course's questions of section s.
PassChance paperPassChance(const std::array<std::vector<double>, 3> &pools);

// Below this many answers to the course's questions the estimate says too little to be shown.
constexpr int kMinimumAnswersForEstimate = 40;

// "Chance of passing today: 64 % — rules 81 %, signs 92 %, controls 86 %", or, with too little
// evidence, "answer at least 40 questions for an estimate".
QString chanceMenuLine(const PassChance &chance, bool enoughEvidence);
// A probability as a whole percentage, "64 %".
QString percentText(double p);
