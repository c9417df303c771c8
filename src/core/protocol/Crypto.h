#pragma once
// The symmetric cipher of the message envelope: AES-256-CBC with PKCS#7 padding under a key and
// IV derived from a text password by PBKDF2-HMAC-SHA1 (1000 iterations) over a salt that
// depends only on the password's length, so that the server derives the same key. Also the
// SHA-512 digest from which the session key is made.
//
// Deriving key and IV costs two thousand HMAC rounds, so the derivations of the few passwords
// in use (the per-build key, the session key) are cached; the bytes produced are unchanged.
// Keys, IVs and passwords are never logged.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class Crypto {
public:
    enum Algorithm { AES = 0 };           // the envelope's cipher; no other is supported
    enum Operation { Encrypt = 0, Decrypt = 1 };

    // The transformed bytes; nothing for an unsupported algorithm or operation, or on a cipher
    // error (such as bad padding on decryption).
    static std::optional<QByteArray> transformData(QByteArrayView data, int algorithm, int operation,
                                                   const QString &password);

    // SHA-512 of the text's UTF-8 bytes, of which the first n are used, n being the text's
    // length in UTF-16 units (all of them for ASCII text).
    static QByteArray computeSHA512DigestForString(const QString &text);

    // n salt bytes, byte i being (n + 31 * i) mod 256.
    static QByteArray generateSalt(int n);

    // PBKDF2-HMAC-SHA1 over the password's UTF-8 bytes, truncated as for the digest.
    static QByteArray keyBySaltingPassword(const QString &password, QByteArrayView salt, int keySize,
                                           int numberOfIterations);

    // Forgets every cached derivation (tests; a long-lived process after logout).
    static void clearKeyCache();
};
