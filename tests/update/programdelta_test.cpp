#include "shell/Unit2.h"
#include "tests/update/releasetext.h"
#include "tests/update/signing.h"
#include "tests/update/updatefixture.h"
#include "tests/update/zstddelta.h"
#include "update/programdelta.h"
#include "update/programupdate.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zstd.h>

namespace {

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A program-like file: seeded noise (code that does not compress), then a text with the version
// in it, then more noise.
QByteArray programBytes(quint32 seed, const QByteArray &text)
{
    QRandomGenerator random(seed);
    QByteArray head(150000, Qt::Uninitialized), tail(60000, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(head.data()), head.size() / 4);
    random.fillRange(reinterpret_cast<quint32 *>(tail.data()), tail.size() / 4);
    return QByteArray("\x7F" "ELF") + head + text + tail;
}

// A delta made by the zstd tool exactly as scripts/publish-update.sh makes it.
QByteArray toolDelta(const QByteArray &from, const QByteArray &to)
{
    QTemporaryDir dir;
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    put("old", from);
    put("new", to);
    QProcess zstd;
    zstd.start("zstd", {"-q", "-f", "-19", "--single-thread", "--long=27",
                        "--patch-from=" + dir.filePath("old"), dir.filePath("new"), "-o",
                        dir.filePath("delta")});
    EXPECT_TRUE(zstd.waitForFinished(60000));
    EXPECT_EQ(zstd.exitCode(), 0) << zstd.readAllStandardError().toStdString();
    QFile f(dir.filePath("delta"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray deltaLine(const QByteArray &from, const QByteArray &delta)
{
    return "delta=" + sha256(from).toHex() + ' ' + QByteArray::number(delta.size()) + ' ' +
           sha256(delta).toHex() + '\n';
}

QByteArray deltaListOf(const QByteArray &newExe, const QByteArray &lines,
                       const QString &version = "1002")
{
    return "product=TarvirUvevavaz\nplatform=" + platformName().toLatin1() +
           "\nversion=" + version.toLatin1() + "\nsha256=" + sha256(newExe).toHex() + '\n' +
           lines;
}

// A zstd frame made by hand: its header asks for a window of 2^windowLog bytes and says it makes
// content.size() bytes, which follow as raw blocks. (A frame that fits the decoder's output chunk
// is decoded straight into it and needs no window: the limit counts only for larger ones.)
QByteArray rawFrame(int windowLog, const QByteArray &content)
{
    QByteArray f("\x28\xB5\x2F\xFD", 4);
    f += char(0x80);                          // 4-byte content size, a window descriptor
    f += char((windowLog - 10) << 3);         // the window's exponent, no mantissa
    const quint32 size = quint32(content.size());
    for (int i = 0; i < 4; ++i)
        f += char((size >> (8 * i)) & 0xFF);
    for (qsizetype at = 0; at < content.size(); at += 100000) {
        const QByteArray part = content.mid(at, 100000);
        const bool last = at + part.size() == content.size();
        const quint32 block = (quint32(part.size()) << 3) | (last ? 1 : 0); // raw
        for (int i = 0; i < 3; ++i)
            f += char((block >> (8 * i)) & 0xFF);
        f += part;
    }
    return f;
}

// The same bytes with a stretch of other noise: a part of the program rebuilt.
QByteArray withPartRebuilt(QByteArray bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data() + 40000), 20000 / 4);
    return bytes;
}

// Three releases: the installed one, another earlier one that differs from it in one part, and
// the new one, which is that other release with its text changed. A delta made from the other
// release takes that part from its prefix, so it gives garbage on the installed program.
const QByteArray kOld = programBytes(7, "Tarvik Vuzurira V 1001, built from one tree");
const QByteArray kOther =
    withPartRebuilt(programBytes(7, "Tarvik Vuzurira V 1000, built from one tree"), 9);
const QByteArray kNew =
    withPartRebuilt(programBytes(7, "Tarvik Vuzurira V 1002, built from one tree!"), 9);
const QByteArray kRaw = QByteArray(300000, 'r');

} // namespace

// The decoder alone: what it makes, and what it refuses without writing past the release's size.
TEST(ProgramDelta, AppliesOnlyAFrameOfTheReleaseSizeFromItsOwnBase)
{
    const QByteArray good = libDelta(kOld, kNew);
    QByteArray corrupt = good; // every byte made right, but the frame's checksum fails
    corrupt[corrupt.size() - 2] = char(corrupt.at(corrupt.size() - 2) ^ 0x40);
    const struct
    {
        const char *name;
        QByteArray base, delta;
        qint64 size;
        DeltaApply result;
    } cases[] = {
        {"good", kOld, good, kNew.size(), DeltaApply::Done},
        {"made by the publisher's tool", kOld, toolDelta(kOld, kNew), kNew.size(),
         DeltaApply::Done},
        {"made from another release", kOld, libDelta(kOther, kNew), kNew.size(),
         DeltaApply::Corrupt},
        {"corrupt", kOld, corrupt, kNew.size(), DeltaApply::Corrupt},
        {"cut short", kOld, good.left(good.size() - 9), kNew.size(), DeltaApply::Malformed},
        {"bytes after the frame", kOld, good + "x", kNew.size(), DeltaApply::Malformed},
        {"two frames", kOld, good + good, kNew.size(), DeltaApply::Malformed},
        {"another size", kOld, good, kNew.size() + 1, DeltaApply::Malformed},
        {"not zstd", kOld, QByteArray(4000, 'z'), kNew.size(), DeltaApply::Malformed},
        {"a window the publisher never uses", kOld, rawFrame(28, kRaw), kRaw.size(),
         DeltaApply::Malformed},
        {"the publisher's window", kOld, rawFrame(kDeltaWindowLog, kRaw), kRaw.size(),
         DeltaApply::Done},
    };
    for (const auto &c : cases) {
        ProgramFolder folder;
        folder.write("old.exe", c.base);
        folder.write("new.delta", c.delta);
        QByteArray made;
        EXPECT_EQ(applyProgramDelta("old.exe", "new.delta", "new.exe", c.size, &made), c.result)
            << c.name;
        if (c.result == DeltaApply::Done) {
            const QByteArray expected = c.size == kNew.size() ? kNew : kRaw;
            EXPECT_EQ(folder.read("new.exe"), expected) << c.name;
            EXPECT_EQ(made, sha256(expected)) << c.name;
        } else {
            EXPECT_FALSE(folder.exists("new.exe")) << c.name;
        }
    }
}

TEST(ProgramDelta, ListIsTakenOnlyForItsReleaseAndAKnownProgram)
{
    TestSigningKey key, other;
    const QByteArray delta = libDelta(kOld, kNew);
    ReleaseStatement release;
    ASSERT_TRUE(ReleaseStatement::parse(releaseStatementOf("1002", kNew), &release));
    const QByteArray list = deltaListOf(kNew, deltaLine(kOther, "x") + deltaLine(kOld, delta));
    const struct
    {
        const char *name;
        QByteArray text, signature;
        bool found;
    } cases[] = {
        {"good", list, key.sign(list), true},
        {"other key", list, other.sign(list), false},
        {"another release's list", deltaListOf(kOld, deltaLine(kOld, delta)),
         key.sign(deltaListOf(kOld, deltaLine(kOld, delta))), false},
        {"another version", deltaListOf(kNew, deltaLine(kOld, delta), "1003"),
         key.sign(deltaListOf(kNew, deltaLine(kOld, delta), "1003")), false},
        {"only another program's", deltaListOf(kNew, deltaLine(kOther, delta)),
         key.sign(deltaListOf(kNew, deltaLine(kOther, delta))), false},
        {"a delta no smaller than the program",
         deltaListOf(kNew, deltaLine(kOld, kNew + "x")),
         key.sign(deltaListOf(kNew, deltaLine(kOld, kNew + "x"))), false},
        {"an unknown line", list + "mirror=x\n", key.sign(list + "mirror=x\n"), false},
        {"the same program twice", list + deltaLine(kOld, delta),
         key.sign(list + deltaLine(kOld, delta)), false},
    };
    for (const auto &c : cases) {
        ProgramDeltaEntry e;
        EXPECT_EQ(findProgramDelta(c.text, c.signature, key.publicKeyBase64(), release,
                                   sha256(kOld), &e),
                  c.found)
            << c.name;
        if (c.found) {
            EXPECT_EQ(e.size, delta.size());
            EXPECT_EQ(e.sha256, sha256(delta));
            EXPECT_EQ(e.fromSha256, sha256(kOld));
        }
    }
    // Never more than a few deltas: a list is small and bounded.
    QByteArray many;
    for (int i = 0; i <= kMaxDeltas; ++i)
        many += deltaLine(programBytes(100 + i, "x"), delta);
    DeltaStatement s;
    EXPECT_FALSE(DeltaStatement::parse(deltaListOf(kNew, many), &s));
    EXPECT_TRUE(DeltaStatement::parse(deltaListOf(kNew, many.left(many.lastIndexOf("delta="))),
                                      &s));
}

namespace {

// A trainer folder of release 1001 whose server is the fixture's, signed by key; its own program
// holds `program` (none when empty).
void installRelease1001(UpdateFixture &f, const TestSigningKey &key, const QByteArray &program)
{
    f.server.writeConfig(f.folder.path(), key.publicKeyBase64());
    f.folder.writeQuestions(1);
    f.folder.write("doc/ver.txt", "1001\r\nkept\r\n");
    if (!program.isEmpty())
        f.folder.write("TarvirUvevavaz.exe", program);
}

} // namespace

// The program update against a real server: a trainer at 1001 whose own program is kOld, the
// server offering 1002 with a signed delta list.
TEST(ProgramDelta, UpdateTakesTheDeltaOrFallsBackToTheWholeProgram)
{
    enum class Fetched { Delta, Whole, DeltaThenWhole };
    const QByteArray good = libDelta(kOld, kNew);
    const QByteArray fromOther = libDelta(kOther, kNew);
    QByteArray broken = good;
    broken[broken.size() / 2] = char(broken.at(broken.size() / 2) ^ 0x40);
    const struct
    {
        const char *name;
        QByteArray served;   // the delta file on the server (empty: none)
        QByteArray listed;   // the delta the list names for kOld's hash
        QByteArray listFrom; // the program the list says it applies to
        Fetched fetched;
    } cases[] = {
        {"delta from this program", good, good, kOld, Fetched::Delta},
        {"delta by the publisher's tool", toolDelta(kOld, kNew), toolDelta(kOld, kNew), kOld,
         Fetched::Delta},
        {"delta from another version listed as ours", fromOther, fromOther, kOld,
         Fetched::DeltaThenWhole},
        {"delta changed on the server", broken, good, kOld, Fetched::DeltaThenWhole},
        {"corrupt delta, signed so", broken, broken, kOld, Fetched::DeltaThenWhole},
        {"missing delta", QByteArray(), good, kOld, Fetched::DeltaThenWhole},
        {"only a delta from another version", good, good, kOther, Fetched::Whole},
    };
    for (const auto &c : cases) {
        UpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        TestSigningKey key;
        installRelease1001(f, key, kOld);
        const ReleaseFileNames names = serverNames("1002");
        const QString dir = "public_html/updates/";
        const QByteArray statement = releaseStatementOf("1002", kNew);
        const QByteArray list = deltaListOf(kNew, deltaLine(c.listFrom, c.listed));
        const QString deltaName = deltaFileName(platformName(), "1002", sha256(c.listFrom));
        f.server.write(dir + names.versionFile, "1002\r\n");
        f.server.write(dir + names.program, kNew);
        f.server.write(dir + names.statement, statement);
        f.server.write(dir + names.signature, key.sign(statement));
        f.server.write(dir + names.deltas, list);
        f.server.write(dir + names.deltasSignature, key.sign(list));
        if (!c.served.isEmpty())
            f.server.write(dir + deltaName, c.served);

        TForm2 form;
        form.qdowload.stop(); // the program update alone
        form.SpeedButton7Click();
        ASSERT_TRUE(runUntil([&] { return form.uptime1.isActive(); }, 30000)) << c.name;
        form.uptime1Timer();
        EXPECT_TRUE(runUntil([&] { return !f.folder.launches.isEmpty(); }, 30000)) << c.name;

        EXPECT_EQ(f.folder.launches, QStringList{"TarvidErevuz.exe"}) << c.name;
        expectHandedOver(f.folder, kNew); // byte for byte the release's program
        EXPECT_TRUE(f.folder.messages.isEmpty())
            << c.name << ": " << f.folder.messages.join('|').toStdString();
        EXPECT_FALSE(f.folder.exists(names.deltaDownload)) << c.name;
        EXPECT_EQ(f.folder.read("TarvirUvevavaz.exe"), kOld); // the updater swaps it, not we
        // Asked for: any command that names the file (a missing file ends at SIZE, before RETR).
        const QStringList commands = f.server.commands();
        const bool delta = !commands.filter(deltaName).isEmpty();
        const bool whole = commands.contains("RETR " + names.program);
        EXPECT_EQ(delta, c.fetched != Fetched::Whole) << c.name;
        EXPECT_EQ(whole, c.fetched != Fetched::Delta) << c.name;
        EXPECT_TRUE(commands.contains("RETR " + names.deltas)) << c.name;
    }
}

// A trainer whose own program is not there to patch, or whose server has no delta list, takes
// the whole program as before.
TEST(ProgramDelta, WithoutTheInstalledProgramOrAListTheWholeProgramComes)
{
    for (const bool withProgram : {false, true}) {
        UpdateFixture f;
        ASSERT_TRUE(f.server.isRunning());
        TestSigningKey key;
        installRelease1001(f, key, withProgram ? kOld : QByteArray());
        const ReleaseFileNames names = serverNames("1002");
        const QString dir = "public_html/updates/";
        const QByteArray statement = releaseStatementOf("1002", kNew);
        f.server.write(dir + names.versionFile, "1002\r\n");
        f.server.write(dir + names.program, kNew);
        f.server.write(dir + names.statement, statement);
        f.server.write(dir + names.signature, key.sign(statement));

        TForm2 form;
        form.qdowload.stop();
        form.SpeedButton7Click();
        ASSERT_TRUE(runUntil([&] { return form.uptime1.isActive(); }, 30000));
        form.uptime1Timer();
        EXPECT_TRUE(runUntil([&] { return !f.folder.launches.isEmpty(); }, 30000));
        expectHandedOver(f.folder, kNew);
        EXPECT_TRUE(f.folder.messages.isEmpty());
        EXPECT_EQ(f.server.commands("RETR"),
                  (QStringList{"RETR " + names.versionFile, "RETR " + names.statement,
                               "RETR " + names.signature, "RETR " + names.program}));
        // Only a trainer with a program to patch asks for the list, once.
        EXPECT_EQ(f.server.commands().filter(names.deltas).isEmpty(), !withProgram);
    }
}
