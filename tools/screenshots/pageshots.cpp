// Renders every page of the trainer's window into one PNG per page, for review without a display.
// Usage: pageshots OUTPUT_FOLDER [PROGRAM_FOLDER]

#include "platform/application.h"
#include "platform/launch.h"
#include "platform/message.h"
#include "shell/Unit2.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TrainerApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvirUvevavaz"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: pageshots OUTPUT_FOLDER [PROGRAM_FOLDER]\n");
        return 2;
    }
    const QString out = QDir(args.at(1)).absolutePath();
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out));
        return 1;
    }
    if (args.size() > 2 && !QDir::setCurrent(args.at(2))) {
        std::fprintf(stderr, "cannot enter %s\n", qPrintable(args.at(2)));
        return 1;
    }
    setMessageSink([](const QString &text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });
    setLaunchHook([](const QString &) { return false; });

    TForm2 form;
    form.show();
    // Let the fading texts finish fading in.
    QEventLoop settle;
    QTimer::singleShot(800, &settle, &QEventLoop::quit);
    settle.exec();
    // The page-specific extras some pages show only after an action stay as they are at start.
    int written = 0;
    for (int i = 0; i < form.PageControl1->count(); ++i) {
        QWidget *page = form.PageControl1->widget(i);
        form.showPage(page);
        QCoreApplication::processEvents();
        const QString file = out + QLatin1Char('/') + page->objectName() + QStringLiteral(".png");
        if (!form.grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        ++written;
    }
    std::printf("%d pages written to %s\n", written, qPrintable(out));
    return 0;
}
