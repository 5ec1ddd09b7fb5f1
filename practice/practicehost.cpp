/*
 * Puts three entries on the menu page and stands between the practice features and the rest of the
 * program. A click on an entry goes through guarded() to the mock test, to the mistakes practice
 * or to the progress report. The features are created at their first use and reach the learner,
 * the course and the pages through this object. Learner and course are asked of the context at
 * each call, so a change of learner takes effect without any reset here.
 */
#include "practice/practicehost.h"

#include "platform/errors.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "practice/mistakes.h"
#include "practice/mistakespractice.h"
#include "practice/mockhistory.h"
#include "practice/mocktest.h"
#include "practice/progressreport.h"
#include "platform/textfader.h"
#include "platform/widgets.h"
#include "engine/learnerfiles.h"

#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QStackedWidget>

namespace
{

// Beside the Options entry's style: a light plate with a maroon entry on it, in a row under the
// progress chart where no other control of the menu page lies.
class EntryPlate : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // An alpha of 230 out of 255 lets about a tenth of the menu page show through.
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

struct Entry {
    const char *name;
    const char *text;
    QRect plate;
};

// Each plate is x, y, width, height on the menu page, with gaps of 16: the first ends at 72 + 176
// = 248 and the second starts at 264. The order must match the members array in
// buildMenuEntries().
const Entry kEntries[] = {
    {"MockTestEntry", "Mock Test", {72, 606, 176, 34}},
    {"MyMistakesEntry", "My Mistakes", {264, 606, 176, 34}},
    {"ProgressReportEntry", "Progress report", {456, 606, 184, 34}},
};

// Returns an empty string when the dialog is cancelled, which progressReportClick() takes as the
// sign to stop.
QString chooseReportFile(const QString &suggested)
{
    return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save the progress report"),
                                        suggested, QStringLiteral("PDF documents (*.pdf)"));
}

} // namespace

// Without a clock the system's is used. The menu entries come last because they are placed on the
// menu page of mContext, which must be set by then.
PracticeHost::PracticeHost(std::unique_ptr<LearnerContext> context, QObject *parent,
                           std::unique_ptr<PracticeClock> clock)
    : QObject(parent), mContext(std::move(context)),
      mClock(clock ? std::move(clock) : std::make_unique<SystemClock>()),
      mRandom(RandomSource::unpredictable()), mChooseReportPath(chooseReportFile)
{
    buildMenuEntries();
}

MockTest *PracticeHost::mockTest()
{
    // Creating and connecting happen together and once, so an answer is not passed on twice
    // however often this is called.
    if (!mMockTest) {
        mMockTest = new MockTest(this);
        connect(mMockTest, &MockTest::answered, this, &PracticeHost::mockAnswered);
    }
    return mMockTest;
}

MistakesPractice *PracticeHost::mistakes()
{
    if (!mMistakes) {
        mMistakes = new MistakesPractice(this);
        connect(mMistakes, &MistakesPractice::answered, this, &PracticeHost::mistakesAnswered);
    }
    return mMistakes;
}

PracticeHost::~PracticeHost() = default;

void PracticeHost::buildMenuEntries()
{
    // Pointers to the members let the loop fill them by index; a new entry needs a row in
    // kEntries, a member here and a higher loop limit.
    TextFader **members[] = {&mMockEntry, &mMistakesEntry, &mReportEntry};
    for (int i = 0; i < 3; ++i) {
        const Entry &e = kEntries[i];
        *members[i] =
            addMenuEntry(QString::fromLatin1(e.name), QString::fromLatin1(e.text), e.plate);
    }
    connect(mMockEntry, &TextFader::clicked, this, guarded([this] { mockTest()->open(); }));
    connect(mMistakesEntry, &TextFader::clicked, this, guarded([this] { mistakes()->open(); }));
    connect(mReportEntry, &TextFader::clicked, this,
            guarded(this, &PracticeHost::progressReportClick));
}

TextFader *PracticeHost::addMenuEntry(const QString &name, const QString &text,
                                      const QRect &plateArea)
{
    // Red is in the lowest byte: 128 is half red, and 65535 (0xFFFF) is full red and green.
    const unsigned kMaroon = 128, kYellow = 65535;
    auto *plate = new EntryPlate(mContext->menuPage());
    plate->setGeometry(plateArea);
    auto *f = new TextFader(plate, name);
    // Relative to the plate, which must have its size first: a 176 by 34 plate gives a text area
    // of 160 by 26.
    f->setGeometry(plate->rect().adjusted(10, 4, -6, -4));
    f->setFont(winFont(QStringLiteral("Arial"), 19));
    f->setFontColor(winColor(kMaroon));
    f->setLines({text});
    f->setCursor(Qt::PointingHandCursor);
    connect(f, &TextFader::mouseEnter, this, [f] { f->setFontColor(winColor(kYellow)); });
    connect(f, &TextFader::mouseLeave, this, [f] { f->setFontColor(winColor(kMaroon)); });
    return f;
}

QString PracticeHost::readinessText(const QString &learner, const QString &course) const
{
    // The function is optional; without one the text is empty.
    return mReadinessText ? mReadinessText(learner, course) : QString();
}

bool PracticeHost::signedIn() const
{
    const QString name = learner();
    // The name is tested before a path is made from it, and a name without a progress file does
    // not count as signed in.
    return isUsableLearnerName(name) && !isReservedLearnerName(name) &&
           fileExists(progressPath(name));
}

QString PracticeHost::learner() const
{
    return mContext->learnerName();
}

QString PracticeHost::course() const
{
    return mContext->courseCode();
}

bool PracticeHost::checkLearner() const
{
    if (!mContext->checkSignedInWithCourse())
        return false;
    if (!signedIn() || course().isEmpty()) {
        showMessage(QStringLiteral("Sign in with your name and choose a course first."));
        return false;
    }
    return true;
}

QuestionNotes PracticeHost::notes() const
{
    // A notes file that cannot be read must not cost a learner a handed-in paper: the questions
    // are then for every course and have no explanation (current() gives no notes then).
    return QuestionNotes::current();
}

void PracticeHost::addPage(PagePanel *page)
{
    // The page control becomes the page's parent and so deletes it.
    page->setParent(mContext->pageControl());
    mContext->pageControl()->addWidget(page);
}

void PracticeHost::showPage(QWidget *page)
{
    mContext->showPage(page);
}

void PracticeHost::showMenu()
{
    mContext->showPage(mContext->menuPage());
}

bool PracticeHost::isShown(const QWidget *page) const
{
    return mContext->currentPage() == page;
}

void PracticeHost::answerMissed(int number)
{
    if (signedIn())
        answersMissed(learner(), {number});
}

// Doesn't check that the learner is signed in; answerMissed() does so before calling.
void PracticeHost::answersMissed(const QString &learner, const QList<int> &numbers)
{
    // With nothing missed, the file is neither read nor written.
    if (numbers.isEmpty())
        return;
    MistakeList list;
    list.load(mistakesPath(learner));
    for (int n : numbers)
        list.missed(n);
    list.save(mistakesPath(learner));
}

void PracticeHost::progressReportClick()
{
    if (!checkLearner())
        return;
    const QString suggested =
        QDir::current().absoluteFilePath(QStringLiteral("%1 progress report.pdf").arg(learner()));
    QString path = mChooseReportPath(suggested);
    // A cancel must be caught before the suffix is added, while the path is still empty.
    if (path.isEmpty())
        return;
    path = withPdfSuffix(path);
    // The same figures as the command line's report: both read the learner's files.
    ProgressReport report = ProgressReport::make(learner(), course(), mClock->now());
    report.readiness = readinessText(learner(), course());
    report.write(path);
    showMessage(QStringLiteral("Your progress report is saved as \"%1\".").arg(nativePath(path)));
}
