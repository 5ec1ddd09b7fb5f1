// picgen: draws every picture the trainer ships — the road signs, the question, topic and
// controls pictures, the adverts — into the program folder, and the pictures stored with the
// window into a folder that the build compiles in. The same input gives the same bytes.
//
//   picgen REPO_ROOT PROGRAM_FOLDER FORM_FOLDER [CONTACT_SHEET.png]
//   picgen --icons FOLDER

#include "appicon.h"
#include "canvas.h"
#include "contactsheet.h"
#include "extras.h"
#include "signpainter.h"
#include "signtable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // picgen --icons FOLDER draws only the program's icon, for the desktop packages.
    if (args.size() == 3 && args[1] == QLatin1String("--icons")) {
        try {
            std::printf("picgen: %d icons\n", pg::writeAppIcons(args[2]));
            return 0;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "picgen: %s\n", e.what());
            return 1;
        }
    }
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: picgen REPO_ROOT PROGRAM_FOLDER FORM_FOLDER [SHEET.png]\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    try {
        const QString root = args[1];
        const QDir program(args[2]);
        const QDir form(args[3]);
        for (const char *sub : {"images", "adds"})
            if (!program.mkpath(QString::fromLatin1(sub)))
                throw std::runtime_error("cannot create folders in " + args[2].toStdString());
        if (!form.mkpath(QStringLiteral(".")))
            throw std::runtime_error("cannot create " + args[3].toStdString());

        const pg::SignTable table(root + QStringLiteral("/content/pictures/signs.tsv"));
        for (const pg::Category &c :
             pg::readSignPictures(root + QStringLiteral("/study/signpictures.tsv")))
            for (const QString &entry : c.entries)
                if (!table.find(entry))
                    throw std::runtime_error("no sign drawn for entry " + entry.toStdString() +
                                             " of " + c.name.toStdString());
        const pg::SignPainter painter(table);
        // The signs are drawn by a few threads, each on its own pictures; the bytes of a picture
        // do not depend on which thread drew it.
        const int threads = qBound(1, QThread::idealThreadCount(), 4);
        std::vector<std::thread> workers;
        std::vector<std::string> failures(threads);
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                try {
                    for (qsizetype i = t; i < table.signs().size(); i += threads) {
                        const pg::Sign &sign = table.signs()[i];
                        pg::savePng(
                            painter.render(sign),
                            program.filePath(QStringLiteral("images/%1.png").arg(sign.entry)));
                    }
                } catch (const std::exception &e) {
                    failures[t] = e.what();
                }
            });
        for (std::thread &w : workers)
            w.join();
        for (const std::string &f : failures)
            if (!f.empty())
                throw std::runtime_error(f);
        int count = int(table.signs().size());
        count += pg::writeExtras(root, program, form, table, painter);
        if (args.size() > 4)
            pg::savePng(pg::contactSheet(table, painter), args[4]);
        std::printf("picgen: %d pictures in %lld ms\n", count, qint64(clock.elapsed()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "picgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
