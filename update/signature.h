#pragma once

// Ed25519 signatures of program updates: the publisher signs each executable; the trainer
// installs nothing whose signature does not verify with the configured public key.

#include <QByteArray>
#include <QString>

// The 32 bytes of an Ed25519 public key given in base64: the bare key, or the
// SubjectPublicKeyInfo that "openssl pkey -pubout" prints between its PEM lines. Empty when the
// text is neither.
QByteArray ed25519PublicKey(const QString &base64);

// The 64 bytes of a signature file: the raw signature, or the same in base64 text. Empty when
// the file is neither.
QByteArray ed25519Signature(const QByteArray &file);

// True when the signature is the key holder's signature of the message.
bool verifyEd25519(const QByteArray &message, const QByteArray &signature,
                   const QByteArray &publicKey);
