// qcheck: checks a question bank folder before it is published.
//
//   qcheck BANK_FOLDER IMAGES_FOLDER [--notes NOTES_FILE] [--signs SIGN_TABLE]
//          [--legends SIGN_SET] [--figures]
//
// Prints one line per problem ("file:line: what is wrong", lines counted from 1) and exits with 0
// when the bank is clean, 1 when it found problems and 2 when it could not check at all.

#include "tools/qcheck/bankcheck.h"
#include "tools/qcheck/contentcheck.h"

#include "platform/textlist.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Printed to stdout with exit code 0 when help is asked for, and to stderr with exit code 2 when
// the arguments are wrong.
const char kUsage[] =
    "usage: qcheck BANK_FOLDER IMAGES_FOLDER [--notes NOTES_FILE] [--signs SIGN_TABLE] "
    "[--legends SIGN_SET] [--figures]\n"
    "Checks every question file of BANK_FOLDER (1.lrn to N.lrn, N = number of files) and the\n"
    "pictures their picture codes name in IMAGES_FOLDER.\n"
    "  --notes      also checks the question notes (doc/notes.txt): a line per question, known\n"
    "               course codes, no second line, courses that agree with the course ranges\n"
    "  --signs      the sign picture table (category, tab, picture entries) for the sign figures\n"
    "  --legends    the sign set (entry, family, colours, symbol, name) whose text: and plate:\n"
    "               legends tell which sign questions the sign's own words answer\n"
    "  --figures    prints the coverage and balance figures and fails past their limits\n"
    "Exit code 0: no problems; 1: problems found; 2: the folders or files could not be read.\n";

// Returns false and leaves lines as it was when the file cannot be opened, so the caller can tell
// an unreadable file from an empty one. The QFile closes itself on return.
bool readLines(const QString &path, QStringList *lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *lines = TextList::decode(file.readAll());
    return true;
}

} // namespace

// Every exit with code 2 comes before the first finding or figure is printed, so stdout stays
// empty when the check could not run. After that, only the collected findings decide between 0 and
// 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    // Help counts only as the sole argument. Next to others, --help ends in the usage error below
    // and -h is taken as a folder name.
    if (args.size() == 1 && (args[0] == QLatin1String("-h") || args[0] == QLatin1String("--help"))) {
        out << kUsage;
        return 0;
    }
    QStringList positional;
    QString notesPath;
    QString signsPath;
    QString legendsPath;
    bool figures = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // The bounds test makes sure a value follows; ++i then consumes it so it is not read again
        // as a folder. With --notes as the last of 3 arguments, i + 1 is 3, the test fails and the
        // "--" branch reports wrong usage. A repeated option keeps its last value.
        if (a == QLatin1String("--notes") && i + 1 < args.size())
            notesPath = args.at(++i);
        else if (a == QLatin1String("--signs") && i + 1 < args.size())
            signsPath = args.at(++i);
        else if (a == QLatin1String("--legends") && i + 1 < args.size())
            legendsPath = args.at(++i);
        else if (a == QLatin1String("--figures"))
            figures = true;
        else if (a.startsWith(QLatin1String("--"))) {
            err << kUsage;
            return 2;
        } else
            positional.append(a);
    }
    if (positional.size() != 2) {
        err << kUsage;
        return 2;
    }
    for (const QString &folder : positional) {
        if (!QFileInfo(folder).isDir()) {
            err << "qcheck: " << folder << ": no such folder\n";
            return 2;
        }
    }
    // Not const: the note and limit findings are appended to this report, and its fileCount sets
    // the question range for both later steps.
    BankReport report = checkBank(positional[0], positional[1]);
    QStringList noteLines;
    // An empty path means the option was not given; its list then stays empty and nothing is read.
    if (!notesPath.isEmpty() && !readLines(notesPath, &noteLines)) {
        err << "qcheck: " << notesPath << ": cannot be read\n";
        return 2;
    }
    QStringList signLines;
    if (!signsPath.isEmpty() && !readLines(signsPath, &signLines)) {
        err << "qcheck: " << signsPath << ": cannot be read\n";
        return 2;
    }
    QStringList legendLines;
    if (!legendsPath.isEmpty() && !readLines(legendsPath, &legendLines)) {
        err << "qcheck: " << legendsPath << ": cannot be read\n";
        return 2;
    }
    if (!notesPath.isEmpty())
        report.findings += checkNotes(notesPath, noteLines, report.fileCount);
    if (figures) {
        // All three are parsed even from empty lists; the null pointers passed below, not empty
        // tables, tell measureBank which figures to leave out.
        const QuestionNotes notes = QuestionNotes::parse(noteLines);
        const SignTable signs = SignTable::parse(signLines);
        const SignLegends legends = SignLegends::parse(legendLines);
        const ContentFigures measured =
            measureBank(positional[0], report.fileCount, notesPath.isEmpty() ? nullptr : &notes,
                        signsPath.isEmpty() ? nullptr : &signs,
                        legendsPath.isEmpty() ? nullptr : &legends);
        for (const QString &line : measured.toText())
            out << "figures: " << line << '\n';
        // The limits are the defaults of ContentLimits, and they affect the exit code only with
        // --figures.
        report.findings += checkLimits(measured, ContentLimits());
    }
    for (const BankFinding &f : report.findings)
        out << f.toString() << '\n';
    // Empties the stdout buffer before the summary goes to stderr, so the summary follows the
    // findings when both streams share a terminal.
    out.flush();
    if (report.findings.isEmpty()) {
        err << "qcheck: " << report.fileCount << " question files, no problems\n";
        return 0;
    }
    err << "qcheck: " << report.findings.size() << " problem(s) in a bank of " << report.fileCount
        << " files\n";
    return 1;
}
