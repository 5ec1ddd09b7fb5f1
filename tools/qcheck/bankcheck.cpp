/*
 * Checks the files of a question bank folder and returns what is wrong as a list of findings.
 * checkBank() builds one Checker, whose constructor indexes the pictures and whose run() does the
 * rest: it splits the file names into numbered questions and others, takes the question count from
 * both, reports gaps and numbers past the count, and opens each numbered file to check its lines.
 * The steps share one report, which is sorted by question and line at the end.
 */
#include "tools/qcheck/bankcheck.h"

#include "platform/textlist.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

constexpr int kQuestionLines = 11;
constexpr int kKeyLine = 8;
constexpr int kCategoryLine = 9;
constexpr int kPictureLine = 10;

const QStringList &answerKeys()
{
    static const QStringList keys{QStringLiteral("a1"), QStringLiteral("b1"),
                                  QStringLiteral("c1"), QStringLiteral("d1")};
    return keys;
}

const QStringList &categoryCodes()
{
    static const QStringList codes{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    return codes;
}

bool isBuiltInPicture(const QString &code)
{
    return code == QLatin1String("0") || code == QLatin1String("lv") || code == QLatin1String("m");
}

// Every file below the images folder by its relative path in lower case, so a picture code is
// found the way the trainer finds it: by name, without regard to case, '\' or '/' alike.
QSet<QString> pictureNames(const QString &imagesFolder)
{
    QSet<QString> names;
    // The root is made absolute so that it has the same form as the iterator's paths;
    // signs/Stop.png below it is stored as signs/stop.png.
    const QDir root(QFileInfo(imagesFolder).absoluteFilePath());
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.insert(root.relativeFilePath(it.next()).toLower());
    return names;
}

// The question number a file name stands for, or 0 when the trainer would never open it as a
// question: it builds the name from the plain decimal number, so "07.lrn" or "7.txt" is no
// question file even though the folder count includes it.
int questionNumberOf(const QString &fileName)
{
    // Nine digits at most keep toInt() within the range of int, and a first digit from 1 to 9
    // leaves 0 free to mean no question. 12.LRN gives 12.
    static const QRegularExpression pattern(QStringLiteral("^([1-9][0-9]{0,8})\\.lrn$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(fileName);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The quotes make an empty value or a trailing blank visible in a message.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Good for one run: run() adds to mReport without clearing it, so a second call would repeat the
// findings.
class Checker
{
public:
    Checker(const QString &bankFolder, const QString &imagesFolder)
        : mBank(bankFolder), mPictures(pictureNames(imagesFolder))
    {
    }

    // With 1.lrn, 3.lrn and notes.txt the count is 3: question 2 is reported missing, question 3
    // is still within the bank, and notes.txt is reported as a file that counts.
    BankReport run()
    {
        QHash<int, QString> numbered;
        QStringList others;
        // The names arrive sorted, so of 7.LRN and 7.lrn, which can coexist where file names
        // differ by case, the first is kept. The second is reported but neither counted nor
        // opened.
        for (const QString &name : listFiles()) {
            const int n = questionNumberOf(name);
            if (n == 0)
                others.append(name);
            else if (numbered.contains(n))
                add(name, 0,
                    QStringLiteral("a second file for question %1 besides %2; the trainer "
                                   "opens only one of them")
                        .arg(n)
                        .arg(numbered.value(n)));
            else
                numbered.insert(n, name);
        }
        mReport.fileCount = int(numbered.size()) + int(others.size());
        for (const QString &name : others)
            add(name, 0,
                QStringLiteral("not a question file (questions are named 1.lrn, 2.lrn, ...); the "
                               "trainer still counts it as a question"));
        const int n = mReport.fileCount;
        if (n == 0)
            add(QString(), 0, QStringLiteral("the folder holds no question files"));
        for (int i = 1; i <= n; ++i) {
            if (!numbered.contains(i))
                add(QStringLiteral("%1.lrn").arg(i), 0,
                    QStringLiteral("missing: the folder holds %1 files, so questions must run "
                                   "from 1 to %1 without gaps")
                        .arg(n));
        }
        // A hash has no fixed key order, so the numbers are sorted to make the run repeatable.
        QList<int> numbers = numbered.keys();
        std::sort(numbers.begin(), numbers.end());
        for (int i : numbers) {
            if (i > n)
                add(numbered.value(i), 0,
                    QStringLiteral("beyond the end of the bank: the folder holds %1 files, so "
                                   "the trainer never shows question %2")
                        .arg(n)
                        .arg(i));
            checkQuestion(numbered.value(i));
        }
        // Numbers are compared, not text, so 2.lrn comes before 10.lrn. Names that are no question
        // give 0 and come first, and the stable sort keeps findings of equal number and line in
        // the order they were added.
        std::stable_sort(mReport.findings.begin(), mReport.findings.end(),
                         [](const BankFinding &a, const BankFinding &b) {
                             const int na = questionNumberOf(QFileInfo(a.file).fileName());
                             const int nb = questionNumberOf(QFileInfo(b.file).fileName());
                             return na != nb ? na < nb : a.line < b.line;
                         });
        return mReport;
    }

private:
    QStringList listFiles() const
    {
        QStringList names;
        // Subfolders are not entered; hidden and system files are listed because they add to the
        // count too.
        QDirIterator it(mBank, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            names.append(it.fileName());
        }
        names.sort();
        return names;
    }

    void add(const QString &name, int line, const QString &message)
    {
        mReport.findings.append({QDir(mBank).filePath(name), line, message});
    }

    void checkQuestion(const QString &name)
    {
        QFile file(QDir(mBank).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            add(name, 0, QStringLiteral("cannot be read: %1").arg(file.errorString()));
            return;
        }
        const QStringList lines = TextList::decode(file.readAll());
        // Each line has its own size test, so a short file still gets the checks for the lines it
        // has: with nine lines the key is checked, the category and the picture are not.
        if (lines.size() < kQuestionLines)
            add(name, 0,
                QStringLiteral("has %1 lines; a question file needs %2 (stem, statements A to "
                               "C, options 1 to 4, answer key, category, picture code)")
                    .arg(lines.size())
                    .arg(kQuestionLines));
        if (lines.size() > kKeyLine && !answerKeys().contains(lines.at(kKeyLine)))
            add(name, kKeyLine + 1,
                QStringLiteral("answer key %1 is not one of a1, b1, c1, d1; no option would be "
                               "right")
                    .arg(quoted(lines.at(kKeyLine))));
        if (lines.size() > kCategoryLine && !categoryCodes().contains(lines.at(kCategoryLine)))
            add(name, kCategoryLine + 1,
                QStringLiteral("category %1 is not 1 (Road Rules), 2 (Vehicle Controls) or 3 "
                               "(Road Signs)")
                    .arg(quoted(lines.at(kCategoryLine))));
        if (lines.size() > kPictureLine)
            checkPicture(name, lines.at(kPictureLine));
    }

    void checkPicture(const QString &name, const QString &code)
    {
        if (isBuiltInPicture(code))
            return;
        // The code signs\Stop becomes signs/Stop.png and is looked up as signs/stop.png, the form
        // pictureNames() stores. The message keeps the letter case of the code.
        QString relative = code + QStringLiteral(".png");
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!mPictures.contains(QDir::cleanPath(relative).toLower()))
            add(name, kPictureLine + 1,
                QStringLiteral("picture code %1 names no picture: images/%2 does not exist")
                    .arg(quoted(code), relative));
    }

    QString mBank;
    QSet<QString> mPictures;
    BankReport mReport;
};

} // namespace

QString BankFinding::toString() const
{
    // Findings about the figures of a whole bank carry no file.
    if (file.isEmpty())
        return message;
    const QString where = QDir::toNativeSeparators(file);
    if (line > 0)
        return QStringLiteral("%1:%2: %3").arg(where).arg(line).arg(message);
    return QStringLiteral("%1: %2").arg(where, message);
}

BankReport checkBank(const QString &bankFolder, const QString &imagesFolder)
{
    return Checker(bankFolder, imagesFolder).run();
}
