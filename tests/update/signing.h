#pragma once

#include <QByteArray>
#include <QString>

typedef struct evp_pkey_st EVP_PKEY;

// A fresh Ed25519 key pair for signing test updates, as a publisher would with openssl.
class TestSigningKey
{
public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey &) = delete;
    TestSigningKey &operator=(const TestSigningKey &) = delete;

    // The public key in base64: the bare 32 bytes, or the SubjectPublicKeyInfo of
    // "openssl pkey -pubout".
    QString publicKeyBase64(bool asSubjectPublicKeyInfo = false) const;
    // The raw 64-byte signature of the data.
    QByteArray sign(const QByteArray &data) const;

private:
    EVP_PKEY *mKey = nullptr;
};
