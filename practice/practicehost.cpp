#include "practice/practicehost.h"

#include "platform/errors.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "practice/mistakes.h"
#include "practice/mistakespractice.h"
#include "practice/mockhistory.h"
#include "practice/mocktest.h"
#include "practice/progressreport.h"
#include "shell/Unit2.h"
#include "shell/learnerfiles.h"

#include <QDir>
#include <QFileDialog>
#include <QPainter>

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
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

struct Entry {
    const char *name;
    const char *text;
    QRect plate;
};

const Entry kEntries[] = {
    {"MockTestEntry", "Mock Test", {72, 606, 176, 34}},
    {"MyMistakesEntry", "My Mistakes", {264, 606, 176, 34}},
    {"ProgressReportEntry", "Progress report", {456, 606, 184, 34}},
};

QString chooseReportFile(const QString &suggested)
{
    return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save the progress report"),
                                        suggested, QStringLiteral("PDF documents (*.pdf)"));
}

} // namespace

PracticeHost::PracticeHost(TForm2 *form, std::unique_ptr<PracticeClock> clock)
    : QObject(form), mForm(form),
      mClock(clock ? std::move(clock) : std::make_unique<SystemClock>()),
      mRandom(RandomSource::unpredictable()), mChooseReportPath(chooseReportFile)
{
    buildMenuEntries();
}

MockTest *PracticeHost::mockTest()
{
    if (!mMockTest)
        mMockTest = new MockTest(this);
    return mMockTest;
}

MistakesPractice *PracticeHost::mistakes()
{
    if (!mMistakes)
        mMistakes = new MistakesPractice(this);
    return mMistakes;
}

PracticeHost::~PracticeHost() = default;

void PracticeHost::buildMenuEntries()
{
    const unsigned kMaroon = 128, kYellow = 65535;
    TextFader **members[] = {&mMockEntry, &mMistakesEntry, &mReportEntry};
    void (PracticeHost::*const clicks[])() = {nullptr, nullptr, &PracticeHost::progressReportClick};
    for (int i = 0; i < 3; ++i) {
        const Entry &e = kEntries[i];
        auto *plate = new EntryPlate(mForm->MenuT);
        plate->setGeometry(e.plate);
        auto *f = new TextFader(plate, QString::fromLatin1(e.name));
        f->setGeometry(plate->rect().adjusted(10, 4, -6, -4));
        f->setFont(winFont(QStringLiteral("Arial"), 19));
        f->setFontColor(winColor(kMaroon));
        f->setLines({QString::fromLatin1(e.text)});
        f->setCursor(Qt::PointingHandCursor);
        connect(f, &TextFader::mouseEnter, this, [f] { f->setFontColor(winColor(kYellow)); });
        connect(f, &TextFader::mouseLeave, this, [f] { f->setFontColor(winColor(kMaroon)); });
        *members[i] = f;
        if (clicks[i])
            connect(f, &TextFader::clicked, this, guarded(this, clicks[i]));
    }
    connect(mMockEntry, &TextFader::clicked, this, guarded([this] { mockTest()->open(); }));
    connect(mMistakesEntry, &TextFader::clicked, this, guarded([this] { mistakes()->open(); }));
}

bool PracticeHost::signedIn() const
{
    const QString name = learner();
    return isUsableLearnerName(name) && !isReservedLearnerName(name) &&
           fileExists(progressPath(name));
}

QString PracticeHost::learner() const
{
    return mForm->edit2->text();
}

QString PracticeHost::course() const
{
    return mForm->ctype;
}

bool PracticeHost::checkLearner() const
{
    if (!mForm->signInAndCourseCheck())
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
    // are then for every course and have no explanation.
    try {
        return QuestionNotes::load(QuestionNotes::fileName());
    } catch (const FileError &) {
        return QuestionNotes();
    }
}

void PracticeHost::addPage(PagePanel *page)
{
    page->setParent(mForm->PageControl1);
    mForm->PageControl1->addWidget(page);
}

void PracticeHost::showPage(QWidget *page)
{
    mForm->showPage(page);
}

void PracticeHost::showMenu()
{
    mForm->showPage(mForm->MenuT);
}

void PracticeHost::answerMissed(int number)
{
    if (signedIn())
        answersMissed(learner(), {number});
}

void PracticeHost::answersMissed(const QString &learner, const QList<int> &numbers)
{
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
    const QString path = mChooseReportPath(suggested);
    if (path.isEmpty())
        return;
    ProgressReport report = ProgressReport::gather(learner(), course(), mClock->now());
    // The chart's scores as the menu shows them.
    report.chartScores = {mForm->SpinRR.value(), mForm->SpinVC.value(), mForm->SpinRS.value()};
    // The counts of the first pass (0 until it is done), not the gauges' starting maxima.
    report.chartMaxima = {mForm->rrmax.value(), mForm->vcmax.value(), mForm->rsmax.value()};
    report.write(path);
    showMessage(QStringLiteral("Your progress report is saved as \"%1\".").arg(nativePath(path)));
}
