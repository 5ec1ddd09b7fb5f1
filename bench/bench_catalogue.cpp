// Catalogue: opening the road-sign catalogue and choosing a sign, on the shipped content, against
// the floor of decoding that sign's PNG. Usage: bench_catalogue PROGRAM_FOLDER

#include "bench/benchutil.h"
#include "platform/application.h"
#include "platform/launch.h"
#include "platform/message.h"
#include "shell/Unit2.h"

#include <QImageReader>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TrainerApplication app(argc, argv);
    if (argc < 2 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1])))
        return 2;
    setMessageSink([](const QString &m) { std::fprintf(stderr, "message: %s\n", qPrintable(m)); });
    setLaunchHook([](const QString &) { return false; });
    TForm2 form;
    form.qdowload.stop();
    form.edit2->setText(QStringLiteral("Bench"));
    form.RadioGroup1.setItemIndex(1);
    // COMBINATION SIGNS, position 13: images\8450.png.
    const int position = 13;
    const double shown = medianMs(200, [&] {
        form.TextFader4Click();
        form.discbox->selectQuietly(position);
        form.discboxClick();
    });
    const double floor = medianMs(200, [] {
        QImageReader reader(QStringLiteral("images/8450.png"));
        const QImage image = reader.read();
        if (image.isNull())
            std::abort();
    });
    report("catalogue: open and show a sign", shown, floor, "ms", 2.0);
    return 0;
}
