#pragma once

#include "readiness/answerlog.h"
#include "readiness/knowledgemodel.h"

#include <QObject>
#include <QString>

class PracticeHost;
class PractisePage;
class QLabel;
class Scorer;
class TextFader;

// What a learner meets of "How ready am I?" on the trainer's window: every answer given on the
// question page, the mock paper, My Mistakes and Practise now goes into the learner's answer log;
// the menu page shows the chance of passing under the progress chart, worked out afresh each time
// the menu is shown; and the "Practise now" entry opens its page. It sees the window only through
// the practice host.
class ReadinessHost : public QObject
{
    Q_OBJECT
public:
    ReadinessHost(PracticeHost *practice, Scorer *scorer, QObject *parent);

    PracticeHost *practice() const { return mPractice; }
    // Made with its page on first use.
    PractisePage *practisePage();
    TextFader *practiseEntry() const { return mEntry; }
    QLabel *menuLine() const { return mMenuLine; }

    // The course's questions as a paper draws them, from the bank and the notes as they are now.
    CourseBank courseBank(const QString &course) const;
    // The signed-in learner's answers (a log that cannot be read is no answers) and the model of
    // them, now by the practice clock.
    QList<AnswerRecord> answers(const QString &learner) const;
    qint64 now() const;
    // The menu's line for a learner and course: the chance of passing today, or that more answers
    // are needed. Empty without a course.
    QString chanceLine(const QString &learner, const QString &course) const;

    // Adds one answer of the signed-in learner to the log. A log that cannot be written never
    // stops the answer: the first failure is said once, the others pass quietly.
    void record(AnswerMode mode, int question, int option, bool right);

public slots:
    // Works the menu's line out again (when the menu is shown).
    void refreshMenuLine();

private:
    PracticeHost *mPractice;
    PractisePage *mPage = nullptr;
    TextFader *mEntry = nullptr;
    QLabel *mMenuLine = nullptr;
    bool mLogFailureSaid = false;
};

// The menu's line for a learner of the program folder now, from its files alone (the progress
// report made on the command line, where no window runs).
QString readinessReportLine(const QString &learner, const QString &course);
