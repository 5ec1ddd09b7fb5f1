/*
 * Runs a whole mock test: builds a start, a paper and a result page, draws and times the paper,
 * takes the answers, then marks and stores the outcome. open() leads to the start page and
 * startPaper() sets up mPaper, mCountdown and mRunning; buttons, keys and a timer then act on that
 * state until finishPaper() ends it. Handing in, leaving and running out of time all go through
 * that step. mRunning and mConfirming decide which actions count at a given moment. Learner and
 * course are copied at the start, so the record belongs to whoever began the paper.
 */
#include "practice/mocktest.h"

#include "engine/questionview.h"
#include "platform/accessibility.h"
#include "platform/errors.h"
#include "platform/message.h"
#include "platform/pagekeys.h"
#include "platform/paths.h"
#include "platform/speechpage.h"
#include "platform/palette.h"
#include "platform/widgets.h"
#include "practice/historychart.h"
#include "practice/mistakes.h"
#include "practice/mockhistory.h"
#include "practice/practicehost.h"
#include "practice/progressreport.h"
#include "practice/randomsource.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHash>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

// The review's text with the questions' pictures: an image "question:N" is question N's picture.
class ReviewBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    // The picture codes of the questions the review shows, by question number.
    QHash<int, QString> pictures;
    // fillReview() tries each picture at this same size before it writes the image tag, so the
    // test and the later drawing ask for the same thing.
    static constexpr int kPictureWidth = 220;
    static constexpr int kPictureHeight = 150;

protected:
    // Qt calls this for each image in the HTML. For "question:31" the scheme is "question" and the
    // path "31", which is the key into pictures; so pictures has to be filled before setHtml().
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type == QTextDocument::ImageResource && name.scheme() == QLatin1String("question")) {
            const QPixmap pix = QuestionView::picture(pictures.value(name.path().toInt()),
                                                      {kPictureWidth, kPictureHeight});
            return pix.isNull() ? QVariant() : QVariant(pix);
        }
        return QTextBrowser::loadResource(type, name);
    }
};

namespace {

QPixmap practiceBackground()
{
    return bandedPage(QRect(0, 680, 1008, 50));
}

QLabel *pageLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
                  int size, bool bold = false, const QString &color = QStringLiteral("white"))
{
    QLabel *l = makeLabel(parent, name, text, geometry);
    l->setFont(winFont(QStringLiteral("Arial"), size, bold));
    // The colour is the label's whole style sheet, so tick(), startPaper() and showResult()
    // recolour a label simply by setting another one.
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    return l;
}

void addKey(QWidget *page, const QKeySequence &key, std::function<void()> action)
{
    auto *shortcut = new QShortcut(key, page);
    // The key works whichever widget of the window has the focus. Qt passes over shortcuts whose
    // parent widget is hidden, which lets each of the three pages have its own Escape.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, page, guarded(std::move(action)));
}

// Gives for example "Road signs: 23 / 30 (pass mark 24) FAIL".
QString sectionLine(int section, int score)
{
    const MockSection &s = mockSections()[size_t(section)];
    return QStringLiteral("%1: %2 / %3 (pass mark %4) %5")
        .arg(QString::fromLatin1(s.name))
        .arg(score)
        .arg(s.count)
        .arg(s.passMark)
        .arg(sectionPassed(section, score) ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
}

// "24/30, 27/30, 6/8"
QString scoreFigures(const std::array<int, 3> &scores)
{
    QStringList figures;
    for (size_t s = 0; s < mockSections().size(); ++s)
        figures.append(QStringLiteral("%1/%2").arg(scores[s]).arg(mockSections()[s].count));
    return figures.join(QStringLiteral(", "));
}

// "5 minutes left" down to "1 minute left": the minutes begun.
QString minutesLeftText(int secondsLeft)
{
    // Adding 59 rounds up: 241 seconds give 300 / 60 = 5 minutes, 240 seconds give 299 / 60 = 4.
    const int minutes = (secondsLeft + 59) / 60;
    return minutes == 1 ? QStringLiteral("1 minute left")
                        : QStringLiteral("%1 minutes left").arg(minutes);
}

// The start page's rules, with the figures of the paper's table.
QString rulesText()
{
    QStringList sections;
    for (const MockSection &s : mockSections())
        sections.append(QStringLiteral("%1 %2 (pass mark %3)")
                            .arg(QString::fromLatin1(s.name).toLower())
                            .arg(s.count)
                            .arg(s.passMark));
    return QStringLiteral("%1 questions in three sections, as in the real test: %2. You have %3 "
                          "minutes; each section is passed on its own. Keys: 1-4 answer (or click "
                          "an answer), Right/Left or Page Down/Up move, F flags a question for "
                          "review, H hands the paper in; \"Leave paper\" ends it without handing "
                          "it in.")
        .arg(mockPaperSize())
        .arg(sections.join(QStringLiteral(", ")))
        .arg(kMockSeconds / 60);
}

void showShortage(const PaperDraw &draw)
{
    showMessage(QStringLiteral("A mock test cannot be set for your course yet.\n") +
                draw.shortages.join(QLatin1Char('\n')));
}

} // namespace

MockTest::MockTest(PracticeHost *host) : QObject(host), mHost(host)
{
    // Four ticks a second only refresh the display and look for the end. The time left comes from
    // mCountdown and not from counting ticks, so a late tick does not lengthen the paper.
    mTick.setInterval(250);
    connect(&mTick, &QTimer::timeout, this, guarded(this, &MockTest::tick));
    buildStartPage();
    buildPaperPage();
    buildResultPage();
    // Has to follow the three builders, which create the pages and their buttons.
    for (PagePanel *page : {mStartPage, mPaperPage, mResultPage})
        makeButtonsReachable(page);
}

MockTest::~MockTest() = default;

// Builds the page once. The chart, the last-paper line and the readiness line start out empty, and
// open() fills them at each visit.
void MockTest::buildStartPage()
{
    mStartPage = new PagePanel(nullptr, QStringLiteral("MockStartT"), QString());
    mStartPage->setBackgroundPainter(practiceBackground);
    mHost->addPage(mStartPage);
    pageLabel(mStartPage, QStringLiteral("MockTitle"), QStringLiteral("Mock Test"),
              {40, 20, 600, 48}, 38, true);
    QLabel *rules = pageLabel(mStartPage, QStringLiteral("MockRules"), rulesText(),
                              {40, 78, 928, 96}, 18);
    rules->setWordWrap(true);
    pageLabel(mStartPage, QString(), QStringLiteral("Your last papers"), {40, 186, 600, 28}, 20,
              true);
    mChart = new HistoryChart(mStartPage);
    mChart->setGeometry(40, 218, 928, 300);
    mLastPaper = pageLabel(mStartPage, QStringLiteral("MockLastPaper"), QString(),
                           {40, 528, 928, 60}, 18, true);
    mLastPaper->setWordWrap(true);
    mReadiness = pageLabel(mStartPage, QStringLiteral("MockReadiness"), QString(),
                           {316, 600, 660, 34}, 17, true);
    auto *start = new FlatButton(mStartPage, QStringLiteral("MockStart"),
                                 QStringLiteral("Start the paper (Enter)"), {40, 600, 260, 34});
    connect(start, &QAbstractButton::clicked, this, guarded(this, &MockTest::startPaper));
    auto *menu = new FlatButton(mStartPage, QStringLiteral("MockStartMenu"),
                                QStringLiteral("Menu"), {920, 642, 65, 23});
    connect(menu, &QAbstractButton::clicked, mHost, guarded(mHost, &PracticeHost::showMenu));
    setTabChain({start, menu});
    // Qt tells the main Enter key (Key_Return) from the one on the number pad (Key_Enter), so both
    // are registered.
    addKey(mStartPage, Qt::Key_Return, [this] { startPaper(); });
    addKey(mStartPage, Qt::Key_Enter, [this] { startPaper(); });
    addKey(mStartPage, Qt::Key_Escape, [this] { mHost->showMenu(); });
}

// Builds the widgets once for all papers. startPaper() resets what an earlier paper left behind,
// showCurrent() fills in the question, and tick() writes the time.
void MockTest::buildPaperPage()
{
    mPaperPage = new PagePanel(nullptr, QStringLiteral("MockT"), QString());
    mPaperPage->setBackgroundPainter(practiceBackground);
    mHost->addPage(mPaperPage);
    mPosition = pageLabel(mPaperPage, QStringLiteral("MockPosition"), QString(), {24, 10, 200, 32},
                          24, true);
    mSection = pageLabel(mPaperPage, QStringLiteral("MockSection"), QString(), {230, 10, 320, 32},
                         20);
    mTimeLeft = pageLabel(mPaperPage, QStringLiteral("MockTimeLeft"), QString(),
                          {764, 10, 226, 32}, 24, true);
    mTimeLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mWarning = pageLabel(mPaperPage, QStringLiteral("MockWarning"),
                         QString(), {560, 10, 200, 32}, 20, true,
                         QStringLiteral("yellow"));
    mWarning->hide();
    mView = new QuestionView(mPaperPage);
    mView->setGeometry(24, 50, 720, 560);
    connect(mView, &QuestionView::optionClicked, this,
            [this](int option) { runGuarded([&] { answer(option); }); });

    pageLabel(mPaperPage, QString(), QStringLiteral("Questions"), {764, 52, 226, 26}, 17, true);
    // Seven buttons to a row, 32 pixels apart: question 31 (i = 30) stands in column 2 of row 4,
    // at x = 764 + 64 = 828 and y = 82 + 128 = 210. The 68 buttons take ten rows and end at y =
    // 400, just above the legend at 410.
    for (int i = 0; i < mockPaperSize(); ++i) {
        auto *b = new QToolButton(mPaperPage);
        b->setObjectName(QStringLiteral("MockPalette%1").arg(i + 1));
        b->setText(QString::number(i + 1));
        b->setGeometry(764 + (i % 7) * 32, 82 + (i / 7) * 32, 30, 30);
        // A click here leaves the keyboard focus where it was, and Tab does not have to pass
        // through 68 buttons.
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, guarded([this, i] { goTo(i); }));
        mPalette.append(b);
    }
    QLabel *legend = pageLabel(mPaperPage, QString(),
                               QStringLiteral("Blue: answered\nOrange frame: flagged\nYellow: "
                                              "this question"),
                               {764, 410, 226, 70}, 14);
    legend->setWordWrap(true);

    struct Button
    {
        const char *name;
        const char *caption;
        QRect geometry;
        void (MockTest::*slot)();
    };
    const Button buttons[] = {
        {"MockBack", "Back", {24, 642, 90, 26}, &MockTest::previous},
        {"MockNext", "Next", {122, 642, 90, 26}, &MockTest::next},
        {"MockFlag", "Flag (F)", {220, 642, 110, 26}, &MockTest::toggleFlag},
        {"MockLeave", "Leave paper", {740, 642, 122, 26}, &MockTest::askLeave},
        {"MockHandIn", "Hand in", {870, 642, 115, 26}, &MockTest::askHandIn},
    };
    for (const Button &b : buttons) {
        auto *button = new FlatButton(mPaperPage, QString::fromLatin1(b.name),
                                      QString::fromLatin1(b.caption), b.geometry);
        connect(button, &QAbstractButton::clicked, this, guarded(this, b.slot));
        // The flag button is the one of the five that is kept in a member, because updatePalette()
        // changes its caption with the question shown. The others are found by name when needed.
        if (QLatin1String(b.name) == QLatin1String("MockFlag"))
            mFlagButton = button;
    }
    mFlagButton->setAccent(QColor(255, 128, 0));
    // Read aloud stays on during the paper: the real test reads a question to a learner who asks.
    PageReader *reader = PageReader::attach(mPaperPage, {338, 642, 150, 26}, [this] {
        // The parts are taken from the view, so the reading follows the question on the page and
        // not one fixed when the page was built.
        const QuestionFile &q = mView->question();
        return questionReadingParts(q.stem, QStringList(q.statements.begin(), q.statements.end()),
                                    QStringList(q.options.begin(), q.options.end()));
    });
    // Tab follows the buttons from left to right, with the reader's button between Flag and Leave
    // paper.
    setTabChain({mPaperPage->findChild<QWidget *>(QStringLiteral("MockBack")),
                 mPaperPage->findChild<QWidget *>(QStringLiteral("MockNext")), mFlagButton,
                 reader->button(), mPaperPage->findChild<QWidget *>(QStringLiteral("MockLeave")),
                 mPaperPage->findChild<QWidget *>(QStringLiteral("MockHandIn"))});

    addPageKeys(mPaperPage, {[this](int option) { answer(option); }, [this] { next(); },
                             [this] { previous(); }});
    // Enter and Escape belong to the confirmation. With no question open confirm() does nothing,
    // and cancelHandIn() hides a frame that is already hidden.
    const struct
    {
        int key;
        std::function<void()> action;
    } keys[] = {
        {Qt::Key_F, [this] { toggleFlag(); }},      {Qt::Key_H, [this] { askHandIn(); }},
        {Qt::Key_Return, [this] { confirm(); }},    {Qt::Key_Enter, [this] { confirm(); }},
        {Qt::Key_Escape, [this] { cancelHandIn(); }},
    };
    for (const auto &k : keys)
        addKey(mPaperPage, QKeySequence(k.key), k.action);

    // The confirmation lies over the page; the paper's keys wait while it shows.
    mConfirm = new QFrame(mPaperPage);
    mConfirm->setObjectName(QStringLiteral("MockConfirm"));
    mConfirm->setGeometry(244, 250, 520, 190);
    // The selector names the frame, so its border and background do not spread to the label and
    // buttons inside it.
    mConfirm->setStyleSheet(QStringLiteral(
        "#MockConfirm { background: white; border: 3px solid rgb(128,0,0); border-radius: 8px; }"));
    mConfirmText = makeLabel(mConfirm, QStringLiteral("MockConfirmText"), QString(),
                             {20, 16, 480, 100});
    mConfirmText->setWordWrap(true);
    mConfirmText->setFont(winFont(QStringLiteral("Arial"), 19, true));
    mConfirmText->setStyleSheet(QStringLiteral("color: rgb(33,53,171);"));
    auto *yes = new FlatButton(mConfirm, QStringLiteral("MockConfirmYes"),
                               QStringLiteral("Hand in (Enter)"), {20, 136, 220, 32});
    // Kept because the same button serves both questions: showConfirmation() gives it the caption
    // "Hand in (Enter)" or "Leave paper (Enter)", and confirm() tells them apart by mConfirming.
    mConfirmYes = yes;
    auto *no = new FlatButton(mConfirm, QStringLiteral("MockConfirmNo"),
                              QStringLiteral("Keep working (Esc)"), {280, 136, 220, 32});
    yes->setAccent(winColor(palette::kMaroon));
    connect(yes, &QAbstractButton::clicked, this, guarded(this, &MockTest::confirm));
    connect(no, &QAbstractButton::clicked, this, guarded(this, &MockTest::cancelHandIn));
    setTabChain({yes, no});
    mConfirm->hide();
}

// Builds the page once with empty texts; showResult() fills them from the finished paper.
// resultText() and the reader take their words from these same labels, so what is copied or read
// aloud matches what is shown.
void MockTest::buildResultPage()
{
    mResultPage = new PagePanel(nullptr, QStringLiteral("MockResultT"), QString());
    mResultPage->setBackgroundPainter(practiceBackground);
    mHost->addPage(mResultPage);
    pageLabel(mResultPage, QString(), QStringLiteral("Mock Test result"), {24, 12, 500, 40}, 30,
              true);
    mOverall = pageLabel(mResultPage, QStringLiteral("MockOverall"), QString(), {530, 12, 454, 40},
                         30, true);
    mOverall->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mResultHeader = pageLabel(mResultPage, QStringLiteral("MockResultHeader"), QString(),
                              {430, 150, 554, 26}, 16);
    mResultHeader->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The three lines stand at y = 60, 90 and 120, which leaves 150 for the time used. A fourth
    // section would need the layout below moved.
    for (int i = 0; i < 3; ++i) {
        mSectionLines.append(pageLabel(mResultPage,
                                       QStringLiteral("MockSectionResult%1").arg(i + 1), QString(),
                                       {24, 60 + 30 * i, 700, 28}, 20, true));
    }
    mTimeUsed = pageLabel(mResultPage, QStringLiteral("MockTimeUsed"), QString(),
                          {24, 150, 400, 26}, 18);
    mWrongOnly = new QCheckBox(QStringLiteral("Show only wrong and unanswered questions"),
                               mResultPage);
    mWrongOnly->setObjectName(QStringLiteral("MockWrongOnly"));
    mWrongOnly->setGeometry(24, 180, 500, 26);
    mWrongOnly->setFont(winFont(QStringLiteral("Arial"), 16));
    // White words on the page; the tick in the window's dark blue on its white box (a style
    // sheet's colour would draw the tick white on white too).
    QPalette ink = mWrongOnly->palette();
    ink.setColor(QPalette::WindowText, Qt::white);
    ink.setColor(QPalette::Text, winColor(palette::kDarkBlue));
    ink.setColor(QPalette::Base, Qt::white);
    mWrongOnly->setPalette(ink);
    showFocusRing(mWrongOnly);
    connect(mWrongOnly, &QCheckBox::toggled, this,
            [this](bool wrongOnly) { runGuarded([&] { setReviewFilter(wrongOnly); }); });
    mReview = new ReviewBrowser(mResultPage);
    mReview->setObjectName(QStringLiteral("MockReview"));
    mReview->setGeometry(24, 210, 960, 424);
    mReview->setFont(winFont(QStringLiteral("Tahoma"), 15));
    auto *copy = new FlatButton(mResultPage, QStringLiteral("MockCopy"),
                                QStringLiteral("Copy result"), {24, 642, 140, 26});
    connect(copy, &QAbstractButton::clicked, this, guarded(this, &MockTest::copyResult));
    auto *menu = new FlatButton(mResultPage, QStringLiteral("MockResultMenu"),
                                QStringLiteral("Menu"), {920, 642, 65, 23});
    connect(menu, &QAbstractButton::clicked, mHost, guarded(mHost, &PracticeHost::showMenu));
    PageReader *reader = PageReader::attach(mResultPage, {172, 642, 150, 26}, [this] {
        ReadingParts r;
        r.parts << mOverall->text();
        for (QLabel *l : mSectionLines)
            r.parts << l->text();
        r.parts << mTimeUsed->text();
        // The plain text of the browser is read, so the reading follows the wrong-only filter.
        // Blank lines are dropped and runs of spaces become one.
        const QStringList review = mReview->toPlainText().split(QLatin1Char('\n'));
        for (const QString &line : review) {
            if (!line.trimmed().isEmpty())
                r.parts << line.simplified();
        }
        return r;
    });
    mReview->setAccessibleName(QStringLiteral("Review"));
    // Lets Tab leave the review text, so the chain set in the next line goes on to the copy
    // button.
    mReview->setTabChangesFocus(true);
    setTabChain({mWrongOnly, mReview, copy, reader->button(), menu});
    addKey(mResultPage, QKeySequence::Copy, [this] { copyResult(); });
    // Toggling the box sends its toggled signal, so the key and a mouse click take the same way to
    // fillReview().
    addKey(mResultPage, Qt::Key_W, [this] { mWrongOnly->toggle(); });
    addKey(mResultPage, Qt::Key_Escape, [this] { mHost->showMenu(); });
}

// Also the way back from a paper that was left: leavePaper() calls it after saving, and the
// history read here then includes that paper.
void MockTest::open()
{
    if (!mHost->checkLearner())
        return;
    // Said at once, before the learner reads the start page: a paper cannot be set.
    RandomSource trial(0);
    // A trial draw whose numbers are thrown away; only its shortages matter. It has a random
    // source of its own, so the host's is not advanced by a visit to this page. startPaper() makes
    // the real draw.
    const PaperDraw draw = drawPaper(scanQuestionBank(), mHost->notes(), mHost->course(), trial);
    if (!draw.ok()) {
        showShortage(draw);
        return;
    }
    MockHistory history;
    history.load(mockHistoryPath(mHost->learner()));
    mChart->setPapers(history.last(10));
    mReadiness->setText(mHost->readinessText(mHost->learner(), mHost->course()));
    if (history.records().isEmpty()) {
        // The chart above says that no paper has been handed in.
        mLastPaper->setText(QStringLiteral("Press Enter to start your first paper."));
    } else {
        const MockRecord &r = history.records().last();
        // handedIn is tested first, because passed() is false for a left paper too and would make
        // it read as FAILED.
        const QString result = !r.handedIn ? QStringLiteral("NOT HANDED IN")
                               : r.passed() ? QStringLiteral("PASSED")
                                            : QStringLiteral("FAILED");
        mLastPaper->setText(
            QStringLiteral("Last paper %1: %2 (%3) in %4. Press Enter for a new one.")
                .arg(r.when.toString(QStringLiteral("yyyy-MM-dd HH:mm")), result,
                     scoreFigures(r.scores), Countdown::format(r.secondsUsed)));
    }
    mHost->showPage(mStartPage);
    // Follows showPage(), so that the focus set here is the last one and Start has it.
    if (QWidget *start = mStartPage->findChild<QWidget *>(QStringLiteral("MockStart")))
        start->setFocus(Qt::OtherFocusReason);
}

// Each refusal comes before the first member is changed, so a return of false leaves the state of
// this object as it was.
bool MockTest::startPaper()
{
    if (!mHost->checkLearner())
        return false;
    // The same scan feeds the draw and the MockPaper constructor, so the drawn numbers are sure to
    // be found there with their section and key.
    const QList<BankQuestion> bank = scanQuestionBank();
    const PaperDraw draw = drawPaper(bank, mHost->notes(), mHost->course(), mHost->random());
    if (!draw.ok()) {
        showShortage(draw);
        return false;
    }
    mPaper = MockPaper(draw.numbers, bank);
    mCourse = mHost->course();
    mLearner = mHost->learner();
    mCurrent = 0;
    mRunning = true;
    // These lines undo what an earlier paper may have left: the minutes warning, the yellow time
    // and an open confirmation.
    mWarning->hide();
    mTimeLeft->setStyleSheet(QStringLiteral("color: white;"));
    cancelHandIn();
    mCountdown = std::make_unique<Countdown>(mHost->clock(), kMockSeconds);
    mCountdown->start();
    mTick.start();
    mHost->showPage(mPaperPage);
    if (QWidget *nextButton = mPaperPage->findChild<QWidget *>(QStringLiteral("MockNext")))
        nextButton->setFocus(Qt::OtherFocusReason);
    showCurrent();
    // Called once by hand, as the timer first fires after 250 ms and the label would show an old
    // time until then.
    tick();
    return true;
}

void MockTest::showCurrent()
{
    const MockPaper::Item &item = mPaper.item(mCurrent);
    mPosition->setText(QStringLiteral("%1 / %2").arg(mCurrent + 1).arg(mPaper.count()));
    mSection->setText(QString::fromLatin1(mockSections()[size_t(item.section)].name));
    mView->showQuestion(item.number);
    // Comes after showQuestion() and marks the answer given earlier when the learner returns to a
    // question; 0 stands for none.
    mView->setChosen(item.answer);
    updatePalette();
}

void MockTest::updatePalette()
{
    // The loop is bounded by both lists, so it does nothing for an empty paper and copes with one
    // shorter than the row of buttons.
    for (int i = 0; i < mPalette.size() && i < mPaper.count(); ++i) {
        const MockPaper::Item &item = mPaper.item(i);
        // The question shown is yellow even when it is answered, so its blue is hidden until the
        // learner moves on. The accessible name below still carries both facts.
        const QString background = i == mCurrent     ? QStringLiteral("rgb(255,255,0)")
                                   : item.answer > 0 ? QStringLiteral("rgb(143,172,239)")
                                                     : QStringLiteral("white");
        const QString border = item.flagged ? QStringLiteral("3px solid rgb(255,128,0)")
                                            : QStringLiteral("1px solid rgb(128,0,0)");
        // Gives for example "Question 31, answered, flagged"; the parts that do not apply are
        // empty strings.
        mPalette.at(i)->setAccessibleName(
            QStringLiteral("Question %1%2%3%4")
                .arg(i + 1)
                .arg(item.answer > 0 ? QStringLiteral(", answered") : QString(),
                     item.flagged ? QStringLiteral(", flagged") : QString(),
                     i == mCurrent ? QStringLiteral(", shown") : QString()));
        mPalette.at(i)->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: %2; color: black; font: bold "
                           "11px; }")
                .arg(background, border));
    }
    // The count is tested first, because item() on an empty paper would read outside the list.
    mFlagButton->setText(mPaper.count() > 0 && mPaper.item(mCurrent).flagged
                             ? QStringLiteral("Unflag (F)")
                             : QStringLiteral("Flag (F)"));
}

// The one gate for moving about: the palette, next() and previous() all come through here. On the
// last of 68 questions next() asks for index 68, on the first previous() asks for -1; both are
// ignored, so the paper does not wrap round.
void MockTest::goTo(int index)
{
    if (!mRunning || index < 0 || index >= mPaper.count() || mConfirming != Confirming::Nothing)
        return;
    mCurrent = index;
    showCurrent();
}

void MockTest::next()
{
    goTo(mCurrent + 1);
}

void MockTest::previous()
{
    goTo(mCurrent - 1);
}

// A later answer replaces the earlier one for as long as the paper runs. Nothing is compared with
// the key here, so the learner gets no hint of right or wrong before the end.
void MockTest::answer(int option)
{
    if (!mRunning || mConfirming != Confirming::Nothing || option < 1 || option > 4)
        return;
    mPaper.answer(mCurrent, option);
    mView->setChosen(option);
    updatePalette();
}

// A flag is a reminder for the learner: it shows in the palette and in the review, but has no part
// in the scores and is not written to the history.
void MockTest::toggleFlag()
{
    if (!mRunning || mConfirming != Confirming::Nothing)
        return;
    mPaper.toggleFlag(mCurrent);
    updatePalette();
}

// The caller sets mConfirming first; from then on goTo(), answer() and toggleFlag() do nothing
// until the question is settled.
void MockTest::showConfirmation(const QString &text, const QString &yes)
{
    mConfirmText->setText(text);
    mConfirmYes->setText(yes);
    mConfirm->show();
    // Lifts the frame above the question view and the other widgets of the page that it overlaps.
    mConfirm->raise();
    // Enter on the focused button answers the question asked.
    mConfirmYes->setFocus(Qt::OtherFocusReason);
}

// The clock goes on while the question is open. If time runs out meanwhile, tick() ends the paper
// and finishPaper() closes the question.
void MockTest::askHandIn()
{
    if (!mRunning)
        return;
    const int open = mPaper.unanswered();
    // Asked while the leave question is open, this replaces it; mConfirming and the text change
    // together, so Enter still does what the frame says.
    mConfirming = Confirming::HandIn;
    showConfirmation(open == 0
                         ? QStringLiteral("Hand in your paper? Every question is answered.")
                         : QStringLiteral("Hand in your paper? %1 of %2 questions are unanswered.")
                               .arg(open)
                               .arg(mPaper.count()),
                     QStringLiteral("Hand in (Enter)"));
}

void MockTest::askLeave()
{
    if (!mRunning)
        return;
    mConfirming = Confirming::Leave;
    showConfirmation(QStringLiteral("Leave this paper without handing it in? It is kept in your "
                                    "history as not handed in, with your answers so far; it "
                                    "counts neither as a pass nor as a fail."),
                     QStringLiteral("Leave paper (Enter)"));
}

// Closes either question, not just the one about handing in. startPaper() and finishPaper() also
// use it to return to a state with no question open.
void MockTest::cancelHandIn()
{
    mConfirming = Confirming::Nothing;
    mConfirm->hide();
}

// Does nothing when no question is open. Otherwise the method called resets mConfirming by way of
// finishPaper().
void MockTest::confirm()
{
    const Confirming asked = mConfirming;
    if (asked == Confirming::Leave)
        leavePaper();
    else if (asked == Confirming::HandIn)
        handIn();
}

void MockTest::tick()
{
    if (!mRunning)
        return;
    const int left = mCountdown->secondsLeft();
    mTimeLeft->setText(QStringLiteral("Time left %1").arg(Countdown::format(left)));
    // The warning stays hidden until the countdown reports it. Its text is set again at each tick,
    // so the minutes go down as the time does.
    if (mCountdown->isWarning() && !mCountdown->isOver()) {
        mWarning->setText(minutesLeftText(left));
        mWarning->show();
        mTimeLeft->setStyleSheet(QStringLiteral("color: yellow;"));
    }
    if (mCountdown->isOver()) {
        // Comes before the message, because it clears mRunning and stops the timer: a tick or key
        // that arrives while the message shows then finds no running paper and cannot end it
        // twice.
        finishPaper();
        // Said before the result shows, so the learner knows why the paper ended.
        showMessage(QStringLiteral("Time is up: your paper has been handed in"));
        showResult();
        keepPaper(true);
    }
}

void MockTest::handIn()
{
    if (!mRunning)
        return;
    finishPaper();
    // The result is on the page before anything is written, so a failed save loses no result.
    showResult();
    keepPaper(true);
}

// Shows no result. The paper is saved before open() reads the history again, so the start page can
// list it as NOT HANDED IN.
void MockTest::leavePaper()
{
    if (!mRunning)
        return;
    finishPaper();
    keepPaper(false);
    open();
}

// Has to run before showResult() and keepPaper(). It fixes the time used and the finishing time
// once, so the result page, the copied text and the saved record agree however long a message
// stays open. mPaper itself is kept, as marking and review still need it.
void MockTest::finishPaper()
{
    mRunning = false;
    mTick.stop();
    cancelHandIn();
    mSecondsUsed = mCountdown->secondsUsed();
    mFinishedAt = mHost->clock().now();
}

// Serves left papers as well as handed-in ones: the wrong answers and the answered signals are the
// same for both, and only the record's handedIn differs.
void MockTest::keepPaper(bool handedIn)
{
    MockRecord record;
    record.when = mFinishedAt;
    record.course = mCourse;
    record.scores = mPaper.sectionScores();
    record.secondsUsed = mSecondsUsed;
    record.handedIn = handedIn;
    QList<int> wrong;
    for (const MockPaper::Item &item : mPaper.items()) {
        // Each question is recorded, an unanswered one with 0. An unanswered question is not a
        // wrong one here, so it does not go to My Mistakes.
        record.answers.append({item.number, item.answer});
        if (item.answer != 0 && item.answer != item.key)
            wrong.append(item.number);
    }
    // The signals go out before either file is touched, so a failing save does not hold them back.
    for (const MockPaper::Item &item : mPaper.items()) {
        if (item.answer != 0)
            emit answered(item.number, item.answer, item.answer == item.key);
    }
    // Each file on its own: one that cannot be written never costs the other its save.
    QString mistakesError;
    try {
        mHost->answersMissed(mLearner, wrong);
    } catch (const FileError &e) {
        mistakesError = e.message();
    }
    const QString path = mockHistoryPath(mLearner);
    try {
        MockHistory history;
        // append() writes out the lines that the object holds, so the file is loaded first;
        // without that an existing history would be replaced by this one paper.
        history.load(path);
        history.append(record, path);
    } catch (const FileError &) {
        // The sentence about My Mistakes is added only when that save went through. If both
        // failed, a second message below tells of the other file.
        showMessage(QStringLiteral("This paper could not be kept in your mock-test history: the "
                                   "file \"%1\" could not be written.")
                        .arg(nativePath(resolvePath(path))) +
                    (mistakesError.isEmpty()
                         ? QStringLiteral(" Its wrong answers are in My Mistakes.")
                         : QString()));
    }
    if (!mistakesError.isEmpty())
        showMessage(mistakesError);
}

// Marks the paper from mPaper and takes the times that finishPaper() fixed. It writes no file.
void MockTest::showResult()
{
    const std::array<int, 3> scores = mPaper.sectionScores();
    const bool passed = paperPassed(scores);
    mOverall->setText(passed ? QStringLiteral("PASSED") : QStringLiteral("FAILED"));
    mOverall->setStyleSheet(passed ? QStringLiteral("color: rgb(120,255,120);")
                                   : QStringLiteral("color: rgb(255,110,110);"));
    for (int i = 0; i < 3; ++i)
        mSectionLines.at(i)->setText(sectionLine(i, scores[size_t(i)]));
    mTimeUsed->setText(QStringLiteral("Time used %1 of %2")
                           .arg(Countdown::format(mSecondsUsed), Countdown::format(kMockSeconds)));
    mResultHeader->setText(QStringLiteral("%1, %2, %3")
                               .arg(mLearner, courseName(mCourse),
                                    mFinishedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    // Each result starts with the full review. Clearing a box that is already clear sends no
    // signal, so fillReview() is called directly as well.
    mWrongOnly->setChecked(false);
    fillReview();
    mHost->showPage(mResultPage);
    // The review scrolls with the arrow and page keys at once.
    mReview->setFocus(Qt::OtherFocusReason);
}

// The argument is not needed, because fillReview() reads the box itself.
void MockTest::setReviewFilter(bool)
{
    fillReview();
}

// Builds the whole review anew at each call, from the answers in mPaper, the question files and
// the notes, so a change of filter needs no state besides the check box.
void MockTest::fillReview()
{
    const QuestionNotes notes = mHost->notes();
    const bool wrongOnly = mWrongOnly->isChecked();
    // Emptied and filled again before setHtml() at the end, since loadResource() looks up the
    // picture codes here while the page is laid out.
    mReview->pictures.clear();
    QString html;
    int shown = 0;
    for (int i = 0; i < mPaper.count(); ++i) {
        const MockPaper::Item &item = mPaper.item(i);
        const bool right = item.answer != 0 && item.answer == item.key;
        // An unanswered question is not right, so it stays in the filtered list.
        if (wrongOnly && right)
            continue;
        ++shown;
        QuestionFile q;
        try {
            // A file that fails to load costs only its own text. The verdict and the section name
            // come from mPaper and are still shown, and the loop goes on.
            q = QuestionFile::load(questionPath(item.number));
        } catch (const std::exception &) {
            q.stem = QStringLiteral("(this question cannot be read any more)");
        }
        const QString verdict = item.answer == 0 ? QStringLiteral("<span style='color:#b00000'>"
                                                                  "Not answered</span>")
                                : right
                                    ? QStringLiteral("<span style='color:#008000'>Right</span>")
                                    : QStringLiteral("<span style='color:#c80000'>Wrong</span>");
        const QString flag =
            item.flagged ? QStringLiteral(" <span style='color:#ff8000'>&#9873; flagged</span>")
                         : QString();
        // Anchored by place on the paper ("q31"), so the review can be scrolled to a question.
        html += QStringLiteral("<h3><a name='q%1'></a>%1. %2 &mdash; %3 (question no. %4)%5</h3>"
                               "<p><b>%6</b></p>")
                    .arg(i + 1)
                    .arg(verdict,
                         QString::fromLatin1(mockSections()[size_t(item.section)].name))
                    .arg(item.number)
                    .arg(flag, q.stem.toHtmlEscaped());
        // The picture is tried first, so a question whose picture cannot be loaded gets no image
        // tag and leaves no broken-image mark.
        if (!q.picture.isEmpty() &&
            !QuestionView::picture(q.picture, {ReviewBrowser::kPictureWidth,
                                               ReviewBrowser::kPictureHeight})
                 .isNull()) {
            mReview->pictures.insert(item.number, q.picture);
            html += QStringLiteral("<p><img src='question:%1'/></p>").arg(item.number);
        }
        for (const QString &s : q.statements) {
            if (!s.isEmpty())
                html += QStringLiteral("<p>%1</p>").arg(s.toHtmlEscaped());
        }
        html += QStringLiteral("<ul>");
        // Options count from 1, the array from 0. With key 3 and answer 2, option 3 is green as
        // the right answer, option 2 red as the learner's, and 1 and 4 are plain. When both are
        // the same, the one green line says so.
        for (int o = 1; o <= 4; ++o) {
            // Text from the files is escaped wherever it enters the HTML, so a "<" in an option
            // shows as a character and does not start a tag.
            const QString text = q.options[size_t(o - 1)].toHtmlEscaped();
            if (o == item.key)
                html += QStringLiteral("<li style='color:#008000'><b>&#10004; %1</b> &mdash; the "
                                       "right answer%2</li>")
                            .arg(text, o == item.answer ? QStringLiteral(", your answer")
                                                        : QString());
            else if (o == item.answer)
                html += QStringLiteral("<li style='color:#c80000'><b>&#10008; %1</b> &mdash; your "
                                       "answer</li>")
                            .arg(text);
            else
                html += QStringLiteral("<li>%1</li>").arg(text);
        }
        html += QStringLiteral("</ul>");
        const QString why = notes.explanation(item.number);
        // A question without a note gets a line saying so, which keeps each entry in the same
        // shape.
        html += why.isEmpty()
                    ? QStringLiteral("<p><i>No explanation for this question yet.</i></p>")
                    : QStringLiteral("<p><b>Why:</b> %1</p>").arg(why.toHtmlEscaped());
        html += QStringLiteral("<hr/>");
    }
    // With the filter off each question counts as shown, so a drawn paper comes here only when the
    // filter is on and all its answers are right.
    if (shown == 0)
        html = QStringLiteral("<p>Every question was answered right.</p>");
    mReview->setHtml(html);
}

// Takes the verdict, section lines and time from the labels, so it has to follow showResult(). The
// date is the time the paper ended and not the time of copying.
QString MockTest::resultText() const
{
    QStringList lines{QStringLiteral("Mock Test result: ") + mOverall->text(),
                      QStringLiteral("Learner: %1").arg(mLearner),
                      QStringLiteral("Course: %1").arg(courseName(mCourse)),
                      QStringLiteral("Date: %1").arg(mFinishedAt.toString(
                          QStringLiteral("yyyy-MM-dd HH:mm")))};
    for (QLabel *l : mSectionLines)
        lines.append(l->text());
    lines.append(mTimeUsed->text());
    return lines.join(QLatin1Char('\n'));
}

void MockTest::copyResult()
{
    QGuiApplication::clipboard()->setText(resultText());
}
