#pragma once
// Helpers for the protocol tests: a builder wired to a recording sender, and an envelope opener
// written directly on OpenSSL from the key rule (salt byte i of n is n + 31 i; PBKDF2-HMAC-SHA1,
// 1000 rounds; AES-256-CBC), so that the tests check the bytes a server would see rather than
// our own code against itself.
#include "protocol/FrameCodec.h"
#include "protocol/MessageBase.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <openssl/evp.h>
#include <ostream>
#include <vector>

// Readable test failures: frames printed as text with the separators shown as \xNN.
inline void PrintTo(const QString &text, std::ostream *out)
{
    QString shown;
    for (QChar c : text)
        shown += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0')) : QString(c);
    *out << '"' << shown.toStdString() << '"';
}

namespace testsupport {

inline const QString PerBuildKey = QStringLiteral("per-build-key-of-the-tests");
inline const QString SessionKey = QStringLiteral("c2Vzc2lvbi1rZXktb2YtdGhlLXRlc3Rz");

struct RecordingBuilder {
    MessageBase builder;
    std::vector<RequestMessage> sent;
    int pings = 0;
    RecordingBuilder()
    {
        builder.setPerBuildKey(PerBuildKey);
        builder.sender = [this](const RequestMessage &request) { sent.push_back(request); };
        builder.pingBuilt = [this] {
            // The ping time must be taken after the hand-over.
            EXPECT_FALSE(sent.empty());
            ++pings;
        };
    }
};

inline QByteArray independentDecrypt(const QByteArray &cipher, const QString &password)
{
    const QByteArray pass = password.toUtf8();
    const int n = static_cast<int>(pass.size()) + 1;
    QByteArray salt(n, '\0');
    for (int i = 0; i < n; ++i)
        salt[i] = static_cast<char>((n + 31 * i) & 0xFF);
    unsigned char key[32], iv[16];
    PKCS5_PBKDF2_HMAC_SHA1(pass.constData(), static_cast<int>(pass.size()),
                           reinterpret_cast<const unsigned char *>(salt.constData()), n, 1000, 32, key);
    PKCS5_PBKDF2_HMAC_SHA1(pass.constData(), static_cast<int>(pass.size()),
                           reinterpret_cast<const unsigned char *>(salt.constData()), n, 1000, 16, iv);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    QByteArray out(cipher.size() + 16, '\0');
    int len = 0, finalLen = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &len,
                      reinterpret_cast<const unsigned char *>(cipher.constData()), static_cast<int>(cipher.size()));
    const bool ok = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + len, &finalLen) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? out.first(len + finalLen) : QByteArray();
}

struct OpenedEnvelope {
    QStringList envelopeFields; // fields of the message 76 frame
    QString inner;              // the inner frame, 0x01 to 0x02
};

// Opens a TCP request as the server would; fails the test when it is not a proper envelope.
inline OpenedEnvelope openAsServer(const RequestMessage &request, const QString &key)
{
    OpenedEnvelope opened;
    const QString &frame = request.message;
    EXPECT_FALSE(request.isZMQ);
    EXPECT_TRUE(frame.startsWith(QChar(0x01)) && frame.endsWith(QChar(0x02)));
    const QString body = frame.mid(1, frame.size() - 2);
    opened.envelopeFields = FrameCodec::splitFrameBody(body);
    const QString bodyAfterLength = body.mid(body.indexOf(QChar(0x03)) + 1);
    EXPECT_EQ(body.left(body.indexOf(QChar(0x03))), QString::number(bodyAfterLength.size()));
    for (const QString &field : opened.envelopeFields)
        if (field.startsWith(u"27="))
            opened.inner = QString::fromUtf8(independentDecrypt(QByteArray::fromBase64(field.mid(3).toLatin1()), key));
    return opened;
}

inline QString sep()
{
    return QString(QChar(0x03));
}

// A frame from its fields: each "tag=value" followed by 0x03, framed with the length.
inline QString frameOf(const QStringList &fields)
{
    QString body;
    for (const QString &field : fields)
        body += field + sep();
    return FrameCodec::frame(body);
}

} // namespace testsupport
