#include "practice/mistakespractice.h"

#include "platform/accessibility.h"
#include "platform/errors.h"
#include "practice/answerfeedback.h"
#include "platform/message.h"
#include "platform/pagekeys.h"
#include "platform/speechpage.h"
#include "platform/widgets.h"
#include "practice/mistakes.h"
#include "practice/mockhistory.h"
#include "practice/mockpaper.h"
#include "practice/practicehost.h"
#include "engine/questionview.h"

MistakesPractice::MistakesPractice(PracticeHost *host) : QObject(host), mHost(host)
{
    mPage = new PagePanel(nullptr, QStringLiteral("MistakesT"), QString());
    mPage->setBackgroundPainter([] { return bandedPage(QRect(0, 680, 1008, 50)); });
    mHost->addPage(mPage);
    QLabel *title = makeLabel(mPage, QString(), QStringLiteral("My Mistakes"), {24, 8, 300, 36});
    title->setFont(winFont(QStringLiteral("Arial"), 28, true));
    title->setStyleSheet(QStringLiteral("color: white;"));
    mPosition = makeLabel(mPage, QStringLiteral("MistakesPosition"), QString(), {330, 10, 660, 32});
    mPosition->setFont(winFont(QStringLiteral("Arial"), 19));
    mPosition->setStyleSheet(QStringLiteral("color: white;"));
    mView = new QuestionView(mPage);
    mView->setGeometry(24, 50, 720, 560);
    connect(mView, &QuestionView::optionClicked, this,
            [this](int option) { runGuarded([&] { answer(option); }); });

    mFeedback = new AnswerFeedback(mPage, QStringLiteral("Mistakes"));
    mFeedback->setGeometry(760, 50, 228, 560);
    QLabel *hint = makeLabel(mPage, QString(), QStringLiteral("Keys 1-4 or a click answer; Right or "
                                                              "Enter: next; Esc: menu"),
                             {24, 614, 700, 22});
    hint->setFont(winFont(QStringLiteral("Arial"), 14));
    hint->setStyleSheet(QStringLiteral("color: white;"));

    mNext = new FlatButton(mPage, QStringLiteral("MistakesNext"), QStringLiteral("Next"),
                           {848, 642, 65, 23});
    connect(mNext, &QAbstractButton::clicked, this, guarded(this, &MistakesPractice::next));
    auto *menu = new FlatButton(mPage, QStringLiteral("MistakesMenu"), QStringLiteral("Menu"),
                                {920, 642, 65, 23});
    connect(menu, &QAbstractButton::clicked, mHost, guarded(mHost, &PracticeHost::showMenu));
    // Read aloud: the question, and once answered whether it was right, the right answer and why.
    PageReader *reader = PageReader::attach(mPage, {700, 642, 140, 23}, [this] {
        const QuestionFile &q = mView->question();
        ReadingParts r =
            questionReadingParts(q.stem, QStringList(q.statements.begin(), q.statements.end()),
                                 QStringList(q.options.begin(), q.options.end()));
        r.parts << mFeedback->spokenLines();
        return r;
    });
    makeButtonsReachable(mPage);
    setTabChain({reader->button(), mNext, menu});

    addPageKeys(mPage, {[this](int option) { answer(option); }, [this] { next(); }, nullptr});
    addPracticeKeys(mPage, [this] { next(); }, [this] { mHost->showMenu(); });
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
    if (!mHost->isShown(mPage) || !mRound.answer(mNext))
        return;
    const int number = mRound.number();
    const bool right = mFeedback->answered(mView, option, mHost->notes().explanation(number));
    emit answered(number, option, right);

    MistakeList list;
    list.load(mistakesPath(mLearner));
    bool left = false;
    if (right)
        left = list.answeredRight(number);
    else
        list.missed(number);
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
    if (!mRound.isAnswered() || !mHost->isShown(mPage))
        return;
    if (mRound.isLast()) {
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
