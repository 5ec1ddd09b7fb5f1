/*
 * Finds the signed delta that fits the installed program and rebuilds the new program from it.
 * findProgramDelta verifies the list's signature, parses it and picks the entry whose base hash
 * matches; applyProgramDelta then decodes the fetched frame against that base into a file, hashing
 * on the way. applyDeltaInMemory shares the same decoder, decodeFrame, but collects the bytes in
 * memory. Comparing the resulting hash with the release is left to the caller.
 */
#include "update/programdelta.h"

#include "update/sha256.h"
#include "update/signature.h"
#include "update/statementlines.h"

#include <QFile>
#include <QSet>

#include <zstd.h>
#include <zstd_errors.h>

#include <functional>
#include <memory>

namespace {

// 64 hex digits, as the statements write a SHA-256.
QByteArray readSha256(const QByteArray &hex)
{
    // fromHex skips characters that are not hex digits, so the length checks are not enough: 64
    // characters with one bad one leave 63 digits, which still make 32 bytes. Converting back and
    // comparing catches that. Upper and lower case are both accepted.
    const QByteArray bytes = QByteArray::fromHex(hex);
    if (hex.size() != 64 || bytes.size() != 32 || bytes.toHex() != hex.toLower())
        return {};
    return bytes;
}

bool readDelta(const QByteArray &value, ProgramDeltaEntry *out)
{
    const QList<QByteArray> parts = value.split(' ');
    // Twelve digits at most, so up to 999999999999, which toLongLong holds without overflow.
    if (parts.size() != 3 || !isDecimalDigits(parts.at(1)) || parts.at(1).size() > 12)
        return false;
    ProgramDeltaEntry e;
    e.fromSha256 = readSha256(parts.at(0));
    e.size = parts.at(1).toLongLong();
    e.sha256 = readSha256(parts.at(2));
    if (e.fromSha256.isEmpty() || e.sha256.isEmpty() || e.size <= 0)
        return false;
    *out = e;
    return true;
}

// Lets unique_ptr free the decoder context on every early return of decodeFrame.
struct DCtxFree
{
    void operator()(ZSTD_DCtx *d) const { ZSTD_freeDCtx(d); }
};

} // namespace

bool DeltaStatement::parse(const QByteArray &text, DeltaStatement *out)
{
    DeltaStatement s;
    QSet<QByteArray> seen;
    QSet<QByteArray> bases;
    for (const StatementLine &line : statementLines(text)) {
        if (line.key == "delta") {
            ProgramDeltaEntry e;
            // A second delta for the same base, or a 17th delta, refuses the whole list rather
            // than just that line, so a lookup by base hash has one answer.
            if (!readDelta(line.value, &e) || bases.contains(e.fromSha256) ||
                s.deltas.size() >= kMaxDeltas)
                return false;
            bases.insert(e.fromSha256);
            s.deltas.append(e);
            continue;
        }
        // Keys other than "delta" may appear once; a repeat is refused instead of letting the
        // later value win.
        if (seen.contains(line.key))
            return false;
        seen.insert(line.key);
        if (line.key == "product")
            s.product = QString::fromUtf8(line.value);
        else if (line.key == "platform")
            s.platform = QString::fromUtf8(line.value);
        else if (line.key == "version" && isDecimalDigits(line.value))
            s.version = QString::fromLatin1(line.value);
        else if (line.key == "sha256")
            s.sha256 = readSha256(line.value);
        else
            return false;
    }
    // Catches missing lines and also a malformed sha256, which readSha256 turned into an empty
    // array. A list without any delta line still passes.
    if (s.product.isEmpty() || s.platform.isEmpty() || s.version.isEmpty() || s.sha256.isEmpty())
        return false;
    *out = s;
    return true;
}

bool findProgramDelta(const QByteArray &text, const QByteArray &signatureFile,
                      const QString &publicKey, const ReleaseStatement &release,
                      const QByteArray &ownSha256, ProgramDeltaEntry *out)
{
    // The signature is checked over the raw text before parsing, so no field of an unverified list
    // is used.
    const QByteArray key = ed25519PublicKey(publicKey);
    if (key.isEmpty() || !verifyEd25519(text, ed25519Signature(signatureFile), key))
        return false;
    DeltaStatement s;
    if (!DeltaStatement::parse(text, &s))
        return false;
    // A list of another release (an old one left on the server) names deltas to another program.
    if (s.product != release.product || s.platform != release.platform ||
        s.version != release.version || s.sha256 != release.sha256)
        return false;
    for (const ProgramDeltaEntry &e : s.deltas) {
        // A delta as large as the program saves nothing: for a program of 1000 bytes, 999 is taken
        // and 1000 is not.
        if (e.fromSha256 == ownSha256 && e.size < release.size) {
            *out = e;
            return true;
        }
    }
    return false;
}

bool readWhole(const QString &path, qint64 maxBytes, QByteArray *out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > maxBytes)
        return false;
    *out = f.read(maxBytes + 1);
    // The size is compared after reading, so a short read fails instead of passing as a whole
    // file.
    return f.error() == QFileDevice::NoError && out->size() == f.size();
}

QByteArray fileSha256(const QString &path, qint64 maxBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > maxBytes)
        return {};
    // Hashes in pieces of 64 KiB, so memory use does not grow with the file. A file of zero bytes
    // yields the hash of no data, not the empty array that means failure.
    Sha256 hash;
    qint64 total = 0;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(chunk.data(), chunk.size());
        if (n < 0)
            return {};
        if (n == 0)
            break;
        total += n;
        // Counts what was really read, since the file may have grown after the size check above.
        if (total > maxBytes)
            return {};
        hash.addData(QByteArrayView(chunk.constData(), n));
    }
    return hash.result();
}

namespace {

// Decodes one zstd frame that makes exactly expectedSize bytes against base, handing the bytes to
// sink as they come; nothing is handed beyond expectedSize.
DeltaApply decodeFrame(const QByteArray &base, const QByteArray &delta, qint64 expectedSize,
                       const std::function<bool(const char *, qint64)> &sink)
{
    // One frame, nothing after it, that says how much it makes: exactly what is expected.
    if (ZSTD_findFrameCompressedSize(delta.constData(), size_t(delta.size())) !=
            size_t(delta.size()) ||
        ZSTD_getFrameContentSize(delta.constData(), size_t(delta.size())) !=
            (unsigned long long)expectedSize)
        return DeltaApply::Malformed;

    // The prefix is referenced, not copied, so base must stay alive and unchanged until decoding
    // ends. It serves the one frame that follows, which is all this context decodes.
    std::unique_ptr<ZSTD_DCtx, DCtxFree> dctx(ZSTD_createDCtx());
    if (!dctx ||
        ZSTD_isError(ZSTD_DCtx_setParameter(dctx.get(), ZSTD_d_windowLogMax, kDeltaWindowLog)) ||
        ZSTD_isError(ZSTD_DCtx_refPrefix(dctx.get(), base.constData(), size_t(base.size()))))
        return DeltaApply::Malformed;

    qint64 written = 0;
    QByteArray chunk(int(ZSTD_DStreamOutSize()), Qt::Uninitialized);
    ZSTD_inBuffer in{delta.constData(), size_t(delta.size()), 0};
    size_t left = 1; // what the frame still needs; 0 once it is complete and its checksum holds
    while (left != 0) {
        ZSTD_outBuffer out{chunk.data(), size_t(chunk.size()), 0};
        // Used input alone does not mean the frame is short, as the decoder may still hold output
        // for the next pass. A pass that neither takes input nor gives output shows that it cannot
        // finish.
        const size_t inBefore = in.pos;
        left = ZSTD_decompressStream(dctx.get(), &out, &in);
        // A window above 2^27 bytes is a property of the frame itself, hence Malformed; other
        // decoding errors count as Corrupt.
        if (ZSTD_isError(left))
            return ZSTD_getErrorCode(left) == ZSTD_error_frameParameter_windowTooLarge
                       ? DeltaApply::Malformed
                       : DeltaApply::Corrupt;
        written += qint64(out.pos);
        // Checked before the sink is called, so a chunk that would overrun the expected size is
        // dropped whole.
        if (written > expectedSize)
            return DeltaApply::Corrupt;
        if (out.pos > 0 && !sink(chunk.constData(), qint64(out.pos)))
            return DeltaApply::WriteFailed;
        // All input taken and nothing more to give: the frame ends short.
        if (left != 0 && in.pos == in.size && in.pos == inBefore && out.pos == 0)
            return DeltaApply::Corrupt;
    }
    if (written != expectedSize || in.pos != in.size)
        return DeltaApply::Corrupt;
    return DeltaApply::Done;
}

} // namespace

DeltaApply applyProgramDelta(const QString &basePath, const QString &deltaPath,
                             const QString &targetPath, qint64 expectedSize, QByteArray *sha256)
{
    QByteArray base, delta;
    if (expectedSize < 0 || expectedSize > kMaxProgramBytes ||
        !readWhole(basePath, kMaxDeltaBaseBytes, &base) ||
        !readWhole(deltaPath, kMaxProgramBytes, &delta))
        return DeltaApply::Unreadable;
    QFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return DeltaApply::WriteFailed;
    Sha256 hash;
    // Each chunk is hashed as it is written, so the result need not be read back from disk. A
    // short write stops the decoder with WriteFailed.
    DeltaApply result = decodeFrame(base, delta, expectedSize, [&](const char *data, qint64 n) {
        hash.addData(QByteArrayView(data, qsizetype(n)));
        return target.write(data, n) == n;
    });
    // QFile buffers writes, so a full disk may show up at the flush or the close; both are checked
    // before success is reported.
    if (result == DeltaApply::Done && !target.flush())
        result = DeltaApply::WriteFailed;
    target.close();
    if (result == DeltaApply::Done && target.error() != QFileDevice::NoError)
        result = DeltaApply::WriteFailed;
    if (result != DeltaApply::Done) {
        target.remove();
        return result;
    }
    *sha256 = hash.result();
    return DeltaApply::Done;
}

bool applyDeltaInMemory(const QByteArray &base, const QByteArray &delta, qint64 maxSize,
                        QByteArray *out)
{
    // The size comes from the frame itself, so it is held against maxSize before reserve: a frame
    // claiming gigabytes costs no memory.
    const unsigned long long size =
        ZSTD_getFrameContentSize(delta.constData(), size_t(delta.size()));
    if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR ||
        size > (unsigned long long)maxSize)
        return false;
    QByteArray made;
    made.reserve(qsizetype(size));
    // Appending has no failure to report, so the sink returns true throughout. The bytes gather in
    // a local array, and out stays unchanged unless the whole frame decodes.
    if (decodeFrame(base, delta, qint64(size), [&](const char *data, qint64 n) {
            made.append(data, qsizetype(n));
            return true;
        }) != DeltaApply::Done)
        return false;
    *out = made;
    return true;
}
