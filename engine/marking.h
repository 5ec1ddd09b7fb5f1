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

// Loads the learner record whose score lines are about to change. A missing record, or one
// without its three score lines, stops the change with a message naming the record, before
// anything is written.
void loadScoreRecord(TextList &record, const QString &path);
