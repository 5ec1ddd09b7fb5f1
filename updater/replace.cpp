/*
 * Installs a downloaded trainer by renaming files in the working folder, and can take that step
 * back. Both replaceTrainer and swapTrainer run through install, which checks the version, looks
 * for the download and then renames, waiting in retry while a file is still held. Nothing is
 * remembered between calls: the files themselves are the state, and their names are looked up
 * afresh through findEntry. After swapTrainer the kept trainer must stay until the new one is
 * accepted, because restoreKeptTrainer has nothing to put back once dropKeptTrainer has run.
 */
#include "updater/replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>

#include <filesystem>
#include <system_error>

namespace tarvid {

namespace {

// The stored spelling of a name of the working folder, matched without regard to case.
QString findEntry(const QString &folder, const QString &name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // The exact spelling wins, so with both ver.txt and VER.TXT in a case-sensitive folder the one
    // asked for is taken.
    if (dir.exists(name))
        return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                              QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return folder.isEmpty() ? e : folder + QLatin1Char('/') + e;
    }
    // Without a match the name comes back as asked, so a caller can create the file under it; a
    // returned path does not mean that the file exists.
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

QString decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The mark is cut off and the byte order passed on explicitly: FF FE 31 00 is decoded as
        // little-endian 31 00 and gives "1".
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        return utf16(bytes.mid(2));
    }
    return QString::fromLatin1(bytes); // a version is digits; the code page does not matter
}

void makeExecutable(const QString &path)
{
    // Adds the execute bits to those already set, since a downloaded file may lack them and could
    // then not be started on POSIX systems.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

} // namespace

QString trainerName()
{
    return QStringLiteral("TarvirUvevavaz.exe");
}

// Version "12" gives TarvirUvevavaz12.exe. The version goes in unchecked, so install calls
// isUsableVersion first.
QString downloadedName(const QString &version)
{
    return QStringLiteral("TarvirUvevavaz") + version + QStringLiteral(".exe");
}

namespace {

QString docEntry(const QString &name)
{
    return findEntry(findEntry(QString(), QStringLiteral("doc")), name);
}

QStringList readLines(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened and an empty one both give an empty list, from which value(0)
    // reads an empty string.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = decodeText(f.readAll());
    // The pairs must go first; otherwise the next step would turn "\r\n" into two line ends and
    // add an empty line after each line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Splitting an empty text would give a list of one empty line, not an empty list.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Retries an operation every 100 ms for up to waitMs, calling idle in between.
bool retry(int waitMs, const std::function<void()> &idle, const std::function<bool()> &step)
{
    // The step runs before the time is checked, so it is tried once even with waitMs 0. With 5000
    // it is tried up to 51 times with 50 pauses; time spent in step and idle is not counted.
    for (int waited = 0;; waited += 100) {
        if (step())
            return true;
        if (waited >= waitMs)
            return false;
        if (idle)
            idle();
        QThread::msleep(100);
    }
}

} // namespace

QStringList readVersionFile()
{
    return readLines(docEntry(QStringLiteral("ver.txt")));
}

QString readPendingVersion()
{
    return readLines(docEntry(QStringLiteral("newver.txt"))).value(0).trimmed();
}

void dropPendingVersion()
{
    QFile::remove(docEntry(QStringLiteral("newver.txt")));
}

// Leaves the bytes untouched on failure. An empty file still gives true, which lets
// writeVersionBytes tell it from a missing one.
bool readVersionBytes(QByteArray *bytes)
{
    QFile f(docEntry(QStringLiteral("ver.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *bytes = f.readAll();
    return true;
}

bool writeVersionBytes(const QByteArray &bytes, bool hadFile)
{
    const QString path = docEntry(QStringLiteral("ver.txt"));
    // Putting back "no file" ignores the bytes, and a file that is already gone counts as success.
    if (!hadFile)
        return !QFileInfo::exists(path) || QFile::remove(path);
    // A new file renamed over the old one: a crash leaves one version or the other.
    const QString temporary = path + QStringLiteral(".new");
    QFile f(temporary);
    // The flush hands Qt's buffer to the system, so a write error shows here, before the old file
    // is replaced.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() ||
        !f.flush()) {
        f.close();
        QFile::remove(temporary);
        return false;
    }
    // Closed before the rename, because Windows may refuse to move a file that is still open.
    f.close();
    if (!replaceFile(temporary, path, nullptr)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

QString keptTrainerName()
{
    return QStringLiteral("TarvirUvevavaz.old");
}

QString startedReportFile()
{
    return docEntry(QStringLiteral("started.txt"));
}

void dropStartedReport()
{
    QFile::remove(startedReportFile());
}

// Only the line read is trimmed, so the version must come without surrounding spaces. It must not
// be empty either, as a missing report reads as an empty string.
bool startedReportNames(const QString &version)
{
    return readLines(startedReportFile()).value(0).trimmed() == version;
}

bool isUsableVersion(const QString &version)
{
    if (version.isEmpty() || version == QLatin1String(".") || version == QLatin1String(".."))
        return false;
    // A separator would turn downloadedName into a path to another folder; "1.2" passes, "1/2"
    // does not.
    for (const QChar c : version) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool replaceFile(const QString &from, const QString &to, QString *why)
{
    std::error_code error;
    // With the error_code argument a failed rename is reported there instead of being thrown.
    std::filesystem::rename(QFileInfo(from).filesystemAbsoluteFilePath(),
                            QFileInfo(to).filesystemAbsoluteFilePath(), error);
    // Success leaves why as it was, so after a retry it can still hold the reason of an earlier
    // attempt; go by the return value.
    if (error && why)
        *why = QString::fromStdString(error.message());
    return !error;
}

namespace {

// Moves the installed trainer aside as TarvirUvevavaz.old and the download into its place; when
// the download cannot take the place, the installed trainer goes back.
bool swapIn(const QString &download, const QString &trainer, int waitMs,
            const std::function<void()> &idle, const Replace &replace, QString *why)
{
    const QString kept = findEntry(QString(), keptTrainerName());
    QFile::remove(kept); // left by an earlier update; the installed trainer is the one to keep
    const bool installed = QFileInfo(trainer).isFile();
    // Only this move waits for the old trainer to end. Once it is done the trainer's name is free,
    // and the download gets a single attempt.
    if (installed && !retry(waitMs, idle, [&] { return replace(trainer, kept, why); }))
        return false;
    if (replace(download, trainer, why))
        return true;
    // The way back has its own string, so that why keeps the reason the download could not take
    // the place.
    QString ignored;
    if (installed && !retry(waitMs, idle, [&] { return replace(kept, trainer, &ignored); }))
        *why += QStringLiteral("; the installed trainer is kept as ") + keptTrainerName();
    return false;
}

// Puts the download of a version, named in versionFile, in the trainer's place: in one rename,
// or, keeping the installed trainer aside, by swapIn. When it cannot, the download goes.
Result install(const QString &version, const QString &versionFile, bool keepAside, int waitMs,
               const std::function<void()> &idle, const Replace &replace)
{
    // This check and the next one return before any file is touched.
    if (!isUsableVersion(version))
        return {Outcome::NoVersion,
                QStringLiteral("%1 names no new version, so there is nothing to install.")
                    .arg(versionFile)};
    const QString download = findEntry(QString(), downloadedName(version));
    if (!QFileInfo(download).isFile())
        return {Outcome::NoDownload,
                QStringLiteral("The update %1 was not found, so nothing was changed.")
                    .arg(downloadedName(version))};

    const QString trainer = findEntry(QString(), trainerName());
    QString why;
    // The trainer that started us may still be ending; on some systems its file cannot be moved
    // or replaced until it has.
    if (keepAside ? swapIn(download, trainer, waitMs, idle, replace, &why)
                  : retry(waitMs, idle, [&] { return replace(download, trainer, &why); })) {
        makeExecutable(trainer);
        return {Outcome::Replaced, QString()};
    }
    // After this a new run for the same version ends with NoDownload until the file is fetched
    // again.
    QFile::remove(download);
    return {Outcome::NotReplaced,
            QStringLiteral("%1 could not be replaced (%2), so the update was not installed; "
                           "the installed version was kept.")
                .arg(trainerName(), why)};
}

} // namespace

Result replaceTrainer(const QString &version, int waitMs, const std::function<void()> &idle,
                      const Replace &replace)
{
    return install(version, QStringLiteral("doc\\ver.txt"), false, waitMs, idle, replace);
}

Result swapTrainer(const QString &version, int waitMs, const std::function<void()> &idle,
                   const Replace &replace)
{
    return install(version, QStringLiteral("doc\\newver.txt"), true, waitMs, idle, replace);
}

bool restoreKeptTrainer(int waitMs, const std::function<void()> &idle, QString *why)
{
    const QString kept = findEntry(QString(), keptTrainerName());
    // Checked before retry, so that a missing file is reported at once and not after the whole
    // wait.
    if (!QFileInfo(kept).isFile()) {
        if (why)
            *why = keptTrainerName() + QStringLiteral(" is missing");
        return false;
    }
    const QString trainer = findEntry(QString(), trainerName());
    return retry(waitMs, idle, [&] { return replaceFile(kept, trainer, why); });
}

void dropKeptTrainer()
{
    QFile::remove(findEntry(QString(), keptTrainerName()));
}

QString previousVersionFile()
{
    return findEntry(findEntry(QString(), QStringLiteral("doc")), QStringLiteral("oldver.txt"));
}

bool restorePreviousVersion()
{
    const QString previous = previousVersionFile();
    if (!QFileInfo(previous).isFile())
        return false;
    const QString current =
        findEntry(findEntry(QString(), QStringLiteral("doc")), QStringLiteral("ver.txt"));
    // The rename uses up doc\oldver.txt, so a second call finds nothing and returns false.
    return replaceFile(previous, current, nullptr);
}

void dropPreviousVersion()
{
    QFile::remove(previousVersionFile());
}

} // namespace tarvid
