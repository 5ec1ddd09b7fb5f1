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

// How far ahead a practice is weighed: what it still adds to a question's chance this many days
// on, after the forgetting in between. Simulated learners got to a 0.9 chance sooner with the
// question that keeps the most after three days first than with the weakest first.
constexpr double kHorizonDays = 3.0;

// Never-seen questions take at least this part of their share of a section's places. The value
// of a never-seen question is a guess from its topic, so most of them come in by that value; a
// quarter of their share keeps new questions coming into every round. At half the share,
// simulated learners took a few more answers to a 0.9 chance.
constexpr double kFreshShare = 0.25;

struct Candidate {
    int index;
    bool ready;   // never seen, or its time has come again
    double value; // what practising it now adds to the chance of passing a few days on
};

// Never-seen questions take at least kFreshShare of their share of a section's places in the
// round: where the round has fewer, the section's most valued never-seen ones come in for its least
// valued ones seen before. ranked: every question, most valued first; round: its head.
void keepFreshShare(const KnowledgeModel &model, const std::vector<Candidate> &ranked,
                    std::vector<Candidate> &round)
{
    const CourseBank &bank = model.bank();
    const auto sectionOf = [&](const Candidate &c) { return bank.questions().at(c.index).section; };
    const auto unseen = [&](const Candidate &c) {
        return model.questions()[size_t(c.index)].answers == 0;
    };
    for (int s = 0; s < 3; ++s) {
        const QList<int> &section = bank.section(s);
        if (section.isEmpty())
            continue;
        int places = 0, fresh = 0, neverSeen = 0;
        for (const Candidate &c : round) {
            if (sectionOf(c) == s) {
                ++places;
                fresh += unseen(c) ? 1 : 0;
            }
        }
        for (int i : section)
            neverSeen += model.questions()[size_t(i)].answers == 0 ? 1 : 0;
        const long want =
            std::lround(places * kFreshShare * double(neverSeen) / double(section.size()));
        size_t next = round.size();
        for (; fresh < want; ++fresh) {
            while (next < ranked.size() && !(sectionOf(ranked[next]) == s && unseen(ranked[next])))
                ++next;
            auto least = std::find_if(round.rbegin(), round.rend(), [&](const Candidate &c) {
                return sectionOf(c) == s && !unseen(c);
            });
            if (next >= ranked.size() || least == round.rend())
                break;
            *least = ranked[next++];
        }
    }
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

    // What a small step in one question of a section adds to the paper's chance: the section that
    // holds the learner back counts most.
    std::array<double, 3> worth{};
    for (size_t s = 0; s < 3; ++s) {
        if (pools[s].empty())
            continue;
        std::vector<double> nudged = pools[s];
        for (double &p : nudged)
            p = std::min(1.0, p + kNudge);
        const double section = sectionPassChance(nudged, sections[s].count, sections[s].passMark);
        double others = 1.0;
        for (size_t o = 0; o < 3; ++o)
            others *= o == s ? 1.0 : now.sections[o];
        worth[s] = std::max(0.0, others * (section - now.sections[s]) /
                                     (kNudge * double(pools[s].size())));
    }

    std::vector<Candidate> candidates;
    candidates.reserve(size_t(bank.count()));
    for (int i = 0; i < bank.count(); ++i) {
        const QuestionState &st = model.questions()[size_t(i)];
        const int s = bank.questions().at(i).section;
        candidates.push_back({i, st.answers == 0 || dueTime(st) <= model.now(),
                              worth[size_t(s)] * model.practiceGain(i, kHorizonDays)});
    }
    // Equal values go by a draw.
    for (size_t i = 0; i < candidates.size(); ++i)
        std::swap(candidates[i],
                  candidates[i + size_t(random.bounded(int(candidates.size() - i)))]);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) {
                         return a.ready != b.ready ? a.ready : a.value > b.value;
                     });

    const size_t take = std::min(size_t(std::max(count, 0)), candidates.size());
    std::vector<Candidate> round(candidates.begin(), candidates.begin() + ptrdiff_t(take));
    keepFreshShare(model, candidates, round);

    QList<int> chosen;
    for (const Candidate &c : round)
        chosen.append(bank.questions().at(c.index).number);
    // Asked mixed, so a round does not read as blocks of one section.
    for (int i = 0; i < chosen.size(); ++i)
        chosen.swapItemsAt(i, i + random.bounded(int(chosen.size()) - i));
    return chosen;
}
