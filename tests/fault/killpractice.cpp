// Saves a learner's mock-test history and mistakes over and over until it is killed: each round
// appends a paper to the history and rewrites the mistakes list.
// Usage: killpractice PROGRAM_FOLDER NAME

#include "practice/mistakes.h"
#include "practice/mockhistory.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    QCoreApplication app(argc, argv);
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1])))
        return 2;
    const QString name = QString::fromLocal8Bit(argv[2]);
    MockHistory history;
    history.load(mockHistoryPath(name));
    MistakeList mistakes;
    mistakes.load(mistakesPath(name));
    std::printf("ready\n");
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        MockRecord record;
        record.when = QDateTime(QDate(2026, 12, 15), QTime(9, 0)).addSecs(round);
        record.course = QStringLiteral("lv");
        record.scores = {round % 31, 30, 8};
        record.secondsUsed = round % 3600;
        for (int n = 1; n <= 68; ++n)
            record.answers.append({n + round % 100, n % 5});
        history.append(record, mockHistoryPath(name));
        mistakes.missed(1 + round % 400);
        mistakes.save(mistakesPath(name));
    }
}
