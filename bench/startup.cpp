// Start-up: one whole process that creates the trainer's window on a program folder, shows the
// Login page and exits right after its first paint ("trainer"), or a bare 1008 x 730 window that
// does the same ("floor"). Usage: bench_startup trainer|floor [PROGRAM_FOLDER]

#include "platform/application.h"
#include "platform/launch.h"
#include "platform/message.h"
#include "shell/Unit2.h"

#include <QDir>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Quits the event loop once the watched window has been painted.
class FirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !mDone) {
            mDone = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool mDone = false;
};

} // namespace

int main(int argc, char **argv)
{
    const bool trainer = argc > 1 && QByteArray(argv[1]) == "trainer";
    if (argc > 2 && !QDir::setCurrent(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot enter %s\n", argv[2]);
        return 1;
    }
    TrainerApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvirUvevavaz"));
    FirstPaint watcher;
    std::unique_ptr<QWidget> window;
    if (trainer) {
        setMessageSink([](const QString &) {});
        setLaunchHook([](const QString &) { return false; });
        auto form = std::make_unique<TForm2>();
        form->qdowload.stop(); // a benchmark never goes online
        window = std::move(form);
    } else {
        window = std::make_unique<QWidget>();
        window->setFixedSize(1008, 730);
    }
    // Paint events go to the widget that is painted; the window's first one ends the run.
    window->installEventFilter(&watcher);
    window->show();
    return app.exec();
}
