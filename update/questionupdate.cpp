// Question-bank update: a trainer without question files fetches the bank from the update server.
// The first tick of qdowload learns the number of files; dlq then fetches one file per tick, from
// the highest number down to 1.

#include "shell/Unit2.h"

#include "engine/questionbank.h"
#include "platform/paths.h"
#include "update/questionupdate.h"
#include "update/updatetexts.h"

namespace {
const QString kQuestionFolder = QStringLiteral("/public_html/questions");
const QString kCountFile = QStringLiteral("doc\\qcount.txt");
} // namespace

int serverQuestionCount(const QString &firstLine)
{
    bool ok = false;
    const int n = firstLine.trimmed().toInt(&ok);
    return ok && n >= 1 ? n : 0;
}

void TForm2::qdowloadTimer()
{
    qdowload.stop();
    deleteFile(kCountFile); // a copy left by an earlier attempt must not block the fetch
    showStatus();
    setUpdateStatus({updatetext::questionsDownloading()});
    try {
        applyServerSettings();
        FTP.Connect();
        FTP.ChangeDir(kQuestionFolder);
        FTP.Get(QStringLiteral("qcount.txt"), kCountFile);
        details.loadFromFile(kCountFile);
        const int count = serverQuestionCount(details.value(0));
        if (count == 0)
            throw FtpError(QStringLiteral("qcount.txt holds no question count"));
        questionsToFetch = count;
        fetchedQuestions.clear();
        ProgressBar1->setRange(0, 0); // marquee
        dlq.start();
        if (!FTP.Connected())
            FTP.Connect();
    } catch (const std::exception &) {
        dlq.stop();
        questionsToFetch = 0;
        ProgressBar1->setRange(0, 100);
        setUpdateStatus({updatetext::noConnection()});
        FTP.Disconnect();
    }
}

void TForm2::dlqTimer()
{
    if (questionsToFetch < 1) {
        dlq.stop();
        return;
    }
    const int n = questionsToFetch;
    const QString local = questionPath(n);
    try {
        // The update check may have moved the shared client to another folder in between.
        FTP.ChangeDir(kQuestionFolder);
        FTP.Get(QString::number(n) + QStringLiteral(".lrn"), local);
    } catch (const std::exception &) {
        abandonQuestionUpdate();
        return;
    }
    fetchedQuestions << local;
    --questionsToFetch;
    if (questionsToFetch == 0) {
        dlq.stop();
        fetchedQuestions.clear();
        setUpdateStatus({updatetext::questionsDone()});
        ProgressBar1->setRange(0, 100);
    }
}

void TForm2::abandonQuestionUpdate()
{
    dlq.stop();
    questionsToFetch = 0;
    // A partial bank would pass for a complete one at the next start, which then would not
    // fetch the rest; with the folder empty again, the next start tries anew.
    for (const QString &file : std::as_const(fetchedQuestions))
        deleteFile(file);
    fetchedQuestions.clear();
    ProgressBar1->setRange(0, 100);
    setUpdateStatus({updatetext::questionsFailed()});
    FTP.Disconnect();
}
