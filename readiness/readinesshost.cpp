/*
 * Turns a learner's answers into log entries and the log back into the menu's chance line. Answers
 * arrive as signals from the scorer and the practice host, get their mode here and end in
 * record(). In the other direction chanceLineOf() joins the question bank, the notes and the
 * logged answers in a KnowledgeModel. The window and the command-line report both end there: the
 * window brings the practice host's notes and clock, the report the notes file and the system
 * clock. No estimate is kept between calls, so new answers count the next time the line is worked
 * out.
 */
#include "readiness/readinesshost.h"

#include "engine/marking.h"
#include "engine/questionnotes.h"
#include "platform/errors.h"
#include "platform/textfader.h"
#include "platform/widgets.h"
#include "practice/mockpaper.h"
#include "practice/practicehost.h"
#include "readiness/practisepage.h"

#include <QLabel>
#include <QStackedWidget>

namespace {

QList<AnswerRecord> readAnswers(const QString &learner)
{
    // A log that cannot be read gives no estimate; it must not keep the learner off the menu.
    try {
        return AnswerLog::read(learner).records;
    } catch (const FileError &) {
        return {};
    }
}

QString chanceLineOf(const QString &learner, const QString &course, const QuestionNotes &notes,
                     qint64 now)
{
    // Leaves before the bank is scanned or the log opened, so an empty name never reaches either.
    if (course.isEmpty() || learner.isEmpty())
        return QString();
    const KnowledgeModel model(CourseBank::build(scanQuestionBank(), notes, course),
                               readAnswers(learner), now);
    return chanceMenuLine(model.passChance(), model.enoughEvidence());
}

} // namespace

QString readinessReportLine(const QString &learner, const QString &course)
{
    QuestionNotes notes;
    try {
        // If this throws, notes stays as it was constructed and the report still goes on with the
        // bank and the log.
        notes = QuestionNotes::load(QuestionNotes::fileName());
    } catch (const FileError &) {
    }
    return chanceLineOf(learner, course, notes,
                        AnswerRecord::stamp(QDateTime::currentDateTime()));
}

ReadinessHost::ReadinessHost(PracticeHost *practice, Scorer *scorer, QObject *parent)
    : QObject(parent), mPractice(practice)
{
    QWidget *menu = practice->context().menuPage();
    mEntry = practice->addMenuEntry(QStringLiteral("PractiseNowEntry"),
                                    QStringLiteral("Practise now"), {72, 648, 176, 34});
    connect(mEntry, &TextFader::clicked, this, guarded([this] { practisePage()->open(); }));
    mMenuLine = makeLabel(menu, QStringLiteral("ReadinessLine"), QString(), {260, 644, 390, 44});
    mMenuLine->setFont(winFont(QStringLiteral("Arial"), 15, true));
    mMenuLine->setStyleSheet(QStringLiteral("color: white;"));
    mMenuLine->setWordWrap(true);
    mMenuLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The scorer's last flag separates test from learn. Mock and My Mistakes answers come by their
    // own signals below, so their modes are fixed there.
    connect(scorer, &Scorer::answered, this, [this](int n, int option, bool right, bool tested) {
        record(tested ? AnswerMode::Test : AnswerMode::Learn, n, option, right);
    });
    connect(practice, &PracticeHost::mockAnswered, this,
            [this](int n, int option, bool right) { record(AnswerMode::Mock, n, option, right); });
    connect(practice, &PracticeHost::mistakesAnswered, this, [this](int n, int option, bool right) {
        record(AnswerMode::Mistakes, n, option, right);
    });
    // Queued: the handler that shows the menu finishes first (sign-in sets the course and writes
    // the learner's files after showing it).
    connect(
        practice->context().pageControl(), &QStackedWidget::currentChanged, this,
        [this, menu] {
            // The page can change again before the queued call runs, so the page showing now is
            // asked for instead of using the signal's index.
            if (mPractice->isShown(menu))
                runGuarded([this] { refreshMenuLine(); });
        },
        Qt::QueuedConnection);
    practice->setReadinessText(
        [this](const QString &learner, const QString &course) { return chanceLine(learner, course); });
}

PractisePage *ReadinessHost::practisePage()
{
    if (!mPage)
        mPage = new PractisePage(this);
    return mPage;
}

CourseBank ReadinessHost::courseBank(const QString &course) const
{
    return CourseBank::build(scanQuestionBank(), mPractice->notes(), course);
}

QList<AnswerRecord> ReadinessHost::answers(const QString &learner) const
{
    return readAnswers(learner);
}

qint64 ReadinessHost::now() const
{
    return AnswerRecord::stamp(mPractice->clock().now());
}

QString ReadinessHost::chanceLine(const QString &learner, const QString &course) const
{
    return chanceLineOf(learner, course, mPractice->notes(), now());
}

void ReadinessHost::refreshMenuLine()
{
    // Signed out, the line is cleared, so the last learner's chance does not stay on the menu.
    mMenuLine->setText(mPractice->signedIn()
                           ? chanceLine(mPractice->learner(), mPractice->course())
                           : QString());
}

void ReadinessHost::record(AnswerMode mode, int question, int option, bool right)
{
    // The log belongs to a learner, so an answer given while nobody is signed in is dropped.
    if (!mPractice->signedIn())
        return;
    try {
        // Made for each answer: the practice clock can be swapped while the window runs.
        AnswerLog(mPractice->clock())
            .append(mPractice->learner(), AnswerRecord::make(question, option, right, mode));
    } catch (const FileError &e) {
        // The flag lasts as long as this host: neither a later successful write nor another
        // learner signing in resets it.
        if (mLogFailureSaid)
            return;
        mLogFailureSaid = true;
        queueErrorMessage(QStringLiteral("Your answers cannot be kept for \"How ready am I?\": "
                                         "%1. You can go on answering; this is said only once.")
                              .arg(e.message()));
    }
}
