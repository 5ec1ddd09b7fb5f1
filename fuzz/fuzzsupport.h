#pragma once

// Set-up shared by the fuzz targets that need Qt's GUI side or a working folder.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Fontconfig keeps its caches to the end of the process, where LeakSanitizer would count them.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace fuzzsupport {

// A widgets application on the offscreen platform, made once for the whole run.
inline void startApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
}

// A temporary program folder (with doc\) as the working folder, since the readers resolve every
// path against it.
inline void enterProgramFolder()
{
    static QTemporaryDir *dir = new QTemporaryDir;
    QDir(dir->path()).mkpath(QStringLiteral("doc"));
    QDir::setCurrent(dir->path());
}

// Puts the input where the reader expects its file.
inline void writeInput(const QString &relative, const uint8_t *data, size_t size)
{
    QFile f(relative);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
}

} // namespace fuzzsupport
