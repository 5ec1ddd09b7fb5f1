#pragma once

#include "readiness/knowledgemodel.h"

#include <QList>

class RandomSource;

// The questions of one Practise now round, chosen to raise the chance of passing the most.
//
// Each section gets a share of the round by what practising it could add to the chance of
// passing: how much the paper's chance moves when the section's questions get a little better
// (so the section that holds the learner back gets most), times how much its questions can still
// be learnt. Within a section, never-seen questions come in proportion to their share of the
// section (at half of it), drawn at random; the rest are the questions whose time has come again
// (one answered wrong after an hour, not twice in one sitting; one answered right after one day,
// then after 2, 4, 8 ... days for each further right answer in a row), those a practice is
// expected to raise the most a few days on first: the weak ones, and among them the ones that a
// right answer would make remembered longer. Questions whose time has not come
// fill up only when nothing else is left. The same model and the same random source give the same
// round.
constexpr int kPractiseRound = 20;

// Question numbers, in the order to ask them.
QList<int> choosePractice(const KnowledgeModel &model, RandomSource &random,
                          int count = kPractiseRound);

// When a question answered before is due again (an AnswerRecord time).
qint64 dueTime(const QuestionState &state);
