#include "readiness/practisenow.h"

#include "practice/mockpaper.h"
#include "practice/randomsource.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr qint64 kDaySeconds = 86400;
constexpr qint64 kWrongWait =
    3600;                       // a question answered wrong is not asked again in the same sitting
constexpr double kNudge = 0.02; // how far every question of a section is moved to measure it
// Never-seen questions come at half their share of the section: a question seen before and
// practised again gains more by the next paper than a new one, whose start is only a guess from
// its topic. Simulated learners reach a given chance of passing sooner so than at the full share.
constexpr double kFreshShare = 0.5;

// What one practice of a question is expected to add to its chance: the part not yet learnt.
double learnable(double p)
{
    return 1.0 - p;
}

// How far ahead a practice is weighed: what it still adds to a question's chance this many days
// on, after the forgetting in between. Simulated learners got to a 0.9 chance a little sooner
// with the question that keeps the most after three days first than with the weakest first.
constexpr double kHorizonDays = 3.0;

// What one practice of question i now is expected to add to its chance a few days on, by the
// model's own account of learning and forgetting: answered right (with its chance) or wrong, the
// belief moves by Bayes' rule and the feedback teaches it; a right answer also makes it
// remembered longer. Without the practice the belief drifts back to the start.
double practiceGain(const KnowledgeModel &model, int i)
{
    const QuestionState &st = model.questions()[size_t(i)];
    const double p = st.p;
    const double guess = KnowledgeModel::kGuess, slip = KnowledgeModel::kSlip;
    const double span = 1.0 - slip - guess;
    const double start = std::clamp((model.startingChance(i) - guess) / span, 0.0, 1.0);
    const double known = std::clamp((p - guess) / span, 0.0, 1.0);
    const double learn = model.learnRate();
    const auto kept = [&](double k, int rights) {
        const double memory = model.memoryDays() * std::ldexp(1.0, std::min(rights, 7));
        return start + (k - start) * std::exp(-kHorizonDays / memory);
    };
    const double pr = guess + span * known;
    double right = known * (1.0 - slip) / pr;
    double wrong = known * slip / (1.0 - pr);
    right += (1.0 - right) * learn;
    wrong += (1.0 - wrong) * learn;
    const double after = pr * kept(right, st.rights + 1) + (1.0 - pr) * kept(wrong, st.rights);
    const double without = st.answers > 0 ? kept(known, st.rights) : known;
    return span * (after - without);
}

// Splits count places by weight, largest remainders first, no section above what it can give.
std::array<int, 3> allocate(int count, std::array<double, 3> weight, std::array<int, 3> capacity)
{
    std::array<int, 3> places{0, 0, 0};
    int left = count;
    while (left > 0) {
        double total = 0;
        for (size_t s = 0; s < 3; ++s)
            total += places[s] < capacity[s] ? weight[s] : 0.0;
        if (total <= 0) {
            // Nothing to weigh by: whatever is left goes where questions are left.
            for (size_t s = 0; s < 3 && left > 0; ++s) {
                const int take = std::min(left, capacity[s] - places[s]);
                places[s] += take;
                left -= take;
            }
            break;
        }
        std::array<double, 3> share{};
        int given = 0;
        for (size_t s = 0; s < 3; ++s) {
            if (places[s] >= capacity[s])
                continue;
            share[s] = left * weight[s] / total;
            const int whole = std::min(int(share[s]), capacity[s] - places[s]);
            places[s] += whole;
            given += whole;
            share[s] -= whole;
        }
        if (given == 0) {
            size_t best = 0;
            double most = -1;
            for (size_t s = 0; s < 3; ++s) {
                if (places[s] < capacity[s] && share[s] > most) {
                    most = share[s];
                    best = s;
                }
            }
            ++places[best];
            given = 1;
        }
        left -= given;
    }
    return places;
}

} // namespace

qint64 dueTime(const QuestionState &state)
{
    if (state.answers == 0)
        return state.lastTime;
    if (state.rightInARow == 0)
        return state.lastTime + kWrongWait;
    return state.lastTime + kDaySeconds * (qint64(1) << std::min(state.rightInARow - 1, 10));
}

QList<int> choosePractice(const KnowledgeModel &model, RandomSource &random, int count)
{
    const CourseBank &bank = model.bank();
    const auto &sections = mockSections();
    const auto pools = model.pools();
    const PassChance now = paperPassChance(pools);

    // What a small step in every question of a section adds to the paper's chance, per question,
    // times what the section's questions can still learn.
    std::array<double, 3> weight{};
    std::array<int, 3> capacity{};
    for (size_t s = 0; s < 3; ++s) {
        capacity[s] = int(pools[s].size());
        if (pools[s].empty())
            continue;
        std::vector<double> nudged = pools[s];
        double room = 0;
        for (double &p : nudged) {
            room += learnable(p);
            p = std::min(1.0, p + kNudge);
        }
        const double section = sectionPassChance(nudged, sections[s].count, sections[s].passMark);
        double others = 1.0;
        for (size_t o = 0; o < 3; ++o)
            others *= o == s ? 1.0 : now.sections[o];
        const double perQuestion =
            others * (section - now.sections[s]) / (kNudge * double(pools[s].size()));
        weight[s] = std::max(0.0, perQuestion) * room;
    }
    const std::array<int, 3> places = allocate(count, weight, capacity);

    QList<int> chosen;
    std::vector<double> gain(size_t(bank.count()), 0.0);
    for (size_t s = 0; s < 3; ++s) {
        if (places[s] == 0)
            continue;
        QList<int> unseen, due, waiting;
        for (int i : bank.section(int(s))) {
            const QuestionState &st = model.questions()[size_t(i)];
            if (st.answers == 0)
                unseen.append(i);
            else if (dueTime(st) <= model.now())
                due.append(i);
            else
                waiting.append(i);
        }
        // Most kept after a few days first.
        for (int i : bank.section(int(s)))
            gain[size_t(i)] = practiceGain(model, i);
        const auto mostGainFirst = [&](int a, int b) {
            const double ga = gain[size_t(a)], gb = gain[size_t(b)];
            return ga != gb ? ga > gb : a < b;
        };
        std::sort(due.begin(), due.end(), mostGainFirst);
        std::sort(waiting.begin(), waiting.end(), mostGainFirst);
        // A partial shuffle draws the never-seen ones.
        for (int i = 0; i < unseen.size(); ++i)
            unseen.swapItemsAt(i, i + random.bounded(int(unseen.size()) - i));

        // Never-seen questions in proportion to their share of the section.
        const int total = int(bank.section(int(s)).size());
        const double share = kFreshShare * double(unseen.size()) / double(total);
        int fresh = std::min<int>(int(unseen.size()), int(std::lround(places[s] * share)));
        const int fromDue = std::min<int>(places[s] - fresh, int(due.size()));
        fresh = std::min<int>(int(unseen.size()), places[s] - fromDue);
        const int fromWaiting = std::min<int>(int(waiting.size()), places[s] - fromDue - fresh);
        QList<int> picked =
            due.mid(0, fromDue) + unseen.mid(0, fresh) + waiting.mid(0, fromWaiting);
        for (int i : picked)
            chosen.append(bank.questions().at(i).number);
    }
    // Asked mixed, so a round does not read as three blocks.
    for (int i = 0; i < chosen.size(); ++i)
        chosen.swapItemsAt(i, i + random.bounded(int(chosen.size()) - i));
    return chosen;
}
