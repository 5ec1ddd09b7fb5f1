// Clicks, keys and handler errors: the guard around every handler, the double-click gate, the
// question position, an empty bank, a short learner record, direct questions and the chart labels.

#include "engine/marking.h"
#include "platform/errors.h"
#include "platform/listbox.h"
#include "platform/message.h"
#include "platform/widgets.h"
#include "engine/learnerfiles.h"
#include "study/studywidgets.h"
#include "tests/engine/runfixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace
{

// Sends one mouse event as the window would, with its time in milliseconds.
void mouse(QWidget *w, QEvent::Type type, quint64 time, Qt::MouseButtons held)
{
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
}

// The events a widget gets from a double-click whose second half lands on `second` (the widget
// under the pointer after the first click): the double-click comes in place of the second press.
// With `withPress`, the second press comes as well, as some platforms send it.
void doubleClick(QWidget *first, const std::function<QWidget *()> &second, quint64 start,
                 bool withPress = false)
{
    mouse(first, QEvent::MouseButtonPress, start, Qt::LeftButton);
    mouse(first, QEvent::MouseButtonRelease, start + 40, Qt::NoButton);
    QWidget *w = second();
    if (withPress)
        mouse(w, QEvent::MouseButtonPress, start + 120, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonDblClick, start + 120, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, start + 160, Qt::NoButton);
}

} // namespace

TEST(Guard, AThrowingHandlerLetsTheWidgetFinishAndShowsOneMessageAfterwards)
{
    ProgramFolder folder;
    ListBox list(nullptr, QStringLiteral("list"));
    list.setLines({"a", "b", "c"});
    int runs = 0;
    QObject::connect(&list, &ListBox::itemChosen, &list, guarded([&] {
        ++runs;
        throw FileError(QStringLiteral("Cannot open file \"doc\\x.txt\"."));
    }));
    list.setCurrentRow(2);
    // The toolkit finished its own steps: one row current and selected.
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.selectedItems().value(0), list.item(2));
    // The message waits for the event to end; meanwhile the handler does not run again.
    EXPECT_TRUE(folder.messages.isEmpty());
    EXPECT_TRUE(handlersHeld());
    list.setCurrentRow(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(list.currentRow(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(folder.messages, QStringList{"Cannot open file \"doc\\x.txt\"."});
    EXPECT_FALSE(handlersHeld());

    // While its message is open the handler is not run by the message's own events.
    int during = 0;
    setMessageSink([&](const QString &) {
        list.setCurrentRow(0);
        during = runs;
    });
    list.setCurrentRow(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(during, 2);
    EXPECT_EQ(list.currentRow(), 0);
    setMessageSink({});

    // A handler that works runs every time.
    int fine = 0;
    EXPECT_TRUE(runGuarded([&] { ++fine; }));
    EXPECT_TRUE(runGuarded([&] { ++fine; }));
    EXPECT_EQ(fine, 2);
}

TEST(ClickGate, ADoubleClickActsOnceAndNeverOnThePageItShowed)
{
    QStackedWidget pages;
    pages.resize(200, 100);
    auto *one = new QWidget;
    auto *two = new QWidget;
    pages.addWidget(one);
    pages.addWidget(two);
    auto *next = new QPushButton(QStringLiteral("Next"), one);
    auto *exit = new QPushButton(QStringLiteral("Exit"), two);
    auto *edit = new QLineEdit(QStringLiteral("two words"), one);
    for (QWidget *w : {static_cast<QWidget *>(next), static_cast<QWidget *>(exit)})
        w->setGeometry(10, 10, 80, 30);
    edit->setGeometry(100, 10, 90, 30);
    pages.show();
    int nexts = 0, exits = 0;
    QObject::connect(next, &QPushButton::clicked, [&] {
        ++nexts;
        pages.setCurrentWidget(two);
    });
    QObject::connect(exit, &QPushButton::clicked, [&] { ++exits; });

    quint64 t = 100000;
    for (bool withPress : {false, true}) {
        pages.setCurrentWidget(one);
        t += 5000;
        doubleClick(
            next, [&] { return pages.currentWidget() == two ? exit : next; }, t, withPress);
        EXPECT_EQ(exits, 0) << withPress;
        EXPECT_FALSE(exit->isDown());
    }
    EXPECT_EQ(nexts, 2);

    // On a button that stays: one click.
    t += 5000;
    doubleClick(
        exit, [&] { return exit; }, t);
    EXPECT_EQ(exits, 1);
    // Two clicks further apart than a double-click are two clicks.
    t += 5000;
    doubleClick(
        exit, [&] { return exit; }, t);
    t += 5000;
    doubleClick(
        exit, [&] { return exit; }, t);
    EXPECT_EQ(exits, 3);

    // A text box on the page it was pressed on keeps its double-click: a word is selected.
    pages.setCurrentWidget(one);
    t += 5000;
    doubleClick(
        edit, [&] { return edit; }, t);
    EXPECT_FALSE(edit->selectedText().isEmpty());
}

TEST(QuestionPosition, NeverBeforeTheFirstQuestion)
{
    const std::pair<int, int> cases[] = {{40, 38}, {3, 1}, {2, 0}, {1, 0}, {0, 0}, {-7, 0}};
    for (const auto &[saved, position] : cases)
        EXPECT_EQ(returningPosition(saved), position) << saved;

    // Signing in again and again without answering: question 1, never a question 0.
    Session run(5);
    run.folder.writeLines("Ann.sav", {"Ann", "2", "lv"});
    run.folder.writeLines("doc/Ann.lrn", newLearnerRecord("Ann"));
    for (int i = 0; i < 3; ++i) {
        run.form = std::make_unique<TForm2>();
        run.signIn("Ann");
        EXPECT_EQ(run.stem(), "Question 1 stem") << i;
        EXPECT_EQ(run.folder.lines("Ann.sav").value(1), "1") << i;
    }
}

TEST(QuestionRun, AnEmptyBankWritesNoCategoryCounts)
{
    Session run(0);
    run.signIn("Ann");
    run.form->TextFader11Click();
    EXPECT_FALSE(run.folder.exists("doc/maxcount.lrn"));
    EXPECT_EQ(run.folder.messages.value(0), "You have completed the questions");

    // Once questions arrive the first pass counts them as usual (the empty run left the
    // position at 1, so this pass shows question 2 only).
    run.folder.writeQuestions(2);
    run.form->TextFader11Click();
    EXPECT_EQ(run.stem(), "Question 2 stem");
    run.form->SpeedButton2Click();
    EXPECT_EQ(run.folder.lines("doc/maxcount.lrn"), (QStringList{"1", "0", "0"}));
}

TEST(Marking, TestYourselfPadsAShortRecordAndGoesOn)
{
    for (const QByteArray record : {QByteArray(""), QByteArray("Ann\n4\n"), QByteArray("Ann\n")}) {
        Session run(2);
        run.signIn("Ann");
        run.folder.write("doc/Ann.lrn", record);
        EXPECT_TRUE(runGuarded([&] { run.form->TextFader12Click(); })) << record.constData();
        EXPECT_EQ(run.page(), run.form->QuestionT);
        QStringList expected = run.folder.lines("doc/Ann.lrn");
        ASSERT_EQ(expected.size(), 7) << record.constData();
        EXPECT_EQ(expected.mid(1, 3), (QStringList{"0", "0", "0"}));
        // The test goes on: an answer scores.
        run.form->A1aClick();
        EXPECT_EQ(run.folder.lines("doc/Ann.lrn").value(1), "1");
        EXPECT_TRUE(run.folder.messages.isEmpty()) << run.folder.messages.value(0).toStdString();
    }
}

TEST(QuestionPage, DirectQuestionsHideTheCombinationPrompt)
{
    Session run(2);
    QStringList direct = questionLines(2);
    direct[1] = direct[2] = direct[3] = QString();
    run.folder.writeLines("Questions/2.lrn", direct);
    run.signIn("Ann");
    TForm2 &f = *run.form;
    f.TextFader11Click();
    EXPECT_TRUE(f.Label16->isVisibleTo(f.QuestionT));
    const int combinationTop = f.A1a->y();
    f.SpeedButton2Click();
    EXPECT_EQ(run.stem(), "Question 2 stem");
    EXPECT_FALSE(f.Label16->isVisibleTo(f.QuestionT));
    EXPECT_FALSE(f.Q1->isVisibleTo(f.QuestionT));
    // The options move up under the stem, in order, the dots beside them.
    EXPECT_LT(f.A1a->y(), combinationTop);
    EXPECT_GE(f.A1a->y(), f.Question->geometry().bottom());
    EXPECT_LT(f.A1a->y(), f.A2b->y());
    EXPECT_EQ(f.Image11->y(), f.A1a->y() + 12);
    // Back to a combination question: as before.
    f.SpeedButton11Click();
    EXPECT_TRUE(f.Label16->isVisibleTo(f.QuestionT));
    EXPECT_EQ(f.A1a->y(), combinationTop);
}

TEST(ProgressChart, LabelsShowTheWholePercentage)
{
    Session run(1);
    TForm2 &f = *run.form;
    for (QLabel *label : {f.Label33, f.Label32, f.Label31}) {
        auto *fit = qobject_cast<FitLabel *>(label);
        ASSERT_NE(fit, nullptr);
        const QFont base = label->font();
        for (int value : {0, 56, 100, 120, 999}) {
            label->setText(gaugeLabelText(value));
            const QFont drawn = fit->fittedFont();
            EXPECT_LE(QFontMetrics(drawn).horizontalAdvance(label->text()),
                      label->contentsRect().width())
                << value;
            // The look stays: full size while the text fits, never smaller than needed.
            if (QFontMetrics(base).horizontalAdvance(label->text()) <=
                label->contentsRect().width())
                EXPECT_EQ(drawn.pixelSize(), base.pixelSize()) << value;
            EXPECT_GE(drawn.pixelSize(), base.pixelSize() / 2) << value;
        }
        // Centred under its gauge.
        EXPECT_EQ(label->geometry().center().x(), (label == f.Label33   ? f.GaugeRR
                                                   : label == f.Label32 ? f.GaugeVC
                                                                        : f.GaugeRS)
                                                      ->geometry()
                                                      .center()
                                                      .x());
    }
}

TEST(TopicCards, ALongTextScrollsInsteadOfBeingCutOff)
{
    Session run(1);
    TForm2 &f = *run.form;
    f.show();
    f.showPage(f.VuzuriraT);
    auto *card = qobject_cast<QScrollArea *>(textCardOf(f.Learn));
    ASSERT_NE(card, nullptr);
    setCardText(f.Learn, QStringLiteral("A sentence of a long topic text. ").repeated(50));
    QCoreApplication::processEvents();
    // The label is as tall as its whole text; the card scrolls to show it.
    EXPECT_GE(f.Learn->height(), f.Learn->heightForWidth(f.Learn->width()));
    EXPECT_GT(card->verticalScrollBar()->maximum(), 0);
    // The next topic starts at its top.
    card->verticalScrollBar()->setValue(card->verticalScrollBar()->maximum());
    setCardText(f.Learn, QStringLiteral("short"));
    EXPECT_EQ(card->verticalScrollBar()->value(), 0);
}

namespace {

// Counts the key presses that reach it, per key.
class KeyCounter : public QWidget
{
public:
    QHash<int, int> presses;

protected:
    void keyPressEvent(QKeyEvent *e) override { ++presses[e->key()]; }
};

void sendKey(QWidget *to, QEvent::Type type, int key, bool autoRepeat = false)
{
    QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(to, &e);
}

} // namespace

TEST(KeyRepeatGate, AnOptionKeyActsOncePerPressNavigationKeysRepeat)
{
    // The application installs the gate; these events pass through it as the window's would.
    KeyCounter w;
    struct Step
    {
        const char *what;
        int key;
        bool releaseFirst; // the key's release comes right before the press, as a repeat's does
        bool flagged;
        int waitMs;
        int counted; // presses of the key that reached the widget so far
    };
    const Step steps[] = {
        {"first press", Qt::Key_1, false, false, 0, 1},
        {"repeat sent as release and press", Qt::Key_1, true, false, 0, 1},
        {"repeat marked as such", Qt::Key_1, false, true, 0, 1},
        {"a new press after letting go", Qt::Key_1, true, false, 60, 2},
        {"another option key", Qt::Key_4, false, false, 0, 1},
        {"navigation keys repeat", Qt::Key_Right, false, false, 0, 1},
        {"navigation repeat", Qt::Key_Right, true, false, 0, 2},
        {"navigation repeat marked", Qt::Key_Right, false, true, 0, 3},
    };
    for (const Step &s : steps) {
        if (s.releaseFirst) {
            QThread::msleep(s.waitMs);
            sendKey(&w, QEvent::KeyRelease, s.key);
            QThread::msleep(s.waitMs);
        }
        sendKey(&w, QEvent::KeyPress, s.key, s.flagged);
        EXPECT_EQ(w.presses.value(s.key), s.counted) << s.what;
    }
}
