#include "update/sha256.h"

#include <openssl/evp.h>

struct Sha256::Context
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : mContext(std::make_unique<Context>())
{
    reset();
}

Sha256::~Sha256() = default;

void Sha256::reset()
{
    if (mContext->ctx)
        EVP_DigestInit_ex(mContext->ctx, EVP_sha256(), nullptr);
}

void Sha256::addData(QByteArrayView data)
{
    if (mContext->ctx && !data.isEmpty())
        EVP_DigestUpdate(mContext->ctx, data.data(), size_t(data.size()));
}

QByteArray Sha256::result() const
{
    // Finishing a copy leaves the running context as it was.
    EVP_MD_CTX *copy = EVP_MD_CTX_new();
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    const bool ok = copy && mContext->ctx && EVP_MD_CTX_copy_ex(copy, mContext->ctx) == 1 &&
                    EVP_DigestFinal_ex(copy, reinterpret_cast<unsigned char *>(digest.data()),
                                       &length) == 1;
    EVP_MD_CTX_free(copy);
    // An empty result never matches a release statement's hash, so a failure installs nothing.
    return ok ? digest.left(int(length)) : QByteArray();
}
