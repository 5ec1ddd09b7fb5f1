/*
 * Runs a round over the stored mistakes: open() takes the list's numbers as they stand, answer()
 * judges one question and writes the outcome to the file, and next() moves on or ends the round.
 * The round's order is fixed at open(), while the file is read again at each answer, so the two
 * can differ during a round.
 */
#include "practice/mistakespractice.h"

#include "engine/questionview.h"
#include "platform/message.h"
#include "platform/widgets.h"
#include "practice/answerfeedback.h"
#include "practice/mistakes.h"
#include "practice/mockhistory.h"
#include "practice/mockpaper.h"
#include "practice/practicehost.h"

MistakesPractice::MistakesPractice(PracticeHost *host) : QObject(host), mHost(host)
{
    const PracticeFrame f = buildPracticeFrame(
        host, this, QStringLiteral("Mistakes"), QStringLiteral("My Mistakes"),
        [this](int option) { answer(option); }, [this] { next(); });
    mPage = f.page;
    mPosition = f.position;
    mView = f.view;
    mFeedback = f.feedback;
    mNext = f.next;
}

void MistakesPractice::open()
{
    if (!mHost->checkLearner())
        return;
    MistakeList list;
    list.load(mistakesPath(mHost->learner()));
    if (list.count() == 0) {
        showMessage(QStringLiteral("You have no mistakes to practise. Every question you answer "
                                   "wrong in learn mode, test mode or a mock test comes here."));
        return;
    }
    // Kept for the whole round, so that later answers go to the file the round was loaded from.
    mLearner = mHost->learner();
    mRound.start(list.numbers());
    mHost->showPage(mPage);
    showCurrent();
}

void MistakesPractice::showCurrent()
{
    mRound.show(mPosition, mView, mFeedback, mNext);
}

void MistakesPractice::answer(int option)
{
    // The page is tested first, so a call that comes while another page shows does not touch the
    // round.
    if (!mHost->isShown(mPage) || !mRound.answer(mNext))
        return;
    const int number = mRound.number();
    const bool right = mFeedback->answered(mView, option, mHost->notes().explanation(number));
    // Sent before the file is read, so a failing load or save does not keep it from the listeners.
    emit answered(number, option, right);

    MistakeList list;
    list.load(mistakesPath(mLearner));
    bool left = false;
    if (right)
        left = list.answeredRight(number);
    else
        list.missed(number);
    // This text fits a right answer that leaves the count at 1. After a wrong answer the question
    // is listed too, and the last branch below sets the standing again.
    for (const MistakeList::Entry &e : list.entries()) {
        if (e.number == number)
            mFeedback->setStanding(
                QStringLiteral("One more right answer takes it out of My Mistakes."));
    }
    if (left)
        mFeedback->setStanding(QStringLiteral("Two right in a row: it leaves My Mistakes."));
    else if (!right)
        mFeedback->setStanding(QStringLiteral("It stays in My Mistakes: two right answers in a row "
                                          "take it out."));
    list.save(mistakesPath(mLearner));
}

void MistakesPractice::next()
{
    // An unanswered question cannot be skipped.
    if (!mRound.isAnswered() || !mHost->isShown(mPage))
        return;
    if (mRound.isLast()) {
        // The number comes from the file and not from the round, so questions added elsewhere
        // meanwhile are counted too.
        MistakeList list;
        list.load(mistakesPath(mLearner));
        showMessage(list.count() == 0
                        ? QStringLiteral("Well done: My Mistakes is empty.")
                        : QStringLiteral("You have been through your mistakes; %1 remain in My "
                                         "Mistakes.")
                              .arg(list.count()));
        mHost->showMenu();
        return;
    }
    mRound.advance();
    showCurrent();
}
