// A question-bank update that fetches only what changed: a signed bank of 497 files of which 5
// changed since the installed bank (its statement as a delta from the installed bank's one), against the full update of the same signed bank into an empty
// question folder. Both run against a loopback pyftpdlib server that answers every command
// 100 ms late, like a distant server; the server counts the bytes that go over the wire both ways
// (commands, replies, data connections). Rows: the bytes of the update against the full update's,
// and its wall time (from qdowload's tick to the last status) against the full update's.
// Usage: bench_bankdelta PROGRAM_FOLDER

#include "bench/benchftp.h"
#include "bench/benchutil.h"
#include "platform/application.h"
#include "platform/launch.h"
#include "platform/message.h"
#include "platform/textlist.h"
#include "shell/Unit2.h"
#include "update/bankstatement.h"
#include "update/updatetexts.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <openssl/evp.h>

namespace {

constexpr int kBank = 497;
const QList<int> kChanged{3, 100, 250, 251, 497};

// The publisher's Ed25519 key, made for this run.
class SigningKey
{
public:
    SigningKey() : mKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~SigningKey() { EVP_PKEY_free(mKey); }
    QString publicKeyBase64() const
    {
        QByteArray raw(32, Qt::Uninitialized);
        size_t n = size_t(raw.size());
        EVP_PKEY_get_raw_public_key(mKey, reinterpret_cast<unsigned char *>(raw.data()), &n);
        return QString::fromLatin1(raw.left(qsizetype(n)).toBase64());
    }
    QByteArray sign(const QByteArray &data) const
    {
        QByteArray sig(64, Qt::Uninitialized);
        size_t n = size_t(sig.size());
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, mKey);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &n,
                       reinterpret_cast<const unsigned char *>(data.constData()),
                       size_t(data.size()));
        EVP_MD_CTX_free(ctx);
        return sig.left(qsizetype(n));
    }

private:
    EVP_PKEY *mKey;
};

QByteArray questionFile(int n, bool changed)
{
    QStringList lines = benchQuestionLines(n);
    if (changed)
        lines[0] = QStringLiteral("Changed: ") + lines[0];
    return TextList::encode(lines, TextEncoding::Ansi);
}

// Serves the bank as published in the version, signed; returns its statement.
QByteArray publishBank(const BenchFtpServer &server, const SigningKey &key, int version, bool changed)
{
    const QString dir = server.root() + QStringLiteral("/public_html/questions/");
    writeFile(dir + QStringLiteral("qcount.txt"), QByteArray::number(kBank) + "\r\n");
    QByteArray statement = "version=" + QByteArray::number(version) +
                           "\ncount=" + QByteArray::number(kBank) + "\n";
    for (int n = 1; n <= kBank; ++n) {
        const QByteArray bytes = questionFile(n, changed && kChanged.contains(n));
        writeFile(dir + QStringLiteral("%1.lrn").arg(n), bytes);
        statement += "file=" + QByteArray::number(n) + ".lrn " +
                     QByteArray::number(bytes.size()) + ' ' +
                     QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
    }
    writeFile(dir + QStringLiteral("questions.release"), statement);
    writeFile(dir + QStringLiteral("questions.release.sig"), key.sign(statement));
    return statement;
}

// The publisher's statement delta from an earlier statement to the served one, made with the
// zstd tool as scripts/publish-update.sh makes it.
void publishStatementDelta(const BenchFtpServer &server, const QString &work,
                           const QByteArray &earlier)
{
    const QString dir = server.root() + QStringLiteral("/public_html/questions/");
    const QString old = work + QStringLiteral("/earlier.release");
    writeFile(old, earlier);
    QProcess zstd;
    zstd.start(QStringLiteral("zstd"),
               {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("-19"),
                QStringLiteral("--single-thread"), QStringLiteral("--patch-from=") + old,
                dir + QStringLiteral("questions.release"), QStringLiteral("-o"),
                dir + bankStatementDeltaName(earlier)});
    if (!zstd.waitForFinished(60000) || zstd.exitCode() != 0) {
        std::fprintf(stderr, "bench_bankdelta: zstd could not make the statement delta\n");
        std::exit(2);
    }
}

struct Result
{
    double ms = 0;
    qint64 bytes = 0;
};

qint64 wireBytes(const QString &counter)
{
    QFile f(counter);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

// One update in a copy of the program folder whose question folder holds `installed` (empty for
// none), from qdowload's tick to its last status.
Result runUpdate(const QString &program, const BenchFtpServer &server, const SigningKey &key,
                 const QString &counter, const QString &installed, int installedVersion,
                 const QByteArray &installedStatement)
{
    QTemporaryDir folder;
    copyFolder(program, folder.path());
    QDir(folder.filePath(QStringLiteral("Questions"))).removeRecursively();
    QDir(folder.path()).mkpath(QStringLiteral("Questions"));
    if (!installed.isEmpty()) {
        copyFolder(installed, folder.filePath(QStringLiteral("Questions")));
        writeFile(folder.filePath(QStringLiteral("doc/qver.txt")),
                  QByteArray::number(installedVersion) + "\r\n");
        writeFile(folder.filePath(QStringLiteral("doc/questions.release")), installedStatement);
    }
    writeFile(folder.filePath(QStringLiteral("TarvirUvevavaz.ini")),
              QStringLiteral("[UpdateServer]\r\nHost=%1\r\nPort=%2\r\nUsername=%3\r\n"
                             "Password=\"%4\"\r\nTLS=off\r\nPublicKey=%5\r\n")
                  .arg(server.host)
                  .arg(server.port())
                  .arg(server.user, server.password, key.publicKeyBase64())
                  .toUtf8());
    QDir::setCurrent(folder.path());
    Result result;
    {
        TForm2 form;
        form.qdowload.stop();
        QFile::remove(counter);
        const qint64 before = wireBytes(counter);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            const QStringList status = form.updatestatus->lines();
            if (status == QStringList{updatetext::questionsDone()} ||
                status == QStringList{updatetext::questionsFailed()} ||
                status == QStringList{updatetext::noConnection()})
                loop.quit();
        });
        QTimer::singleShot(900000, &loop, &QEventLoop::quit);
        result.ms = elapsedMs([&] {
            form.qdowloadTimer();
            poll.start(2);
            loop.exec();
        });
        if (form.updatestatus->lines() != QStringList{updatetext::questionsDone()} ||
            QDir(QStringLiteral("Questions")).entryList(QDir::Files).size() != kBank) {
            std::fprintf(stderr, "bench_bankdelta: the update did not finish: %s\n",
                         qPrintable(form.updatestatus->lines().join(QLatin1Char('|'))));
            std::exit(1);
        }
        // The last data connection's bytes are counted when the server closes it.
        QThread::msleep(300);
        result.bytes = wireBytes(counter) - before;
    }
    QDir::setCurrent(QDir::rootPath());
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TrainerApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString program = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    setMessageSink([](const QString &m) { std::fprintf(stderr, "message: %s\n", qPrintable(m)); });
    setLaunchHook([](const QString &) { return false; });

    QTemporaryDir work;
    const QString counter = work.filePath(QStringLiteral("wire-bytes"));
    qputenv("TARVIK_BENCH_FTP_DELAY_MS", "100");
    qputenv("TARVIK_BENCH_FTP_BYTES", counter.toLocal8Bit());
    BenchFtpServer server;
    qunsetenv("TARVIK_BENCH_FTP_DELAY_MS");
    qunsetenv("TARVIK_BENCH_FTP_BYTES");
    if (!server.port()) {
        std::fprintf(stderr, "bench_bankdelta: the FTP server did not start\n");
        return 2;
    }
    SigningKey key;
    // The installed bank is version 5 as published; then five files change in version 6.
    const QByteArray installedStatement = publishBank(server, key, 5, false);
    const QString installed = work.filePath(QStringLiteral("installed"));
    for (int n = 1; n <= kBank; ++n)
        writeFile(installed + QStringLiteral("/%1.lrn").arg(n), questionFile(n, false));
    publishBank(server, key, 6, true);
    publishStatementDelta(server, work.path(), installedStatement);

    const Result delta = runUpdate(program, server, key, counter, installed, 5, installedStatement);
    const Result full = runUpdate(program, server, key, counter, QString(), 0, QByteArray());
    std::fprintf(stderr,
                 "bench_bankdelta: 5 of %d files changed: %lld bytes in %.0f ms; "
                 "full update: %lld bytes in %.0f ms (100 ms per reply)\n",
                 kBank, qlonglong(delta.bytes), delta.ms, qlonglong(full.bytes), full.ms);
    report("bank update, 5 of 497 changed: bytes on the wire", double(delta.bytes),
           double(full.bytes), "B", 0.02);
    report("bank update, 5 of 497 changed, 100 ms replies", delta.ms, full.ms, "ms", 0.1);
    return 0;
}
