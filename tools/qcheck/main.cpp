// qcheck: checks a question bank folder before it is published.
//
//   qcheck BANK_FOLDER IMAGES_FOLDER
//
// Prints one line per problem ("file:line: what is wrong", lines counted from 1) and exits with 0
// when the bank is clean, 1 when it found problems and 2 when it could not check at all.

#include "tools/qcheck/bankcheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

const char kUsage[] =
    "usage: qcheck BANK_FOLDER IMAGES_FOLDER\n"
    "Checks every question file of BANK_FOLDER (1.lrn to N.lrn, N = number of files) and the\n"
    "pictures their picture codes name in IMAGES_FOLDER. Exit code 0: no problems; 1: problems\n"
    "found; 2: the folders could not be read.\n";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && (args[0] == QLatin1String("-h") || args[0] == QLatin1String("--help"))) {
        out << kUsage;
        return 0;
    }
    if (args.size() != 2) {
        err << kUsage;
        return 2;
    }
    for (const QString &folder : args) {
        if (!QFileInfo(folder).isDir()) {
            err << "qcheck: " << folder << ": no such folder\n";
            return 2;
        }
    }
    const BankReport report = checkBank(args[0], args[1]);
    for (const BankFinding &f : report.findings)
        out << f.toString() << '\n';
    out.flush();
    if (report.findings.isEmpty()) {
        err << "qcheck: " << report.fileCount << " question files, no problems\n";
        return 0;
    }
    err << "qcheck: " << report.findings.size() << " problem(s) in a bank of "
        << report.fileCount << " files\n";
    return 1;
}
