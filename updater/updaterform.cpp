#include "updater/updaterform.h"

#include "updater/replace.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include <cstdio>

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("TarvidErevuzr"));
    setFixedSize(225, 36);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 225, 36);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));

    Label1 = new QLabel(QStringLiteral("Processing Update"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(19);
    Label1->setFont(font);
    Label1->move(40, 6);
    Label1->adjustSize();

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Some platforms never activate a frameless window; the work starts once it is on screen.
    if (!mActivated)
        QTimer::singleShot(0, this, &TForm2::FormActivate);
}

void TForm2::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !mActivated)
        QTimer::singleShot(0, this, &TForm2::FormActivate);
}

void TForm2::FormActivate()
{
    if (mActivated)
        return;
    mActivated = true;

    const QString pending = tarvid::readPendingVersion();
    if (!pending.isEmpty() || QFileInfo::exists(QStringLiteral("doc/newver.txt")))
        installPending(pending);
    else
        installRecorded();
}

void TForm2::installPending(const QString &version)
{
    ListBox1 = QStringList{version};
    const auto idle = [] { QCoreApplication::processEvents(); };
    QByteArray previous;
    const bool hadVersionFile = tarvid::readVersionBytes(&previous);
    const tarvid::Result result = tarvid::swapTrainer(version, kWaitForTrainerMs, idle);
    tarvid::dropPendingVersion();
    if (result.outcome != tarvid::Outcome::Replaced) {
        // Nothing changed: doc\ver.txt still names the installed trainer.
        QString note = result.message;
        if (QFileInfo::exists(tarvid::trainerName()) && !startTrainer())
            note += QStringLiteral(" %1 could not be started.").arg(tarvid::trainerName());
        showNote(note);
        return;
    }
    // The version file names the new version only once the new program is in place.
    tarvid::dropStartedReport();
    if (tarvid::writeVersionBytes(version.toLatin1() + "\r\n") && startTrainer() &&
        waitForReport(version)) {
        tarvid::dropKeptTrainer();
        QFile::remove(tarvid::previousVersionFile());
        close();
        return;
    }
    // The new trainer did not come up: the old one and its version go back and run again.
    QString why;
    const bool restored = tarvid::restoreKeptTrainer(kWaitForTrainerMs, idle, &why);
    if (restored)
        tarvid::writeVersionBytes(previous, hadVersionFile);
    QString note =
        restored ? QStringLiteral("Version %1 did not start, so the previous version was put "
                                  "back.")
                       .arg(version)
                 : QStringLiteral("Version %1 did not start, and the previous version could not "
                                  "be put back (%2).")
                       .arg(version, why);
    if (restored && !startTrainer())
        note += QStringLiteral(" %1 could not be started.").arg(tarvid::trainerName());
    showNote(note);
}

bool TForm2::waitForReport(const QString &version)
{
    QDeadlineTimer deadline(kWaitForReportMs);
    while (!deadline.hasExpired()) {
        if (tarvid::startedReportNames(version))
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(100);
    }
    return tarvid::startedReportNames(version);
}

void TForm2::installRecorded()
{
    // A trainer of an earlier release has already written the new version to doc\ver.txt and
    // kept the old one as doc\oldver.txt.
    ListBox1 = tarvid::readVersionFile();
    const tarvid::Result result = tarvid::replaceTrainer(
        ListBox1.value(0), kWaitForTrainerMs, [] { QCoreApplication::processEvents(); });
    if (result.outcome == tarvid::Outcome::Replaced) {
        tarvid::dropPreviousVersion();
        if (!startTrainer())
            showNote(QStringLiteral("The new version is installed, but %1 could not be started.")
                         .arg(tarvid::trainerName()));
        else
            close();
        return;
    }
    // The installed trainer stays: its version file comes back and it runs again.
    tarvid::restorePreviousVersion();
    QString note = result.message;
    if (QFileInfo::exists(tarvid::trainerName()) && !startTrainer())
        note += QStringLiteral(" %1 could not be started.").arg(tarvid::trainerName());
    showNote(note);
}

bool TForm2::startTrainer()
{
    // The trainer gets no output channels of ours: they may be pipes that close when we end.
    QProcess trainer;
    trainer.setProgram(QFileInfo(tarvid::trainerName()).absoluteFilePath());
    trainer.setWorkingDirectory(QDir::currentPath());
    trainer.setStandardOutputFile(QProcess::nullDevice());
    trainer.setStandardErrorFile(QProcess::nullDevice());
    return trainer.startDetached();
}

void TForm2::showNote(const QString &text)
{
    std::fprintf(stderr, "TarvidErevuz: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    // A note that closes by itself: the updater asks nothing.
    Label1->setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    Label1->setWordWrap(true);
    Label1->setText(text);
    Label1->setGeometry(40, 4, 360, 72);
    Image1->setGeometry(0, 0, 40, 36);
    setFixedSize(410, 80);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QTimer::singleShot(kNoteMs, this, &QWidget::close);
}
