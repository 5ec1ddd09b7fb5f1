#include "updater/updaterform.h"

#include "updater/replace.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QStyle>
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
