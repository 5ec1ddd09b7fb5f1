/*
 * Runs a practice round on one page, from choosing the questions to showing how the answers moved
 * the chance of passing. Opening a round keeps the learner, the course's questions and the answers
 * logged so far; each answer is then both logged and kept in a list of the round's own. The end of
 * the round builds one model without that list and one with it, and shows both results. The same
 * widgets serve every round, so opening one has to undo what the end of the last one hid or
 * showed.
 */
#include "readiness/practisepage.h"

#include "engine/questionview.h"
#include "platform/errors.h"
#include "platform/message.h"
#include "platform/speechpage.h"
#include "platform/widgets.h"
#include "practice/answerfeedback.h"
#include "practice/practicehost.h"
#include "readiness/practisenow.h"
#include "readiness/readinesshost.h"

#include <QLabel>

// Judged for each model apart: with 30 answers before a round and 20 in it, the first text still
// asks for 40 answers while the second gives percentages.
QString chanceFigures(const KnowledgeModel &model)
{
    if (!model.enoughEvidence())
        return QStringLiteral("answer at least %1 questions for an estimate")
            .arg(kMinimumAnswersForEstimate);
    const PassChance c = model.passChance();
    return QStringLiteral("%1 — rules %2, signs %3, controls %4")
        .arg(percentText(c.overall), percentText(c.sections[0]), percentText(c.sections[1]),
             percentText(c.sections[2]));
}

PractisePage::PractisePage(ReadinessHost *host) : QObject(host), mHost(host)
{
    // At the end of the round Read aloud reads the result instead of the question.
    const PracticeFrame f = buildPracticeFrame(
        host->practice(), this, QStringLiteral("Practise"), QStringLiteral("Practise now"),
        [this](int option) { answer(option); }, [this] { next(); }, [this] {
            ReadingParts r;
            // The result label is touched only once a round has finished, so it need not exist yet
            // when this callback is handed over. Blank lines between the paragraphs are dropped.
            if (mFinished)
                r.parts = mResultText->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            return r;
        });
    mPage = f.page;
    mPosition = f.position;
    mView = f.view;
    mFeedback = f.feedback;
    mNext = f.next;

    // The end of the round, over the question's place.
    mResult = new QFrame(mPage);
    mResult->setObjectName(QStringLiteral("PractiseResult"));
    mResult->setGeometry(24, 50, 964, 560);
    mResult->setStyleSheet(QStringLiteral("#PractiseResult { background: white; border: 2px solid "
                                          "rgb(33,53,171); border-radius: 8px; }"));
    mResultText = makeLabel(mResult, QStringLiteral("PractiseResultText"), QString(),
                            {24, 20, 916, 520});
    mResultText->setFont(winFont(QStringLiteral("Arial"), 22));
    mResultText->setWordWrap(true);
    mResultText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mResultText->setTextFormat(Qt::PlainText);
    mResultText->setAccessibleName(QStringLiteral("Result of the practice"));
    mResult->hide();
}

void PractisePage::open()
{
    PracticeHost *practice = mHost->practice();
    // Leaves before anything is changed, so an earlier round stays as it was.
    if (!practice->checkLearner())
        return;
    mLearner = practice->learner();
    mBank = mHost->courseBank(practice->course());
    // Taken before the first question, so that it holds none of this round's answers; finish()
    // relies on that for the chance before.
    mBefore = mHost->answers(mLearner);
    const KnowledgeModel model(mBank, mBefore, mHost->now());
    QList<int> chosen = choosePractice(model, practice->random());
    if (chosen.isEmpty()) {
        showMessage(QStringLiteral("There are no questions for your course to practise yet."));
        return;
    }
    mRound.start(std::move(chosen));
    // The page may still show the result of an earlier round, so its answers, flag and visible
    // widgets are all reset before the first question appears.
    mPractised.clear();
    mFinished = false;
    mResult->hide();
    mView->show();
    mFeedback->show();
    practice->showPage(mPage);
    showCurrent();
}

void PractisePage::showCurrent()
{
    mRound.show(mPosition, mView, mFeedback, mNext);
}

void PractisePage::answer(int option)
{
    // The round is asked last, so it takes an answer only while the page is shown and the round is
    // running.
    if (mFinished || !mHost->practice()->isShown(mPage) || !mRound.answer(mNext))
        return;
    const int number = mRound.number();
    const bool right =
        mFeedback->answered(mView, option, mHost->practice()->notes().explanation(number));
    mFeedback->setStanding(right ? QString()
                                 : QStringLiteral("It joins My Mistakes, to come back to."));

    // Kept beside the log because finish() needs this round's answers apart from the earlier ones.
    mPractised.append(
        AnswerRecord::make(number, option, right, AnswerMode::Practise, mHost->now()));
    mHost->record(AnswerMode::Practise, number, option, right);
    if (!right)
        mHost->practice()->answersMissed(mLearner, {number});
}

void PractisePage::next()
{
    if (!mHost->practice()->isShown(mPage))
        return;
    // Tested before the round's own state: once the result is up, Next leads to the menu.
    if (mFinished) {
        mHost->practice()->showMenu();
        return;
    }
    // A question cannot be skipped, so finish() is reached only after the last one is answered.
    if (!mRound.isAnswered())
        return;
    if (mRound.isLast()) {
        finish();
        return;
    }
    mRound.advance();
    showCurrent();
}

void PractisePage::finish()
{
    mFinished = true;
    // One moment for both models, so the two chances differ by the answers alone and not by
    // forgetting in between.
    const qint64 now = mHost->now();
    const KnowledgeModel before(mBank, mBefore, now);
    const KnowledgeModel after(mBank, mBefore + mPractised, now);
    int right = 0;
    for (const AnswerRecord &r : mPractised)
        right += r.right ? 1 : 0;
    mPosition->setText(QStringLiteral("Done: %1 of %2 right").arg(right).arg(mPractised.size()));
    const QString wrongOnes = right < mPractised.size()
                                  ? QStringLiteral("The ones you answered wrong are in My "
                                                   "Mistakes. ")
                                  : QString();
    // The last arg() call fills its three places in one pass, so percent signs inside the figures
    // are not taken for place markers.
    mResultText->setText(QStringLiteral("You answered %1 of %2 questions right.\n\n"
                                        "Chance of passing before this practice: %3\n\n"
                                        "Chance of passing now: %4\n\n"
                                        "%5Press Enter or Next for the menu.")
                             .arg(right)
                             .arg(mPractised.size())
                             .arg(chanceFigures(before), chanceFigures(after), wrongOnes));
    mView->hide();
    mFeedback->hide();
    mResult->show();
    mResult->raise();
}
