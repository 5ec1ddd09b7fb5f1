#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// A running SHA-256 through OpenSSL, which uses the processor's SHA instructions where it has
// them: the program download hashes every byte it receives, and a hash slower than the network
// would set the pace of the whole download.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void reset();
    void addData(QByteArrayView data);
    // The digest of everything added since the last reset; the running hash goes on unchanged.
    QByteArray result() const;

private:
    struct Context;
    std::unique_ptr<Context> mContext;
};
