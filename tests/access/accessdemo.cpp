// A small window with each of the trainer's custom controls, for the screen-reader walk and the
// display-scale test: two menu entries and a heading (TextFader), a course picture that acts as
// a button (PictureBox), a pie gauge and two option labels. It runs at the [Display] Scale of
// TarvirUvevavaz.ini in the working folder and prints the window's frame once shown:
//   frame <x> <y> <width> <height> dpr <device pixel ratio> factor <applied factor>
// --unnamed adds a clickable picture without a name, which the walk must find.

#include "platform/accessibility.h"
#include "platform/displayscale.h"
#include "platform/piegauge.h"
#include "platform/textfader.h"
#include "platform/widgets.h"

#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    bool unnamed = false;
    for (int i = 1; i < argc; ++i)
        unnamed = unnamed || QByteArray(argv[i]) == "--unnamed";
    const QSize client(1008, 730);
    auto app = createScaledApplication(argc, argv, client, displayScaleSetting(),
                                       [](int &c, char **v) { return new QApplication(c, v); });
    QApplication::setApplicationName(QStringLiteral("access_demo"));
    installAccessibility();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Access demo"));
    window.setFixedSize(client);
    window.setStyleSheet(QStringLiteral("background: rgb(33, 53, 171)"));

    auto *heading = new TextFader(&window, QStringLiteral("TextFader3"));
    heading->setLines({QStringLiteral("Light Motor Vehicle Course")});
    heading->setGeometry(20, 20, 400, 38);
    heading->setFontColor(Qt::white);

    auto *signs = new TextFader(&window, QStringLiteral("TextFader4"));
    signs->setLines({QStringLiteral("Road Signs / Signals")});
    signs->setGeometry(672, 320, 308, 38);
    signs->setFontColor(Qt::white);
    auto *exitEntry = new TextFader(&window, QStringLiteral("TextFader9"));
    exitEntry->setLines({QStringLiteral("Exit Program")});
    exitEntry->setGeometry(760, 656, 200, 30);
    exitEntry->setFontColor(Qt::white);
    signs->setClickable(true);
    exitEntry->setClickable(true);
    QObject::connect(signs, &TextFader::clicked, [] {});
    QObject::connect(exitEntry, &TextFader::clicked, &window, &QWidget::close);

    auto *course = new PictureBox(&window, QStringLiteral("Image34"));
    course->setGeometry(228, 304, 200, 205);
    course->setClickable(true);
    course->setAccessibleName(QStringLiteral("Light motor vehicle"));

    auto *gauge = new PieGauge(&window, QStringLiteral("GaugeRR"));
    gauge->setGeometry(132, 540, 90, 90);
    gauge->setMaxValue(66);
    gauge->setProgress(30);
    gauge->setAccessibleName(QStringLiteral("Road Rules"));

    QList<QWidget *> chain{signs, course};
    for (int i = 0; i < 2; ++i) {
        auto *option = new QLabel(QStringLiteral("%1. Option %2").arg(i + 1).arg(QChar('A' + i)),
                                  &window);
        option->setGeometry(460, 304 + 40 * i, 180, 30);
        option->setStyleSheet(QStringLiteral("color: white"));
        AccessibleChoice *choice = AccessibleChoice::attach(option, AccessibleChoice::Kind::Radio, {});
        choice->setChecked(i == 0);
        chain << option;
    }
    if (unnamed) {
        auto *nameless = new PictureBox(&window, QStringLiteral("Nameless"));
        nameless->setGeometry(460, 400, 60, 60);
        nameless->setClickable(true);
        chain << nameless;
    }
    chain << exitEntry;
    setTabChain(chain);

    window.move(QGuiApplication::primaryScreen()->availableGeometry().center() -
                window.rect().center());
    window.show();
    signs->setFocus(Qt::TabFocusReason);
    QTimer::singleShot(300, &window, [&window] {
        const QRect frame = window.frameGeometry();
        std::printf("frame %d %d %d %d dpr %.4f factor %.4f\n", frame.x(), frame.y(),
                    frame.width(), frame.height(), window.devicePixelRatioF(),
                    appliedScaleFactor());
        std::fflush(stdout);
    });
    return app->exec();
}
