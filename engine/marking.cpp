// Marking and scoring of answers: the score rule, the learner record's score lines and the
// scorer that reports every marked answer.

#include "engine/marking.h"

#include "engine/questionbank.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textlist.h"
#include "engine/learnerfiles.h"

namespace {

// The record's last score line (Road Signs) is line 3.
constexpr int kScoreLines = 4;

} // namespace

int markedScore(int score, bool right)
{
    if (right)
        return score + 1;
    return score > 0 ? score - 1 : score;
}

QString gaugeLabelText(int progress)
{
    return QString::number(progress) + QStringLiteral(" %");
}

void loadScoreRecord(TextList &record, const QString &path, bool pad)
{
    if (!fileExists(path))
        throw FileError(QStringLiteral("Your learner record \"%1\" is missing, so your scores "
                                       "could not be saved.")
                            .arg(nativePath(path)));
    record.clear();
    record.loadFromFile(path);
    if (pad)
        padLearnerRecord(record);
    if (record.count() < kScoreLines)
        throw FileError(QStringLiteral("Your learner record \"%1\" is incomplete (%2 of its 7 "
                                       "lines), so your scores could not be saved.")
                            .arg(nativePath(path))
                            .arg(record.count()));
}


int Scorer::score(TextList &record, const QString &recordPath, int category, int current,
                  bool right)
{
    const int next = markedScore(current, right);
    // Read afresh: the record is the one place the score lives, nothing is cached between answers.
    loadScoreRecord(record, recordPath);
    record.set(categories()[size_t(category)].recordLine, QString::number(next));
    record.saveToFile(recordPath);
    return next;
}

void Scorer::resetScores(TextList &record, const QString &recordPath)
{
    loadScoreRecord(record, recordPath, true);
    for (const CategoryInfo &info : categories())
        record.set(info.recordLine, QStringLiteral("0"));
    record.saveToFile(recordPath);
}

void Scorer::answer(int number, int option, bool right, bool hasKey, bool tested)
{
    emit answered(number, option, right, tested);
    if (!right && hasKey)
        emit answeredWrong(number);
}
