#pragma once

#include <QObject>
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

// Scores the question run's answers in the learner record and reports every marked answer, so
// that other parts (My Mistakes, the answer log) learn of them without the run knowing them.
class Scorer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Test mode: moves the category's score (index into categories()) one step and writes it to
    // its line of the learner record `recordPath`, read afresh into `record`. Returns the new
    // score; a missing or short record throws before anything is written.
    int score(TextList &record, const QString &recordPath, int category, int current, bool right);
    // Sets every score line of the learner record to 0 (a short record is padded first).
    void resetScores(TextList &record, const QString &recordPath);
    // Reports one marked answer: option chosen, right or wrong, whether it was scored (test
    // mode). A wrong answer to a question whose key names an option is also answeredWrong.
    void answer(int number, int option, bool right, bool hasKey, bool tested);

signals:
    void answered(int number, int option, bool right, bool tested);
    void answeredWrong(int number);
};
