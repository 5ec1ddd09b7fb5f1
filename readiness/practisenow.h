#pragma once

#include "readiness/knowledgemodel.h"

#include <QList>

class RandomSource;

// The questions of one Practise now round, chosen to raise the chance of passing the most.
//
// Every question of the course is weighed by what one practice of it now is expected to add to
// the chance of passing a few days on: how much the paper's chance moves when one question of its
// section gets a little better (so the section that holds the learner back counts most), times
// what the answer adds to the question's own chance by then, by its practice trace (the weak ones
// gain most, and among them those a right answer would make remembered longer). The round takes
// the questions of most worth among those never seen and those whose time has come again (one
// answered wrong after an hour, not twice in one sitting; one answered right after one day, then
// after 2, 4, 8 ... days for each further right answer in a row). Never-seen questions come in by
// the same measure, and at least at a quarter of their share of each section's places in the
// round; questions whose time has not come fill up only when nothing else is left. The same model
// and the same random source give the same round.
constexpr int kPractiseRound = 20;

// Question numbers, in the order to ask them.
QList<int> choosePractice(const KnowledgeModel &model, RandomSource &random,
                          int count = kPractiseRound);

// When a question answered before is due again (an AnswerRecord time).
qint64 dueTime(const QuestionState &state);
