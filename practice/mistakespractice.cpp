#include "practice/mistakespractice.h"

#include "platform/errors.h"
#include "platform/message.h"
#include "shell/Unit2.h"
#include "platform/widgets.h"
#include "practice/mistakes.h"
#include "practice/mockhistory.h"
#include "practice/mockpaper.h"
#include "practice/practicehost.h"
#include "practice/questionview.h"

#include <QShortcut>

namespace {

QLabel *panelLabel(QWidget *parent, const QString &name, const QRect &geometry, int size,
                   bool bold)
{
    QLabel *l = makeLabel(parent, name, QString(), geometry);
    l->setFont(winFont(QStringLiteral("Arial"), size, bold));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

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

    auto *panel = new QFrame(mPage);
    panel->setObjectName(QStringLiteral("MistakesFeedback"));
    panel->setGeometry(760, 50, 228, 560);
    panel->setStyleSheet(QStringLiteral(
        "#MistakesFeedback { background: white; border: 2px solid rgb(128,0,0); border-radius: "
        "8px; }"));
    mVerdict = panelLabel(panel, QStringLiteral("MistakesVerdict"), {12, 10, 204, 40}, 26, true);
    mRightAnswer = panelLabel(panel, QStringLiteral("MistakesRightAnswer"), {12, 56, 204, 90}, 15,
                              true);
    mExplanation = panelLabel(panel, QStringLiteral("MistakesExplanation"), {12, 150, 204, 300},
                              15, false);
    mStanding = panelLabel(panel, QStringLiteral("MistakesStanding"), {12, 460, 204, 90}, 14,
                           false);
    mStanding->setStyleSheet(QStringLiteral("color: rgb(33,53,171);"));
    QLabel *hint = makeLabel(mPage, QString(), QStringLiteral("Keys: 1-4 answer, Right or Enter: "
                                                              "next, Esc: menu"),
                             {24, 614, 700, 22});
    hint->setFont(winFont(QStringLiteral("Arial"), 14));
    hint->setStyleSheet(QStringLiteral("color: white;"));

    mNext = new FlatButton(mPage, QStringLiteral("MistakesNext"), QStringLiteral("Next"),
                           {848, 642, 65, 23});
    connect(mNext, &QAbstractButton::clicked, this, guarded(this, &MistakesPractice::next));
    auto *menu = new FlatButton(mPage, QStringLiteral("MistakesMenu"), QStringLiteral("Menu"),
                                {920, 642, 65, 23});
    connect(menu, &QAbstractButton::clicked, mHost, guarded(mHost, &PracticeHost::showMenu));

    const struct
    {
        int key;
        std::function<void()> action;
    } keys[] = {
        {Qt::Key_1, [this] { answer(1); }},    {Qt::Key_2, [this] { answer(2); }},
        {Qt::Key_3, [this] { answer(3); }},    {Qt::Key_4, [this] { answer(4); }},
        {Qt::Key_Right, [this] { next(); }},   {Qt::Key_PageDown, [this] { next(); }},
        {Qt::Key_Return, [this] { next(); }},  {Qt::Key_Enter, [this] { next(); }},
        {Qt::Key_Escape, [this] { mHost->showMenu(); }},
    };
    for (const auto &k : keys) {
        auto *shortcut = new QShortcut(QKeySequence(k.key), mPage);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, guarded(k.action));
    }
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
    mRound = list.numbers();
    mCurrent = 0;
    mHost->showPage(mPage);
    showCurrent();
}

void MistakesPractice::showCurrent()
{
    mAnswered = false;
    const int number = mRound.at(mCurrent);
    mPosition->setText(QStringLiteral("Question %1 of %2 (question no. %3)")
                           .arg(mCurrent + 1)
                           .arg(mRound.size())
                           .arg(number));
    mView->showQuestion(number);
    mVerdict->clear();
    mRightAnswer->setText(QStringLiteral("Choose an answer with 1 to 4 or a click."));
    mExplanation->clear();
    mStanding->clear();
    mNext->setEnabled(false);
}

void MistakesPractice::answer(int option)
{
    if (mAnswered || mRound.isEmpty() || mHost->form()->PageControl1->currentWidget() != mPage)
        return;
    const int number = mRound.at(mCurrent);
    const int key = answerOption(mView->question().answerKey);
    mAnswered = true;
    mNext->setEnabled(true);
    mView->showKey(key, option);
    const bool right = key != 0 && option == key;
    mVerdict->setText(right ? QStringLiteral("Right") : QStringLiteral("Wrong"));
    mVerdict->setStyleSheet(right ? QStringLiteral("color: rgb(0,128,0);")
                                  : QStringLiteral("color: rgb(200,0,0);"));
    mRightAnswer->setText(key == 0
                              ? QStringLiteral("This question names no right answer.")
                              : QStringLiteral("The right answer: %1").arg(mView->optionText(key)));
    const QString why = mHost->notes().explanation(number);
    mExplanation->setText(why.isEmpty() ? QStringLiteral("No explanation for this question yet.")
                                        : why);

    MistakeList list;
    list.load(mistakesPath(mLearner));
    bool left = false;
    if (right)
        left = list.answeredRight(number);
    else
        list.missed(number);
    for (const MistakeList::Entry &e : list.entries()) {
        if (e.number == number)
            mStanding->setText(
                QStringLiteral("One more right answer takes it out of My Mistakes."));
    }
    if (left)
        mStanding->setText(QStringLiteral("Two right in a row: it leaves My Mistakes."));
    else if (!right)
        mStanding->setText(QStringLiteral("It stays in My Mistakes: two right answers in a row "
                                          "take it out."));
    list.save(mistakesPath(mLearner));
}

void MistakesPractice::next()
{
    if (!mAnswered || mHost->form()->PageControl1->currentWidget() != mPage)
        return;
    if (mCurrent + 1 >= mRound.size()) {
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
    ++mCurrent;
    showCurrent();
}
