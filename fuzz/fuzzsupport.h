#pragma once

// Set-up shared by the fuzz targets that need Qt's GUI side or a working folder.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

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

// libFuzzer reads its corpus folders and writes its findings after LLVMFuzzerInitialize; paths
// given relative to where it started must still hold once the working folder has changed.
inline void makeArgumentsAbsolute(int *argc, char ***argv)
{
    static std::vector<std::string> args;
    static std::vector<char *> pointers;
    const std::string here = QDir::currentPath().toStdString() + "/";
    const auto absolute = [&](const std::string &path) {
        return path.empty() || path.front() == '/' ? path : here + path;
    };
    for (int i = 0; i < *argc; ++i) {
        std::string a = (*argv)[i];
        if (i == 0) {
            // libFuzzer insists on its own program name.
        } else if (a.front() != '-') {
            a = absolute(a);
        } else {
            for (const std::string flag : {"-artifact_prefix=", "-exact_artifact_path=",
                                           "-dict=", "-seed_inputs="}) {
                if (a.compare(0, flag.size(), flag) == 0)
                    a = flag + absolute(a.substr(flag.size()));
            }
        }
        args.push_back(a);
    }
    pointers.push_back((*argv)[0]);
    for (size_t i = 1; i < args.size(); ++i)
        pointers.push_back(args[i].data());
    pointers.push_back(nullptr);
    *argv = pointers.data();
}

// A temporary program folder (with doc\) as the working folder, since the readers resolve every
// path against it.
inline void enterProgramFolder(int *argc, char ***argv)
{
    makeArgumentsAbsolute(argc, argv);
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
