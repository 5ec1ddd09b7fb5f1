/*
 * Carries a practice page from question to answer to the next question. PracticeRound::show puts a
 * question on the view, resets the panel and switches Next off; PracticeRound::answer accepts one
 * answer and switches Next on; AnswerFeedback::answered marks the view and fills the panel.
 * buildPracticeFrame builds the widgets and passes clicks and keys to the callbacks it is given.
 * It holds no round, so those callbacks have to drive the round and the panel.
 */
#include "practice/answerfeedback.h"

#include "engine/questionview.h"
#include "platform/accessibility.h"
#include "platform/errors.h"
#include "platform/pagekeys.h"
#include "platform/speechpage.h"
#include "platform/widgets.h"
#include "practice/mockpaper.h"
#include "practice/practicehost.h"

#include <QLabel>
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

AnswerFeedback::AnswerFeedback(QWidget *parent, const QString &prefix) : QFrame(parent)
{
    const QString frame = prefix + QStringLiteral("Feedback");
    setObjectName(frame);
    // The #name selector keeps the border to this frame and has to match the object name set
    // above. QLabel is a QFrame too and style sheets reach child widgets, so a bare rule would box
    // the labels as well.
    setStyleSheet(QStringLiteral("#%1 { background: white; border: 2px solid rgb(128,0,0); "
                                 "border-radius: 8px; }")
                      .arg(frame));
    mVerdict = panelLabel(this, prefix + QStringLiteral("Verdict"), {12, 10, 204, 40}, 26, true);
    mRightAnswer =
        panelLabel(this, prefix + QStringLiteral("RightAnswer"), {12, 56, 204, 90}, 15, true);
    // Ends at 150 + 300 = 450; the standing line runs from 460 to 550, inside the 560 high panel
    // that buildPracticeFrame sets.
    mExplanation =
        panelLabel(this, prefix + QStringLiteral("Explanation"), {12, 150, 204, 300}, 15, false);
    mStanding = panelLabel(this, prefix + QStringLiteral("Standing"), {12, 460, 204, 90}, 14, false);
    mStanding->setStyleSheet(QStringLiteral("color: rgb(33,53,171);"));
}

void AnswerFeedback::ask()
{
    mVerdict->clear();
    mRightAnswer->setText(QStringLiteral("Choose an answer with 1 to 4 or a click."));
    mExplanation->clear();
    mStanding->clear();
}

bool AnswerFeedback::answered(QuestionView *view, int option, const QString &explanation)
{
    // The key is read from the question the view shows now, so this has to run before the view
    // moves on. Key 0 makes the result false for every option; without the first test below,
    // option 0 would match it.
    const int key = answerOption(view->question().answerKey);
    view->showKey(key, option);
    const bool right = key != 0 && option == key;
    mVerdict->setText(right ? QStringLiteral("Right") : QStringLiteral("Wrong"));
    mVerdict->setStyleSheet(right ? QStringLiteral("color: rgb(0,128,0);")
                                  : QStringLiteral("color: rgb(200,0,0);"));
    mRightAnswer->setText(key == 0
                              ? QStringLiteral("This question names no right answer.")
                              : QStringLiteral("The right answer: %1").arg(view->optionText(key)));
    mExplanation->setText(explanation.isEmpty()
                              ? QStringLiteral("No explanation for this question yet.")
                              : explanation);
    return right;
}

void AnswerFeedback::setStanding(const QString &text)
{
    mStanding->setText(text);
}

void addPracticeKeys(QWidget *page, std::function<void()> next, std::function<void()> menu)
{
    const struct
    {
        int key;
        std::function<void()> action;
    } keys[] = {
        {Qt::Key_Return, next},
        {Qt::Key_Enter, next},
        {Qt::Key_Escape, menu},
    };
    // A WindowShortcut works wherever the focus is in the window, but Qt skips it while its parent
    // page is hidden, so several pages can own the same keys. Disabling the Next button does not
    // stop Return or Enter, so `next` has to check the round itself.
    for (const auto &k : keys) {
        auto *shortcut = new QShortcut(QKeySequence(k.key), page);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, page, guarded(k.action));
    }
}

QStringList AnswerFeedback::spokenLines() const
{
    QStringList lines;
    for (QLabel *l : {mVerdict, mRightAnswer, mExplanation}) {
        if (!l->text().trimmed().isEmpty())
            lines << l->text().simplified();
    }
    return lines;
}

void PracticeRound::start(QList<int> numbers)
{
    mNumbers = std::move(numbers);
    mCurrent = 0;
    mAnswered = false;
}

void PracticeRound::show(QLabel *position, QuestionView *view, AnswerFeedback *feedback,
                         QWidget *next)
{
    // advance() leaves the answered mark as it was; it is cleared here, so after an answered
    // question a further answer is refused until the new one is shown. The round must not be empty
    // and mCurrent must lie inside it, because number() indexes the list directly.
    mAnswered = false;
    position->setText(QStringLiteral("Question %1 of %2 (question no. %3)")
                          .arg(mCurrent + 1)
                          .arg(mNumbers.size())
                          .arg(number()));
    view->showQuestion(number());
    feedback->ask();
    next->setEnabled(false);
}

bool PracticeRound::answer(QWidget *next)
{
    // A fresh round counts as unanswered, so an empty one needs its own test. A caller can use
    // false to skip scoring a second click.
    if (mAnswered || mNumbers.isEmpty())
        return false;
    mAnswered = true;
    next->setEnabled(true);
    return true;
}

PracticeFrame buildPracticeFrame(PracticeHost *host, QObject *owner, const QString &prefix,
                                 const QString &title, std::function<void(int)> answer,
                                 std::function<void()> next, std::function<ReadingParts()> reading)
{
    PracticeFrame f;
    f.page = new PagePanel(nullptr, prefix + QStringLiteral("T"), QString());
    f.page->setBackgroundPainter([] { return bandedPage(QRect(0, 680, 1008, 50)); });
    host->addPage(f.page);
    QLabel *heading = makeLabel(f.page, QString(), title, {24, 8, 300, 36});
    heading->setFont(winFont(QStringLiteral("Arial"), 28, true));
    heading->setStyleSheet(QStringLiteral("color: white;"));
    f.position = makeLabel(f.page, prefix + QStringLiteral("Position"), QString(), {330, 10, 660, 32});
    f.position->setFont(winFont(QStringLiteral("Arial"), 19));
    f.position->setStyleSheet(QStringLiteral("color: white;"));

    f.view = new QuestionView(f.page);
    f.view->setGeometry(24, 50, 720, 560);
    // `answer` is copied into the handler, which runs after this function has returned. With
    // `owner` as context, the connection ends when the owner is destroyed.
    QObject::connect(f.view, &QuestionView::optionClicked, owner,
                     [answer](int option) { runGuarded([&] { answer(option); }); });
    f.feedback = new AnswerFeedback(f.page, prefix);
    f.feedback->setGeometry(760, 50, 228, 560);

    QLabel *hint = makeLabel(f.page, QString(), QStringLiteral("Keys 1-4 or a click answer; Right or "
                                                               "Enter: next; Esc: menu"),
                             {24, 614, 700, 22});
    hint->setFont(winFont(QStringLiteral("Arial"), 14));
    hint->setStyleSheet(QStringLiteral("color: white;"));
    f.next = new FlatButton(f.page, prefix + QStringLiteral("Next"), QStringLiteral("Next"),
                            {848, 642, 65, 23});
    QObject::connect(f.next, &QAbstractButton::clicked, owner, guarded(next));
    f.menu = new FlatButton(f.page, prefix + QStringLiteral("Menu"), QStringLiteral("Menu"),
                            {920, 642, 65, 23});
    QObject::connect(f.menu, &QAbstractButton::clicked, host, guarded(host, &PracticeHost::showMenu));

    // Plain pointers are captured below because `f` is a local that is gone when the reader's
    // function runs later.
    QuestionView *view = f.view;
    AnswerFeedback *feedback = f.feedback;
    f.reader = PageReader::attach(f.page, {700, 642, 140, 23}, [view, feedback, reading] {
        // An empty std::function tests false, and calling it would throw. When `reading` yields no
        // parts, the question and panel are read as they stand at that moment.
        if (reading) {
            ReadingParts instead = reading();
            if (!instead.parts.isEmpty())
                return instead;
        }
        const QuestionFile &q = view->question();
        ReadingParts r =
            questionReadingParts(q.stem, QStringList(q.statements.begin(), q.statements.end()),
                                 QStringList(q.options.begin(), q.options.end()));
        r.parts << feedback->spokenLines();
        return r;
    });
    makeButtonsReachable(f.page);
    setTabChain({f.reader->button(), f.next, f.menu});

    addPageKeys(f.page, {answer, next, nullptr});
    // The Esc action goes in bare, since addPracticeKeys wraps its actions in guarded() itself.
    addPracticeKeys(f.page, next, [host] { host->showMenu(); });
    return f;
}
