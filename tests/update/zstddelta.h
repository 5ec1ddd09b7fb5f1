#pragma once

#include <QByteArray>

#include <gtest/gtest.h>
#include <zstd.h>

// A delta as libzstd's compressor makes it with the old file as prefix (what the publisher's
// zstd --patch-from does, with the tool's checksum).
inline QByteArray libDelta(const QByteArray &from, const QByteArray &to)
{
    ZSTD_CCtx *c = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, 19);
    ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_refPrefix(c, from.constData(), size_t(from.size()));
    QByteArray out(int(ZSTD_compressBound(size_t(to.size()))), Qt::Uninitialized);
    const size_t n = ZSTD_compress2(c, out.data(), size_t(out.size()), to.constData(),
                                    size_t(to.size()));
    ZSTD_freeCCtx(c);
    EXPECT_FALSE(ZSTD_isError(n));
    out.resize(qsizetype(n));
    return out;
}
