/*
 * Checks how text files are found, decoded, saved and reported when they fail, working on real
 * files in a temporary program folder. TextList takes bytes to lines and remembers the encoding it
 * loaded, which its next save uses again. Names given with backslashes and in any case go through
 * the path lookup first, and failures come out as FileError, which guardEvent turns into a
 * message. The last test, left out on Windows, looks at the permissions of saved files.
 */
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textlist.h"
#include "tests/support/programfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

// One row of the decoding table: the raw bytes, and the lines and encoding they must give.
struct ReadCase
{
    const char *label;
    QByteArray bytes;
    QStringList lines;
    TextEncoding encoding;
};

// Copies the code units as they lie in memory, so the result is little-endian only on a
// little-endian machine. Each unit takes two bytes, hence size() * 2. No mark is added; the
// callers put it in front.
QByteArray utf16le(const QString &s)
{
    return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

// Puts the high byte first whatever the machine: U+20AC becomes 20 AC.
QByteArray utf16be(const QString &s)
{
    QByteArray out;
    for (QChar c : s) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xFF));
    }
    return out;
}

} // namespace

TEST(TextList, ReadsEveryEncodingAndLineEnding)
{
    const QString accents = QStringLiteral("Caf\u00e9 \u20ac \u201cq\u201d");
    // A break ends a line and does not open another, so "a\n" is one line, a lone break is one
    // empty line and an empty file has none. In the mixed case \r\n ends "a", \n ends an empty
    // line, \r ends "b" and the last \r\n ends another empty line. Without a mark the bytes are
    // read as Windows-1252.
    const std::vector<ReadCase> cases = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}, TextEncoding::Ansi},
        {"lf without final break", "a\nb", {"a", "b"}, TextEncoding::Ansi},
        {"cr", "a\rb\r", {"a", "b"}, TextEncoding::Ansi},
        {"mixed with empty lines", "a\r\n\nb\r\r\n", {"a", "", "b", ""}, TextEncoding::Ansi},
        {"empty file", "", {}, TextEncoding::Ansi},
        {"one break", "\r\n", {""}, TextEncoding::Ansi},
        {"cp1252 high bytes", "Caf\xe9 \x80 \x93q\x94\r\n", {accents}, TextEncoding::Ansi},
        {"utf8 bom", QByteArray("\xEF\xBB\xBF") + accents.toUtf8() + "\r\nx",
         {accents, "x"}, TextEncoding::Utf8},
        {"utf16le bom", QByteArray("\xFF\xFE") + utf16le(accents + "\nx\n"), {accents, "x"},
         TextEncoding::Utf16LE},
        {"utf16be bom", QByteArray("\xFE\xFF") + utf16be(accents + "\r\nx"), {accents, "x"},
         TextEncoding::Utf16BE},
        {"spaces kept", " a \r\n\tb\r\n", {" a ", "\tb"}, TextEncoding::Ansi},
    };
    for (const ReadCase &c : cases) {
        TextEncoding enc;
        EXPECT_EQ(TextList::decode(c.bytes, &enc), c.lines) << c.label;
        EXPECT_EQ(enc, c.encoding) << c.label;
    }
}

TEST(TextList, SavesInTheEncodingLastLoadedWithCrLf)
{
    ProgramFolder folder;
    const QString accents = QStringLiteral("Caf\u00e9 \u20ac");
    // Whatever the breaks were, each line is written with CR LF, the last one too. The encoding
    // stays, and so does its mark.
    const std::vector<std::pair<QByteArray, QByteArray>> roundTrips = {
        {"a\nb", "a\r\nb\r\n"},
        {"Caf\xe9\rX", "Caf\xe9\r\nX\r\n"},
        {QByteArray("\xEF\xBB\xBF") + accents.toUtf8(),
         QByteArray("\xEF\xBB\xBF") + accents.toUtf8() + "\r\n"},
        {QByteArray("\xFF\xFE") + utf16le(accents), QByteArray("\xFF\xFE") + utf16le(accents + "\r\n")},
        // Bytes without a glyph in Windows-1252 survive unchanged.
        {"\x81\x8d\x8f\x90\x9d", "\x81\x8d\x8f\x90\x9d\r\n"},
    };
    for (const auto &[in, out] : roundTrips) {
        folder.write("doc/f.txt", in);
        // Loading and saving must go through the same object, since it is the list that remembers
        // the encoding.
        TextList list;
        list.loadFromFile("doc\\f.txt");
        list.saveToFile("doc\\f.txt");
        EXPECT_EQ(folder.read("doc/f.txt"), out);
    }
}

TEST(TextList, NeverLoadedWritesAnsiOrUtf8WhenAnsiCannotHoldIt)
{
    ProgramFolder folder;
    TextList plain({"Stop", "Caf\u00e9"});
    plain.saveToFile("doc\\a.txt");
    EXPECT_EQ(folder.read("doc/a.txt"), QByteArray("Stop\r\nCaf\xe9\r\n"));

    // Windows-1252 has the first letter but not U+4E2D. One such character is enough to turn the
    // whole file to UTF-8, with a mark so that the next load recognises it.
    TextList wide({QStringLiteral("\u0160ime \u4e2d")});
    wide.saveToFile("doc\\b.txt");
    EXPECT_EQ(folder.read("doc/b.txt"),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("\u0160ime \u4e2d\r\n").toUtf8());
    TextList back;
    back.loadFromFile("doc\\b.txt");
    EXPECT_EQ(back.lines(), wide.lines());
}

TEST(TextList, ErrorsNameTheFile)
{
    ProgramFolder folder;
    TextList list;
    try {
        list.loadFromFile("doc\\missing.lrn");
        // Reached only if nothing was thrown; without it a load that quietly gave an empty list
        // would pass.
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().contains("missing.lrn")) << e.message().toStdString();
    }
    folder.writeLines("doc/short.lrn", {"x"});
    list.loadFromFile("doc\\short.lrn");
    try {
        // The file has one line, so index 3 is past the end. The error can name the file because
        // the list keeps the name it was loaded from.
        list.at(3);
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().contains("short.lrn")) << e.message().toStdString();
    }
    // A folder where the file must go: the save fails and names the file.
    folder.write("blocked", "x");
    // "blocked" is a plain file, so no folder of that name can be made to hold f.txt.
    TextList out({"a"});
    EXPECT_THROW(out.saveToFile("blocked\\f.txt"), FileError);
}

TEST(Paths, ResolvesNamesWithoutRegardToCase)
{
    ProgramFolder folder;
    folder.write("images/Stop.png", "x");
    // A path that reaches the file, on a file system that tells case apart or not; where the
    // file system would not find the name itself, the name as it is stored.
    const auto reaches = [](const char *asked, const QString &stored, bool exists) {
        const QString resolved = resolvePath(QString::fromLatin1(asked));
        EXPECT_EQ(resolved.compare(stored, Qt::CaseInsensitive), 0) << resolved.toStdString();
        EXPECT_EQ(QFileInfo::exists(resolved), exists) << resolved.toStdString();
        // True only where the file system tells case apart and the asked spelling misses the file.
        // There the stored spelling is the one that works, so it must match exactly; elsewhere
        // either spelling will do.
        if (QFileInfo::exists(QString::fromLatin1(asked).replace('\\', '/')) != exists)
            EXPECT_EQ(resolved, stored);
    };
    reaches("images\\stop.png", QStringLiteral("images/Stop.png"), true);
    reaches("IMAGES\\STOP.PNG", QStringLiteral("images/Stop.png"), true);
    reaches("Images\\new.png", QStringLiteral("images/new.png"), false);
    // With no such folder to match, the name keeps its case and only the backslash is turned.
    EXPECT_EQ(resolvePath("Nothing\\New.png"), QStringLiteral("Nothing/New.png"));
    EXPECT_TRUE(fileExists("IMAGES\\stop.PNG"));
    EXPECT_FALSE(fileExists("images"));
    EXPECT_TRUE(folderExists("Images"));
}

TEST(Errors, GuardShowsTheMessageAndSkipsTheRest)
{
    ProgramFolder folder;
    int steps = 0;
    // The exception leaves the callback at the load, so the second ++steps is not reached; false
    // tells the caller that the work was not completed.
    EXPECT_FALSE(guardEvent([&] {
        ++steps;
        TextList l;
        l.loadFromFile("doc\\none.txt");
        ++steps;
    }));
    EXPECT_EQ(steps, 1);
    ASSERT_EQ(folder.messages.size(), 1);
    EXPECT_TRUE(folder.messages.first().contains("none.txt"));
}

TEST(TextList, LoneSurrogatesBecomeReplacementCharacters)
{
    // Found by fuzzing: UTF-16 with an unpaired surrogate did not save back the same way.
    const QByteArray be("\xFE\xFF\x00\xDC\xDC\xDC\xDC\x61\x00\x07", 10);
    // After the mark the units are 00DC, DCDC, DC61 and 0007. The middle two are low halves
    // without a high half before them, so neither can stand as a character.
    const QStringList lines = TextList::decode(be);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines.first().contains(QChar(0xDCDC)));
    // The replacement character is not in Windows-1252, so the Ansi round also shows that encode()
    // does not lose what that encoding cannot hold.
    for (TextEncoding enc : {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16BE})
        EXPECT_EQ(TextList::decode(TextList::encode(lines, enc)), lines);

    // Also found by fuzzing: a second mark after the first is text, not another mark.
    const QByteArray marks("\xEF\xBB\xBF\xEF\xBB\xBFx");
    EXPECT_EQ(TextList::decode(marks), QStringList{QStringLiteral("\uFEFFx")});
    // encode() adds a mark of its own before the U+FEFF of the text, and decode() takes off just
    // that one.
    EXPECT_EQ(TextList::decode(TextList::encode({QStringLiteral("\uFEFFx")}, TextEncoding::Utf8)),
              QStringList{QStringLiteral("\uFEFFx")});
}

#ifndef Q_OS_WIN
namespace {

// The mask drops the file type and keeps the permission bits. A file that cannot be read gives 0,
// which equals none of the modes expected below.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

TEST(TextList, NewFilesTakeTheUmaskAndReplacedFilesKeepTheirMode)
{
    ProgramFolder folder;
    // The umask belongs to the whole process, so it is kept here and put back at the end for the
    // tests that follow.
    const mode_t old = ::umask(022);
    TextList({"a"}).saveToFile("doc\\new.lrn");
    // New files start from 0666 and lose the umask's bits: 022 leaves 0644, and 027 below leaves
    // 0640.
    EXPECT_EQ(modeOf("doc/new.lrn"), mode_t(0644));
    ::umask(027);
    TextList({"a"}).saveToFile("doc\\group.lrn");
    EXPECT_EQ(modeOf("doc/group.lrn"), mode_t(0640));

    // A replaced file keeps the mode it had, whatever the umask.
    ::umask(077);
    TextList({"a"}).saveToFile("doc\\new.lrn");
    EXPECT_EQ(modeOf("doc/new.lrn"), mode_t(0644));
    // chmod ignores the umask. 0664 has bits that 077 would take away, so a save that made a fresh
    // file without copying the mode would show as 0600.
    ASSERT_EQ(::chmod("doc/group.lrn", 0664), 0);
    TextList({"b"}).saveToFile("doc\\group.lrn");
    EXPECT_EQ(modeOf("doc/group.lrn"), mode_t(0664));
    EXPECT_EQ(folder.lines("doc/group.lrn"), QStringList{"b"});
    ::umask(old);

    // Nothing but the saved files is left beside them.
    EXPECT_EQ(QDir("doc").entryList(QDir::Files), (QStringList{"group.lrn", "new.lrn"}));
}
#endif
