/*
 * Turns key and signature texts into raw bytes and verifies Ed25519 signatures through OpenSSL.
 * The two readers return an empty array for input they cannot use, and verifyEd25519 refuses that
 * by its length, so their results can be passed on directly.
 */
#include "update/signature.h"

#include <openssl/evp.h>

#include <memory>

namespace {

constexpr int kKeySize = 32;
constexpr int kSignatureSize = 64;
// DER prefix of an Ed25519 SubjectPublicKeyInfo: SEQUENCE { SEQUENCE { OID 1.3.101.112 },
// BIT STRING (33 bytes) }.
const QByteArray kSpkiPrefix = QByteArray::fromHex("302a300506032b6570032100");

QByteArray decodeBase64(const QByteArray &text)
{
    // Trimming allows for the line break at the end of a text file; a stray character inside the
    // text, a line break included, fails the whole decoding.
    const auto result = QByteArray::fromBase64Encoding(text.trimmed(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    return result ? result.decoded : QByteArray();
}

} // namespace

QByteArray ed25519PublicKey(const QString &base64)
{
    const QByteArray bytes = decodeBase64(base64.toLatin1());
    if (bytes.size() == kKeySize)
        return bytes;
    // The wrapped form is 44 bytes, the 12 of the prefix and the 32 of the key that follow it.
    if (bytes.size() == kSpkiPrefix.size() + kKeySize && bytes.startsWith(kSpkiPrefix))
        return bytes.mid(kSpkiPrefix.size());
    return {};
}

QByteArray ed25519Signature(const QByteArray &file)
{
    // Length tells the forms apart: 64 bytes written in padded base64 take 88 characters, so such
    // a text is not mistaken for a raw signature.
    if (file.size() == kSignatureSize)
        return file;
    const QByteArray bytes = decodeBase64(file);
    return bytes.size() == kSignatureSize ? bytes : QByteArray();
}

bool verifyEd25519(const QByteArray &message, const QByteArray &signature,
                   const QByteArray &publicKey)
{
    if (publicKey.size() != kKeySize || signature.size() != kSignatureSize)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                    size_t(publicKey.size())),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing. EVP calls can report
    // errors with values other than 0, so only 1 counts as success.
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Ed25519 signs the whole message in one pass.
    return EVP_DigestVerify(ctx.get(),
                            reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size())) == 1;
}
