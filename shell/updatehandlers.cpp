// The window's side of the online updates: the timers and the button forward to the two update
// controllers, and what the controllers report is shown in the Options panel.

#include "shell/Unit2.h"

#include "platform/errors.h"
#include "platform/message.h"
#include "update/adverts.h"
#include "update/programupdate.h"
#include "update/questionupdate.h"
#include "update/updateports.h"

#include <QEvent>

namespace {

// The hidden lists v1 and v2 as the program update's version lists.
class WindowVersionLists : public VersionLists
{
public:
    WindowVersionLists(ListBox *installed, ListBox *offered)
        : mInstalled(installed), mOffered(offered)
    {
    }
    void loadInstalled(const QString &path) override { mInstalled->loadFromFile(path); }
    void loadOffered(const QString &path) override { mOffered->loadFromFile(path); }
    QStringList installed() const override { return mInstalled->lines(); }
    QStringList offered() const override { return mOffered->lines(); }
    void setInstalled(const QStringList &lines) override { mInstalled->setLines(lines); }

private:
    ListBox *mInstalled;
    ListBox *mOffered;
};

// What the window hands to the updates, owned with the window. It also sees the window close
// (Exit, or the window manager's close) before it is gone, so that no update goes on unseen
// behind a hidden window.
class WindowUpdateParts : public QObject
{
public:
    explicit WindowUpdateParts(TForm2 *form)
        : QObject(form), mForm(form), fetcher(form->FTP), versions(form->v1, form->v2),
          downloader(form->ProgressBar1, form->DLstatus, this)
    {
        form->installEventFilter(this);
    }

    TForm2 *mForm;
    FtpClientFetcher fetcher;
    WindowVersionLists versions;
    FtpProgramDownloader downloader;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == mForm && event->type() == QEvent::Close)
            mForm->cancelUpdates();
        return false;
    }
};

} // namespace

void TForm2::buildUpdateParts()
{
    // An update that a crash cut short leaves its staging folder; it goes before the bank is
    // looked at.
    cleanUpQuestionStaging();
    auto *parts = new WindowUpdateParts(this);

    questionUpdate = new QuestionBankUpdate({&parts->fetcher, &details}, this);
    connect(questionUpdate, &QuestionBankUpdate::statusChanged, this,
            [this](const QStringList &lines) { updatestatus->setLines(lines); });
    connect(questionUpdate, &QuestionBankUpdate::loopRunning, this, [this](bool running) {
        if (running)
            dlq.start();
        else
            dlq.stop();
    });
    connect(questionUpdate, &QuestionBankUpdate::marquee, this,
            [this](bool on) { ProgressBar1->setRange(0, on ? 0 : 100); });

    ProgramUpdate::Parts program;
    program.fetcher = &parts->fetcher;
    program.downloader = &parts->downloader;
    program.versions = &parts->versions;
    programUpdate = new ProgramUpdate(program, this);
    connect(programUpdate, &ProgramUpdate::statusAdded, this,
            [this](const QString &line) { updatestatus->addLine(line); });
    connect(programUpdate, &ProgramUpdate::statusChanged, this,
            [this](const QStringList &lines) { updatestatus->setLines(lines); });
    connect(programUpdate, &ProgramUpdate::offerChanged, this, [this](bool offered) {
        if (offered)
            uptime1.start();
        else
            uptime1.stop();
    });
    connect(programUpdate, &ProgramUpdate::checkEnabled, SpeedButton7, &QWidget::setEnabled);
    connect(programUpdate, &ProgramUpdate::progressText, this, [this](const QString &text) {
        DLstatus->setText(text);
        // Both are on screen before the window closes.
        updatestatus->repaint();
        DLstatus->repaint();
    });
    connect(programUpdate, &ProgramUpdate::progressReset, this, [this] {
        DLstatus->clear();
        ProgressBar1->setValue(0);
    });
    connect(programUpdate, &ProgramUpdate::closeRequested, this, &QWidget::close);
    connect(programUpdate, &ProgramUpdate::exitNote, this,
            [](const QString &text) { showMessage(text); });
    // The updater never takes over while a question run, a mock paper or any other page with
    // answers is open: only on the menu and on the pages before sign-in.
    auto allowHandOff = [this] {
        QWidget *page = PageControl1->currentWidget();
        programUpdate->setHandOffAllowed(page == MenuT || page == Login || page == Course);
    };
    connect(PageControl1, &QStackedWidget::currentChanged, this, allowHandOff);
    allowHandOff();
}

void TForm2::SpeedButton7Click()
{
    showStatus();
    programUpdate->check();
}

void TForm2::uptime1Timer()
{
    uptime1.stop();
    programUpdate->downloadOffered();
}

void TForm2::qdowloadTimer()
{
    qdowload.stop();
    showStatus();
    questionUpdate->start();
}

void TForm2::dlqTimer()
{
    questionUpdate->fetchNext();
}

void TForm2::Timer2Timer()
{
    const QString picture = nextAdvert();
    if (picture.isEmpty())
        return;
    try {
        advert->loadFromFile(picture);
    } catch (const FileError &) {
        // Any file besides a0.png .. a(N-1).png raises N, so a number can name no picture.
        // The banner keeps its picture and the next tick draws again; a message every five
        // seconds would only bury the window.
    }
}

void TForm2::cancelUpdates()
{
    qdowload.stop();
    dlq.stop();
    uptime1.stop();
    FTP.Abort();
    questionUpdate->cancel();
    programUpdate->cancel();
}
