#include "updater/updaterform.h"

#include "updater/replace.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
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
    if (result.outcome != tarvid::Outcome::Replaced) {
        showProblem(result.message);
        return;
    }
    // The trainer gets no output channels of ours: they may be pipes that close when we end.
    QProcess trainer;
    trainer.setProgram(QFileInfo(tarvid::trainerName()).absoluteFilePath());
    trainer.setWorkingDirectory(QDir::currentPath());
    trainer.setStandardOutputFile(QProcess::nullDevice());
    trainer.setStandardErrorFile(QProcess::nullDevice());
    if (!trainer.startDetached())
        showProblem(QStringLiteral("The new version is installed, but %1 could not be started.")
                        .arg(tarvid::trainerName()));
    close();
}

void TForm2::showProblem(const QString &text)
{
    std::fprintf(stderr, "TarvidErevuz: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    QMessageBox::warning(this, QStringLiteral("TarvidErevuzr"), text);
    close();
}
