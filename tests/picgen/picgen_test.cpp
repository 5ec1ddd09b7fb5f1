// The pictures and sign lists the build ships: every picture the program can name is in the
// staged program folder or among the pictures stored with the window, every category sign list
// has one name per position, and the generator draws the same bytes every time.

#include "study/signpictures.h"
#include "study/topictables.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

const QString kProgram = QStringLiteral(PROGRAM_DIR);
const QString kSource = QStringLiteral(SOURCE_DIR);

// Pictures the window and its handlers name directly.
const char *const kFixedImages[] = {
    "rs",      "quest",    "dot",      "dot2",  "correct", "incorrect", "test",     "hv",
    "defpic",  "Cflicker", "Csteer",   "Crear", "Cmirror", "Cclutch",   "Cgear",    "Cbrake",
    "Cpetrol", "Cwiper",   "Chbrake",  "Choot", "m0",      "m1",        "m3",       "m4",
    "m5",      "m6",       "m8",       "m9",    "m10",     "Hdefpic",   "Hflicker", "Hsteer",
    "Hrear",   "Hmirror",  "Hclutch",  "Hgear", "Hbrake",  "Hpetrol",   "Hwiper",   "Hhoot",
    "Hpark",   "Hair",     "Hexhaust", "hvpic",
};

// These are Qt resources, not files on disk: "Image3" is looked up as ":/form/Image3.png", so the
// pictures have to be linked into the test binary.
const char *const kStoredWithWindow[] = {
    "Image31", "Image32",   "Image33", "Image34", "Image35", "Image36", "Image37",
    "Image38", "Image39",   "lvpic",   "MCpic",   "advert",  "Sign",    "Image3",
    "Image15", "Image15hv", "Image20", "Image21", "Image22", "Image24",
};

// Returns the first tab-separated field of the data lines. It uses EXPECT because ASSERT needs a
// void function; a file that cannot be opened is recorded as a failure and yields an empty list,
// and the caller goes on.
QStringList tableColumn(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList names;
    bool header = true;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // exchange() gives the old flag and clears it: the first line that is neither blank nor a
        // # comment is the column header and is skipped, and the lines after it are added.
        if (!std::exchange(header, false))
            names << QString::fromUtf8(line.left(line.indexOf('\t')));
    }
    return names;
}

// Reads a picture; empty size when it is missing or no valid PNG.
QSize pictureSize(const QString &path)
{
    QImageReader reader(path, "png");
    const QImage image = reader.read();
    return image.isNull() ? QSize() : image.size();
}

// Both limits are inclusive: with a most of 585 x 246, a picture 585 wide passes and one 586 wide
// fails. The ASSERT leaves this helper and not the test, so a loop over many names goes on and
// reports every bad picture in one run.
void expectPicture(const QString &path, const QSize &most)
{
    const QSize s = pictureSize(path);
    ASSERT_TRUE(s.isValid()) << path.toStdString() << " is missing or no PNG";
    EXPECT_TRUE(s.width() >= 24 && s.height() >= 24 && s.width() <= most.width() &&
                s.height() <= most.height())
        << path.toStdString() << " is " << s.width() << " x " << s.height();
}

TEST(Pictures, EverySignOfTheTableFitsTheSignBox)
{
    const SignPictureTable &table = SignPictureTable::builtIn();
    ASSERT_EQ(table.categories().size(), 28);
    // The set folds repeated entries while positions counts every slot: 557 positions over 509
    // entries leave 48 that reuse a picture. A new position raises the first total, and the second
    // only if its entry is new.
    QSet<QString> entries;
    int positions = 0;
    for (const QString &category : table.categories())
        for (int p = 0; p < table.positionCount(category); ++p, ++positions)
            entries.insert(table.entry(category, p));
    EXPECT_EQ(positions, 557);
    // 477 files of the original table, and 32 guidance markings that used to repeat 172.
    EXPECT_EQ(entries.size(), 509);
    for (const QString &e : entries)
        expectPicture(kProgram + QStringLiteral("/images/") + e + QStringLiteral(".png"),
                      {585, 246});
}

TEST(Pictures, DifferentEntriesOfTheTableAreDifferentDrawings)
{
    // Two entries drawn alike would show a learner one picture under two different names.
    const SignPictureTable &table = SignPictureTable::builtIn();
    QHash<QByteArray, QString> drawnAs;
    for (const QString &category : table.categories())
        for (int p = 0; p < table.positionCount(category); ++p) {
            const QString entry = table.entry(category, p);
            QFile f(kProgram + QStringLiteral("/images/") + entry + QStringLiteral(".png"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << entry.toStdString();
            const QByteArray bytes = f.readAll();
            // An unseen drawing falls back to its own entry and passes, and so does an entry that
            // several positions share, as it finds itself. Another entry with equal bytes finds
            // the earlier name and fails.
            const QString first = drawnAs.value(bytes, entry);
            EXPECT_EQ(first, entry)
                << entry.toStdString() << " is the same drawing as " << first.toStdString();
            drawnAs.insert(bytes, entry);
        }
}

TEST(Pictures, EveryOtherPictureTheProgramNamesIsStaged)
{
    QStringList names;
    for (const char *n : kFixedImages)
        names << QString::fromLatin1(n);
    names << tableColumn(kSource + QStringLiteral("/content/pictures/question-pictures.tsv"));
    for (TopicPage page : {TopicPage::CardinalRules, TopicPage::DriverResponsibilities})
        for (const QString &p : topicTable(page).pictures)
            names << p;
    for (const QString &n : names)
        expectPicture(kProgram + QStringLiteral("/images/") + n + QStringLiteral(".png"),
                      {690, 483});
}

TEST(Pictures, AdvertsAreNumberedFromZeroWithoutGaps)
{
    // The rotation picks "a" + r + ".png" for r below the number of files in the folder.
    const QStringList files = QDir(kProgram + QStringLiteral("/adds")).entryList(QDir::Files);
    // An empty folder would let the loop pass without checking anything. The file count sets the
    // numbers asked for: a0, a1 and a3 are three files, so a2 is looked for and its absence fails.
    // A stray file fails too, by raising the count.
    ASSERT_GE(files.size(), 3);
    for (int i = 0; i < files.size(); ++i)
        expectPicture(kProgram + QStringLiteral("/adds/a%1.png").arg(i), {560, 130});
}

TEST(Pictures, PicturesStoredWithTheWindowAreCompiledIn)
{
    for (const char *n : kStoredWithWindow)
        EXPECT_FALSE(QImage(QStringLiteral(":/form/%1.png").arg(QLatin1String(n))).isNull()) << n;
    EXPECT_EQ(QImage(QStringLiteral(":/form/advert.png")).size(), QSize(560, 114));
    EXPECT_EQ(QImage(QStringLiteral(":/form/Image34.png")).size(), QSize(200, 205));
    EXPECT_EQ(QImage(QStringLiteral(":/form/lvpic.png")).size(), QSize(255, 166));
}

TEST(SignLists, OneWindowsNamePerPositionWithCrLf)
{
    const SignPictureTable &table = SignPictureTable::builtIn();
    for (const QString &category : table.categories()) {
        SCOPED_TRACE(category.toStdString());
        QFile f(kSource + QStringLiteral("/content/doc/") + category + QStringLiteral(".lrn"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE"));
        // chopped(2) relies on this ending: it removes the last CR LF so that split gives no empty
        // extra line. "A\r\nB\r\n" becomes "A\r" and "B", two lines for two positions.
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        QList<QByteArray> lines = bytes.chopped(2).split('\n');
        EXPECT_EQ(lines.size(), table.positionCount(category));
        QSet<QByteArray> seen;
        for (QByteArray &line : lines) {
            // The last line lost its CR with chopped(2), so it is recognised by its address and
            // let off; any other line without CR ended in a bare LF.
            ASSERT_TRUE(line.endsWith('\r') || &line == &lines.last()) << line.toStdString();
            if (line.endsWith('\r'))
                line.chop(1);
            EXPECT_FALSE(line.contains('\r'));
            EXPECT_FALSE(seen.contains(line)) << "twice: " << line.toStdString();
            seen.insert(line);
            // A new decoder per line keeps an error in one name from being reported for the next.
            // Decoding happens when the result is assigned to the QString, so hasError() has to be
            // read after that.
            QStringDecoder decode("windows-1252");
            const QString text = decode(line);
            EXPECT_FALSE(decode.hasError() || text.isEmpty()) << line.toStdString();
        }
    }
}

// Runs a program to its end and returns its exit code (-1 when it could not start).
int run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    // This is false also after four minutes without an end, so -1 stands for a timeout as well as
    // a failed start, and below for a crash. The QProcess destructor kills a program still
    // running.
    if (!p.waitForFinished(240000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Keys are paths relative to root, so a key can be appended to another folder to find its
// counterpart. A file that cannot be opened is left out without a failure and a missing root gives
// an empty map, so callers check the count first.
QHash<QString, QByteArray> filesUnder(const QString &root)
{
    QHash<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(root).relativeFilePath(path), f.readAll());
    }
    return files;
}

TEST(Generator, DrawsTheSameBytesAsTheBuild)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(run(QStringLiteral(PICGEN), {kSource, dir.filePath(QStringLiteral("program")),
                                           dir.filePath(QStringLiteral("form"))}),
              0);
    // Each fresh file against the one the build made: the program folder may hold more.
    for (const auto &[fresh, built] :
         {std::pair{dir.filePath(QStringLiteral("program")), kProgram},
          std::pair{dir.filePath(QStringLiteral("form")), QStringLiteral(FORM_DIR)}}) {
        const QHash<QString, QByteArray> files = filesUnder(fresh);
        ASSERT_GT(files.size(), 10);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile f(built + QLatin1Char('/') + it.key());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << it.key().toStdString();
            // EXPECT_TRUE on the comparison, because EXPECT_EQ would print the bytes of both
            // pictures on a mismatch.
            EXPECT_TRUE(f.readAll() == it.value()) << it.key().toStdString() << " differs";
        }
    }
}

TEST(Generator, SignListsMatchTheirTables)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(run(QStringLiteral("/usr/bin/python3"),
                  {kSource + QStringLiteral("/tools/picgen/signlists.py"), kSource, dir.path()}),
              0);
    const QHash<QString, QByteArray> fresh = filesUnder(dir.path());
    // 28 is also the number of categories the picture table must have. The loop below goes through
    // the fresh files, so this count is what catches a list the script did not write.
    EXPECT_EQ(fresh.size(), 28);
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        QFile committed(kSource + QStringLiteral("/content/doc/") + it.key());
        ASSERT_TRUE(committed.open(QIODevice::ReadOnly)) << it.key().toStdString();
        EXPECT_TRUE(committed.readAll() == it.value())
            << it.key().toStdString() << " is out of date: run tools/picgen/signlists.py";
    }
}

} // namespace
