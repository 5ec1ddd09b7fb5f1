/*
 * Makes an Ed25519 key pair through OpenSSL, hands out its public half as base64 and signs byte
 * strings with the private half; the pair lives as long as the object.
 */
#include "tests/update/signing.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

TestSigningKey::TestSigningKey() : mKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}

TestSigningKey::~TestSigningKey()
{
    EVP_PKEY_free(mKey);
}

QString TestSigningKey::publicKeyBase64(bool asSubjectPublicKeyInfo) const
{
    QByteArray bytes;
    if (asSubjectPublicKeyInfo) {
        unsigned char *der = nullptr;
        // Given a null pointer, i2d_PUBKEY allocates the buffer itself, so it goes back through
        // OPENSSL_free.
        const int n = i2d_PUBKEY(mKey, &der);
        if (n > 0)
            bytes = QByteArray(reinterpret_cast<const char *>(der), n);
        OPENSSL_free(der);
    } else {
        size_t n = 32;
        bytes.resize(32);
        EVP_PKEY_get_raw_public_key(mKey, reinterpret_cast<unsigned char *>(bytes.data()), &n);
    }
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray TestSigningKey::sign(const QByteArray &data) const
{
    QByteArray signature(64, '\0');
    size_t n = 64;
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // Ed25519 takes no separate digest and signs only in one call, never in pieces. A failure
    // gives an empty array.
    if (EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, mKey) != 1 ||
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(signature.data()), &n,
                       reinterpret_cast<const unsigned char *>(data.constData()),
                       size_t(data.size())) != 1)
        signature.clear();
    EVP_MD_CTX_free(ctx);
    return signature;
}
