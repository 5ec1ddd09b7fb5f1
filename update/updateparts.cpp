// Online updates: what the question-bank update and the program update share.

#include "shell/Unit2.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "update/questionupdate.h"
#include "update/serversettings.h"

#include <QEvent>

namespace {

// Sees the window close (Exit, or the window manager's close) before it is gone, so that no
// update goes on unseen behind a hidden window.
class CloseWatcher : public QObject
{
public:
    CloseWatcher(TForm2 *form) : QObject(form), mForm(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == mForm && event->type() == QEvent::Close)
            mForm->cancelUpdates();
        return false;
    }

private:
    TForm2 *mForm;
};

} // namespace

void TForm2::buildUpdateParts()
{
    // An update that a crash cut short leaves its staging folder; it goes before the bank is
    // looked at.
    cleanUpQuestionStaging();
    handOff.setSingleShot(true);
    connect(&handOff, &QTimer::timeout, this, guarded(this, &TForm2::handOffToUpdater));
    new CloseWatcher(this);
}

void TForm2::applyServerSettings()
{
    FTP.useServer(UpdateServerSettings::load());
}

void TForm2::setUpdateStatus(const QStringList &lines)
{
    updatestatus->setLines(lines);
}

void TForm2::cancelUpdates()
{
    qdowload.stop();
    dlq.stop();
    uptime1.stop();
    handOff.stop();
    FTP.Abort();
    if (programDownload)
        programDownload->cancel();
    if (!offeredRelease.file.isEmpty())
        deleteFile(offeredRelease.file);
    offeredRelease = ReleaseStatement();
    cleanUpQuestionStaging();
    questionsToFetch = 0;
    questionFetchRunning = false;
}
