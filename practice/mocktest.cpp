#include "practice/mocktest.h"

#include "platform/errors.h"
#include "platform/message.h"
#include "platform/widgets.h"
#include "practice/historychart.h"
#include "practice/mistakes.h"
#include "practice/mockhistory.h"
#include "practice/practicehost.h"
#include "practice/questionview.h"
#include "practice/randomsource.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>

namespace {

const QColor kMaroon(128, 0, 0);

QPixmap practiceBackground()
{
    return bandedPage(QRect(0, 680, 1008, 50));
}

QLabel *pageLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
                  int size, bool bold = false, const QString &color = QStringLiteral("white"))
{
    QLabel *l = makeLabel(parent, name, text, geometry);
    l->setFont(winFont(QStringLiteral("Arial"), size, bold));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    return l;
}

void addKey(QWidget *page, const QKeySequence &key, std::function<void()> action)
{
    auto *shortcut = new QShortcut(key, page);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, page, guarded(std::move(action)));
}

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

const char *const kRules =
    "68 questions in three sections, as in the real test: rules of the road 30 (pass mark 24), "
    "road signs 30 (pass mark 24), vehicle controls 8 (pass mark 6). You have 60 minutes; each "
    "section is passed on its own. Keys: 1-4 answer, Right/Left or Page Down/Up move, F flags a "
    "question for review, H hands the paper in.";

void showShortage(const PaperDraw &draw)
{
    showMessage(QStringLiteral("A mock test cannot be set for your course yet.\n") +
                draw.shortages.join(QLatin1Char('\n')));
}

} // namespace

MockTest::MockTest(PracticeHost *host) : QObject(host), mHost(host)
{
    mTick.setInterval(250);
    connect(&mTick, &QTimer::timeout, this, guarded(this, &MockTest::tick));
    buildStartPage();
    buildPaperPage();
    buildResultPage();
}

MockTest::~MockTest() = default;

void MockTest::buildStartPage()
{
    mStartPage = new PagePanel(nullptr, QStringLiteral("MockStartT"), QString());
    mStartPage->setBackgroundPainter(practiceBackground);
    mHost->addPage(mStartPage);
    pageLabel(mStartPage, QStringLiteral("MockTitle"), QStringLiteral("Mock Test"),
              {40, 20, 600, 48}, 38, true);
    QLabel *rules = pageLabel(mStartPage, QStringLiteral("MockRules"), QString::fromUtf8(kRules),
                              {40, 78, 928, 96}, 18);
    rules->setWordWrap(true);
    pageLabel(mStartPage, QString(), QStringLiteral("Your last papers"), {40, 186, 600, 28}, 20,
              true);
    mChart = new HistoryChart(mStartPage);
    mChart->setGeometry(40, 218, 928, 300);
    mLastPaper = pageLabel(mStartPage, QStringLiteral("MockLastPaper"), QString(),
                           {40, 528, 928, 60}, 18, true);
    mLastPaper->setWordWrap(true);
    auto *start = new FlatButton(mStartPage, QStringLiteral("MockStart"),
                                 QStringLiteral("Start the paper (Enter)"), {40, 600, 260, 34});
    connect(start, &QAbstractButton::clicked, this, guarded(this, &MockTest::startPaper));
    auto *menu = new FlatButton(mStartPage, QStringLiteral("MockStartMenu"),
                                QStringLiteral("Menu"), {920, 642, 65, 23});
    connect(menu, &QAbstractButton::clicked, mHost, guarded(mHost, &PracticeHost::showMenu));
    addKey(mStartPage, Qt::Key_Return, [this] { startPaper(); });
    addKey(mStartPage, Qt::Key_Enter, [this] { startPaper(); });
    addKey(mStartPage, Qt::Key_Escape, [this] { mHost->showMenu(); });
}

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
                         QStringLiteral("5 minutes left"), {560, 10, 200, 32}, 20, true,
                         QStringLiteral("yellow"));
    mWarning->hide();
    mView = new QuestionView(mPaperPage);
    mView->setGeometry(24, 50, 720, 560);
    connect(mView, &QuestionView::optionClicked, this,
            [this](int option) { runGuarded([&] { answer(option); }); });

    pageLabel(mPaperPage, QString(), QStringLiteral("Questions"), {764, 52, 226, 26}, 17, true);
    for (int i = 0; i < mockPaperSize(); ++i) {
        auto *b = new QToolButton(mPaperPage);
        b->setObjectName(QStringLiteral("MockPalette%1").arg(i + 1));
        b->setText(QString::number(i + 1));
        b->setGeometry(764 + (i % 7) * 32, 82 + (i / 7) * 32, 30, 30);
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
        {"MockHandIn", "Hand in", {870, 642, 115, 26}, &MockTest::askHandIn},
    };
    for (const Button &b : buttons) {
        auto *button = new FlatButton(mPaperPage, QString::fromLatin1(b.name),
                                      QString::fromLatin1(b.caption), b.geometry);
        connect(button, &QAbstractButton::clicked, this, guarded(this, b.slot));
        if (QLatin1String(b.name) == QLatin1String("MockFlag"))
            mFlagButton = button;
    }
    mFlagButton->setAccent(QColor(255, 128, 0));

    const struct
    {
        int key;
        std::function<void()> action;
    } keys[] = {
        {Qt::Key_1, [this] { answer(1); }},         {Qt::Key_2, [this] { answer(2); }},
        {Qt::Key_3, [this] { answer(3); }},         {Qt::Key_4, [this] { answer(4); }},
        {Qt::Key_Right, [this] { next(); }},        {Qt::Key_PageDown, [this] { next(); }},
        {Qt::Key_Left, [this] { previous(); }},     {Qt::Key_PageUp, [this] { previous(); }},
        {Qt::Key_F, [this] { toggleFlag(); }},      {Qt::Key_H, [this] { askHandIn(); }},
        {Qt::Key_Return, [this] { if (mConfirm->isVisible()) handIn(); }},
        {Qt::Key_Enter, [this] { if (mConfirm->isVisible()) handIn(); }},
        {Qt::Key_Escape, [this] { cancelHandIn(); }},
    };
    for (const auto &k : keys)
        addKey(mPaperPage, QKeySequence(k.key), k.action);

    // The confirmation lies over the page; the paper's keys wait while it shows.
    mConfirm = new QFrame(mPaperPage);
    mConfirm->setObjectName(QStringLiteral("MockConfirm"));
    mConfirm->setGeometry(244, 250, 520, 190);
    mConfirm->setStyleSheet(QStringLiteral(
        "#MockConfirm { background: white; border: 3px solid rgb(128,0,0); border-radius: 8px; }"));
    mConfirmText = makeLabel(mConfirm, QStringLiteral("MockConfirmText"), QString(),
                             {20, 16, 480, 100});
    mConfirmText->setWordWrap(true);
    mConfirmText->setFont(winFont(QStringLiteral("Arial"), 19, true));
    mConfirmText->setStyleSheet(QStringLiteral("color: rgb(33,53,171);"));
    auto *yes = new FlatButton(mConfirm, QStringLiteral("MockConfirmYes"),
                               QStringLiteral("Hand in (Enter)"), {20, 136, 220, 32});
    auto *no = new FlatButton(mConfirm, QStringLiteral("MockConfirmNo"),
                              QStringLiteral("Keep working (Esc)"), {280, 136, 220, 32});
    yes->setAccent(kMaroon);
    connect(yes, &QAbstractButton::clicked, this, guarded(this, &MockTest::handIn));
    connect(no, &QAbstractButton::clicked, this, guarded(this, &MockTest::cancelHandIn));
    mConfirm->hide();
}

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
    mWrongOnly->setStyleSheet(QStringLiteral("color: white;"));
    connect(mWrongOnly, &QCheckBox::toggled, this,
            [this](bool wrongOnly) { runGuarded([&] { setReviewFilter(wrongOnly); }); });
    mReview = new QTextBrowser(mResultPage);
    mReview->setObjectName(QStringLiteral("MockReview"));
    mReview->setGeometry(24, 210, 960, 424);
    mReview->setFont(winFont(QStringLiteral("Tahoma"), 15));
    auto *copy = new FlatButton(mResultPage, QStringLiteral("MockCopy"),
                                QStringLiteral("Copy result"), {24, 642, 140, 26});
    connect(copy, &QAbstractButton::clicked, this, guarded(this, &MockTest::copyResult));
    auto *menu = new FlatButton(mResultPage, QStringLiteral("MockResultMenu"),
                                QStringLiteral("Menu"), {920, 642, 65, 23});
    connect(menu, &QAbstractButton::clicked, mHost, guarded(mHost, &PracticeHost::showMenu));
    addKey(mResultPage, QKeySequence::Copy, [this] { copyResult(); });
    addKey(mResultPage, Qt::Key_W, [this] { mWrongOnly->toggle(); });
    addKey(mResultPage, Qt::Key_Escape, [this] { mHost->showMenu(); });
}

void MockTest::open()
{
    if (!mHost->checkLearner())
        return;
    // Said at once, before the learner reads the start page: a paper cannot be set.
    RandomSource trial(0);
    const PaperDraw draw = drawPaper(scanQuestionBank(), mHost->notes(), mHost->course(), trial);
    if (!draw.ok()) {
        showShortage(draw);
        return;
    }
    MockHistory history;
    history.load(mockHistoryPath(mHost->learner()));
    mChart->setPapers(history.last(10));
    if (history.records().isEmpty()) {
        mLastPaper->setText(QStringLiteral("No paper handed in yet. Press Enter to start."));
    } else {
        const MockRecord &r = history.records().last();
        mLastPaper->setText(
            QStringLiteral(
                "Last paper %1: %2 (%3/30, %4/30, %5/8) in %6. Press Enter for a new one.")
                .arg(r.when.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                     r.passed() ? QStringLiteral("PASSED") : QStringLiteral("FAILED"))
                .arg(r.scores[0])
                .arg(r.scores[1])
                .arg(r.scores[2])
                .arg(Countdown::format(r.secondsUsed)));
    }
    mHost->showPage(mStartPage);
}

bool MockTest::startPaper()
{
    if (!mHost->checkLearner())
        return false;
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
    mWarned = false;
    mWarning->hide();
    mTimeLeft->setStyleSheet(QStringLiteral("color: white;"));
    mConfirm->hide();
    mCountdown = std::make_unique<Countdown>(mHost->clock(), kMockSeconds);
    mCountdown->start();
    mTick.start();
    mHost->showPage(mPaperPage);
    showCurrent();
    tick();
    return true;
}

void MockTest::showCurrent()
{
    const MockPaper::Item &item = mPaper.item(mCurrent);
    mPosition->setText(QStringLiteral("%1 / %2").arg(mCurrent + 1).arg(mPaper.count()));
    mSection->setText(QString::fromLatin1(mockSections()[size_t(item.section)].name));
    mView->showQuestion(item.number);
    mView->setChosen(item.answer);
    updatePalette();
}

void MockTest::updatePalette()
{
    for (int i = 0; i < mPalette.size() && i < mPaper.count(); ++i) {
        const MockPaper::Item &item = mPaper.item(i);
        const QString background = i == mCurrent     ? QStringLiteral("rgb(255,255,0)")
                                   : item.answer > 0 ? QStringLiteral("rgb(143,172,239)")
                                                     : QStringLiteral("white");
        const QString border = item.flagged ? QStringLiteral("3px solid rgb(255,128,0)")
                                            : QStringLiteral("1px solid rgb(128,0,0)");
        mPalette.at(i)->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: %2; color: black; font: bold "
                           "11px; }")
                .arg(background, border));
    }
    mFlagButton->setText(mPaper.count() > 0 && mPaper.item(mCurrent).flagged
                             ? QStringLiteral("Unflag (F)")
                             : QStringLiteral("Flag (F)"));
}

void MockTest::goTo(int index)
{
    if (!mRunning || index < 0 || index >= mPaper.count() || mConfirm->isVisible())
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

void MockTest::answer(int option)
{
    if (!mRunning || mConfirm->isVisible() || option < 1 || option > 4)
        return;
    mPaper.answer(mCurrent, option);
    mView->setChosen(option);
    updatePalette();
}

void MockTest::toggleFlag()
{
    if (!mRunning || mConfirm->isVisible())
        return;
    mPaper.toggleFlag(mCurrent);
    updatePalette();
}

void MockTest::askHandIn()
{
    if (!mRunning)
        return;
    const int open = mPaper.unanswered();
    mConfirmText->setText(
        open == 0 ? QStringLiteral("Hand in your paper? Every question is answered.")
                  : QStringLiteral("Hand in your paper? %1 of %2 questions are unanswered.")
                        .arg(open)
                        .arg(mPaper.count()));
    mConfirm->show();
    mConfirm->raise();
}

void MockTest::cancelHandIn()
{
    mConfirm->hide();
}

void MockTest::tick()
{
    if (!mRunning)
        return;
    mTimeLeft->setText(
        QStringLiteral("Time left %1").arg(Countdown::format(mCountdown->secondsLeft())));
    if (mCountdown->isWarning() && !mWarned) {
        mWarned = true;
        mWarning->show();
        mTimeLeft->setStyleSheet(QStringLiteral("color: yellow;"));
    }
    if (mCountdown->isOver())
        handIn();
}

void MockTest::handIn()
{
    if (!mRunning)
        return;
    mRunning = false;
    mTick.stop();
    mConfirm->hide();
    mSecondsUsed = mCountdown->secondsUsed();
    showResult();

    // The result is on the page before anything is written, so a failed save loses no result.
    MockRecord record;
    record.when = mHost->clock().now();
    record.course = mCourse;
    record.scores = mPaper.sectionScores();
    record.secondsUsed = mSecondsUsed;
    QList<int> wrong;
    for (const MockPaper::Item &item : mPaper.items()) {
        record.answers.append({item.number, item.answer});
        if (item.answer != 0 && item.answer != item.key)
            wrong.append(item.number);
    }
    MockHistory history;
    history.load(mockHistoryPath(mLearner));
    history.append(record, mockHistoryPath(mLearner));
    mHost->answersMissed(mLearner, wrong);
}

void MockTest::showResult()
{
    const std::array<int, 3> scores = mPaper.sectionScores();
    const bool passed = paperPassed(scores);
    mOverall->setText(passed ? QStringLiteral("PASSED") : QStringLiteral("FAILED"));
    mOverall->setStyleSheet(passed ? QStringLiteral("color: rgb(120,255,120);")
                                   : QStringLiteral("color: rgb(255,110,110);"));
    for (int i = 0; i < 3; ++i)
        mSectionLines.at(i)->setText(sectionLine(i, scores[size_t(i)]));
    mTimeUsed->setText(
        QStringLiteral("Time used %1 of 60:00").arg(Countdown::format(mSecondsUsed)));
    mWrongOnly->setChecked(false);
    fillReview();
    mHost->showPage(mResultPage);
}

void MockTest::setReviewFilter(bool)
{
    fillReview();
}

void MockTest::fillReview()
{
    const QuestionNotes notes = mHost->notes();
    const bool wrongOnly = mWrongOnly->isChecked();
    QString html;
    int shown = 0;
    for (int i = 0; i < mPaper.count(); ++i) {
        const MockPaper::Item &item = mPaper.item(i);
        const bool right = item.answer != 0 && item.answer == item.key;
        if (wrongOnly && right)
            continue;
        ++shown;
        QuestionFile q;
        try {
            q = QuestionFile::load(questionPath(item.number));
        } catch (const std::exception &) {
            q.stem = QStringLiteral("(this question cannot be read any more)");
        }
        const QString verdict = item.answer == 0 ? QStringLiteral("<span style='color:#b00000'>"
                                                                  "Not answered</span>")
                                : right
                                    ? QStringLiteral("<span style='color:#008000'>Right</span>")
                                    : QStringLiteral("<span style='color:#c80000'>Wrong</span>");
        html += QStringLiteral("<h3>%1. %2 &mdash; %3 (question no. %4)</h3><p><b>%5</b></p>")
                    .arg(i + 1)
                    .arg(verdict,
                         QString::fromLatin1(mockSections()[size_t(item.section)].name))
                    .arg(item.number)
                    .arg(q.stem.toHtmlEscaped());
        for (const QString &s : q.statements) {
            if (!s.isEmpty())
                html += QStringLiteral("<p>%1</p>").arg(s.toHtmlEscaped());
        }
        html += QStringLiteral("<ul>");
        for (int o = 1; o <= 4; ++o) {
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
        html += why.isEmpty()
                    ? QStringLiteral("<p><i>No explanation for this question yet.</i></p>")
                    : QStringLiteral("<p><b>Why:</b> %1</p>").arg(why.toHtmlEscaped());
        html += QStringLiteral("<hr/>");
    }
    if (shown == 0)
        html = QStringLiteral("<p>Every question was answered right.</p>");
    mReview->setHtml(html);
}

QString MockTest::resultText() const
{
    QStringList lines{QStringLiteral("Mock Test result: ") + mOverall->text()};
    for (QLabel *l : mSectionLines)
        lines.append(l->text());
    lines.append(mTimeUsed->text());
    return lines.join(QLatin1Char('\n'));
}

void MockTest::copyResult()
{
    QGuiApplication::clipboard()->setText(resultText());
}
