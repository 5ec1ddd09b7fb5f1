#pragma once

// Program deltas: beside a release the publisher may offer, for a few earlier programs, a zstd
// frame made with `zstd --patch-from=OLD` that turns the earlier program into the new one. A
// signed delta list names them by the SHA-256 of the program each applies to; a trainer whose own
// program is one of them fetches the delta instead of the whole program and applies it with its
// own program as the frame's prefix. The result is checked against the release statement exactly
// as a full download is; whatever goes wrong, the whole program is fetched instead.
//
// The delta list is a statement of its own (<program>.deltas, + .sig) rather than lines of the
// release statement: a trainer of an earlier release refuses a release statement with any line it
// does not know, so it would refuse the whole update.

#include "update/releasestatement.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The largest window a delta's frame may ask for: 2^27 bytes, the publisher's `--long=27`. The
// decoder's buffer is no larger than the program the frame makes, which the statement bounds.
constexpr int kDeltaWindowLog = 27;
// The largest earlier program a delta is applied to (within the window, with the new program).
constexpr qint64 kMaxDeltaBaseBytes = 64LL * 1024 * 1024;
// The most deltas a list may name: one for each of the last few releases.
constexpr int kMaxDeltas = 16;

struct ProgramDeltaEntry
{
    QByteArray fromSha256; // the earlier program it applies to (32 bytes)
    qint64 size = 0;       // the delta file's size
    QByteArray sha256;     // the delta file's SHA-256 (32 bytes)
};

// The signed delta list: "product=", "platform=", "version=", "sha256=" (of the new program,
// binding the list to one release statement) and a "delta=<from sha256> <size> <sha256>" line
// per delta; each delta of a different earlier program, at most kMaxDeltas of them.
struct DeltaStatement
{
    QString product;
    QString platform;
    QString version;
    QByteArray sha256;
    QList<ProgramDeltaEntry> deltas;

    static bool parse(const QByteArray &text, DeltaStatement *out);
};

// The delta for the program whose SHA-256 is ownSha256, from a delta list that verifies with the
// public key and belongs to the release (same product, platform, version and program hash). A
// delta is taken only when it is smaller than the release's program. False when there is none.
bool findProgramDelta(const QByteArray &text, const QByteArray &signatureFile,
                      const QString &publicKey, const ReleaseStatement &release,
                      const QByteArray &ownSha256, ProgramDeltaEntry *out);

// Reads a whole file of at most maxBytes; false when it cannot or it is larger.
bool readWhole(const QString &path, qint64 maxBytes, QByteArray *out);

// The SHA-256 of a file of at most maxBytes; empty when it cannot be read or is larger.
QByteArray fileSha256(const QString &path, qint64 maxBytes);

enum class DeltaApply {
    Done,
    Unreadable,  // the earlier program or the delta cannot be read, or is too large
    Malformed,   // not one zstd frame of exactly the expected size within the window
    Corrupt,     // the frame does not decode against the earlier program (or its checksum fails)
    WriteFailed, // the result cannot be written
};

// Applies the delta file to the earlier program into target, writing no more than expectedSize
// bytes; on success sha256 holds the result's SHA-256. Any other outcome leaves no target file.
DeltaApply applyProgramDelta(const QString &basePath, const QString &deltaPath,
                             const QString &targetPath, qint64 expectedSize, QByteArray *sha256);

// Applies a delta to base in memory, as for a small signed file: one zstd frame that states its
// size, at most maxSize bytes, within the window, its checksum holding. False on anything else.
bool applyDeltaInMemory(const QByteArray &base, const QByteArray &delta, qint64 maxSize,
                        QByteArray *out);
