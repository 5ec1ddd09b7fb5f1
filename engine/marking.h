#pragma once

#include <QString>

class TextList;

// Items of the run-mode choice: answers are scored in test mode and shown right or wrong in
// learn mode.
constexpr int kTestMode = 0;
constexpr int kLearnMode = 1;

// A category score after one marked test answer: one up when right; one down when wrong, but a
// score of 0 (or below) stays where it is.
int markedScore(int score, bool right);

// A gauge label: the count itself followed by " %".
QString gaugeLabelText(int progress);

// Loads the learner record whose score lines are about to change. A missing record stops the
// change with a message naming the record, before anything is written. A record without its three
// score lines does too, unless pad is set: then it is filled up to its seven lines, the missing
// ones "0" (a new test starts from zero anyway).
void loadScoreRecord(TextList &record, const QString &path, bool pad = false);
