#include "ProtocolTestSupport.h"
#include "protocol/Base64.h"
#include "protocol/Crypto.h"
#include "protocol/Envelope.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(Base64, EncodesStandardPaddedTextAndNothingForEmptyInput)
{
    EXPECT_EQ(Base64::encodeBase64WithData("f"), "Zg==");
    EXPECT_EQ(Base64::encodeBase64WithData("fo"), "Zm8=");
    EXPECT_EQ(Base64::encodeBase64WithData("foo"), "Zm9v");
    EXPECT_EQ(Base64::encodeBase64WithData(QByteArray("\xFB\xFF\x00", 3)), "+/8A");
    EXPECT_EQ(Base64::encodeBase64WithData(QByteArray(100, 'x')).indexOf(u'\n'), -1);
    EXPECT_TRUE(Base64::encodeBase64WithData("").isNull());
    EXPECT_EQ(Base64::encodeBase64WithString("é"), "w6k=");
}

TEST(Base64, DecodesLenientlyButRejectsForeignCharacters)
{
    struct Case {
        const char16_t *text;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {u"Zm9v", QByteArray("foo")},
        {u"Zm 9v\r\n", QByteArray("foo")},        // white space skipped
        {u"Zm8=", QByteArray("fo")},
        {u"Zg==", QByteArray("f")},
        {u"Zm9vYg", QByteArray("foob")},          // unpadded tail
        {u"Z", QByteArray("")},                   // a lone character: empty, not nothing
        {u"", QByteArray("")},
        {u"Zm9v!", std::nullopt},                 // outside the alphabet
        {u"Zm9vé", std::nullopt},                 // not ASCII
        {u"Zm9vY=", std::nullopt},                // "=" after a lone character of a group
        {u"Zm9vY==", std::nullopt},               // the second "=" is the misplaced one
        {u"Z=m9v", std::nullopt},
        {u"Zm=9v", QByteArray("foo")},            // elsewhere "=" is skipped
    };
    for (const auto &c : cases)
        EXPECT_EQ(Base64::decodeBase64WithString(c.text), c.bytes) << QString::fromUtf16(c.text).toStdString();
}

TEST(Crypto, DigestSaltAndDerivationMatchPublishedValues)
{
    EXPECT_EQ(Crypto::computeSHA512DigestForString("abc").toHex(),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    // Text is taken as its UTF-8 bytes cut to its UTF-16 length, as the server does: "é" is
    // one unit, so only the first of its two bytes counts.
    const QByteArray firstByte("\xC3");
    EXPECT_EQ(Crypto::computeSHA512DigestForString("é"), QCryptographicHash::hash(firstByte, QCryptographicHash::Sha512));
    unsigned char expectedKey[20];
    PKCS5_PBKDF2_HMAC_SHA1(firstByte.constData(), 1, reinterpret_cast<const unsigned char *>("salt"), 4, 1, 20,
                           expectedKey);
    EXPECT_EQ(Crypto::keyBySaltingPassword("é", "salt", 20, 1), QByteArray(reinterpret_cast<char *>(expectedKey), 20));
    EXPECT_EQ(Crypto::generateSalt(4).toHex(), "04234261");
    EXPECT_EQ(Crypto::generateSalt(10).at(9), static_cast<char>((10 + 31 * 9) % 256));
    // RFC 6070 PBKDF2-HMAC-SHA1 vectors.
    EXPECT_EQ(Crypto::keyBySaltingPassword("password", "salt", 20, 1).toHex(),
              "0c60c80f961f0e71f3a9b524af6012062fe037a6");
    EXPECT_EQ(Crypto::keyBySaltingPassword("password", "salt", 20, 2).toHex(),
              "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
}

// Made with the openssl command line, not with this code: the loopback broker derives its key
// with the same class, so only fixed bytes show a drift of the rule on both sides.
TEST(Crypto, SaltKeyAndIvOfOnePasswordMatchTheOpensslCommandLine)
{
    // A password of 9 units takes 10 salt bytes.
    // for i in $(seq 0 9); do printf %02x $(( (10 + 31 * i) % 256 )); done
    const QByteArray salt = Crypto::generateSalt(10);
    EXPECT_EQ(salt.toHex(), "0a29486786a5c4e30221");
    // openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt pass:s3cret-pw -kdfopt hexsalt:0a29486786a5c4e30221
    //   -kdfopt iter:1000 PBKDF2 (one command)
    EXPECT_EQ(Crypto::keyBySaltingPassword("s3cret-pw", salt, 32, 1000).toHex(),
              "a8df50e43642b42c33cba4e7280ee55148a0d1633ce7193dc246e5b4848c5702");
    // The same with -keylen 16.
    EXPECT_EQ(Crypto::keyBySaltingPassword("s3cret-pw", salt, 16, 1000).toHex(), "a8df50e43642b42c33cba4e7280ee551");
}

TEST(Crypto, RoundTripsAndPadsToTheNextBlock)
{
    for (int length : {0, 1, 15, 16, 17, 200}) {
        const QByteArray plain(length, 'a');
        const auto cipher = Crypto::transformData(plain, Crypto::AES, Crypto::Encrypt, PerBuildKey);
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(cipher->size(), (length / 16 + 1) * 16);
        EXPECT_EQ(independentDecrypt(*cipher, PerBuildKey), plain);
        EXPECT_EQ(Crypto::transformData(*cipher, Crypto::AES, Crypto::Decrypt, PerBuildKey), plain);
        // Cached and fresh derivations give the same bytes.
        Crypto::clearKeyCache();
        EXPECT_EQ(Crypto::transformData(plain, Crypto::AES, Crypto::Encrypt, PerBuildKey), cipher);
    }
    EXPECT_FALSE(Crypto::transformData("x", 1, Crypto::Encrypt, PerBuildKey).has_value());
    EXPECT_FALSE(Crypto::transformData("x", Crypto::AES, 7, PerBuildKey).has_value());
    EXPECT_FALSE(Crypto::transformData(QByteArray(15, 'x'), Crypto::AES, Crypto::Decrypt, PerBuildKey).has_value());
    // Nothing of a failed or foreign message stays behind for the next one.
    const auto cipher = Crypto::transformData("next", Crypto::AES, Crypto::Encrypt, PerBuildKey);
    ASSERT_TRUE(cipher.has_value());
    EXPECT_FALSE(Crypto::transformData(QByteArray(32, 'x'), Crypto::AES, Crypto::Decrypt, PerBuildKey).has_value());
    EXPECT_FALSE(Crypto::transformData(*cipher, Crypto::AES, Crypto::Decrypt, SessionKey).has_value());
    EXPECT_EQ(Crypto::transformData(*cipher, Crypto::AES, Crypto::Decrypt, PerBuildKey), QByteArray("next"));
    EXPECT_EQ(Crypto::transformData("next", Crypto::AES, Crypto::Encrypt, PerBuildKey), cipher);
}

TEST(Envelope, ServerAndClientOpenWhatTheOtherSeals)
{
    const QString inner = frameOf({"10=18", "23=trader", "504=Ünïcode"});
    const auto sealed = Envelope::seal(inner, SessionKey, false);
    ASSERT_TRUE(sealed.has_value());
    const QStringList fields = FrameCodec::splitFrameBody(sealed->mid(1, sealed->size() - 2));
    ASSERT_EQ(fields.size(), 3);
    const auto opened = Envelope::open(fields[1].mid(3), SessionKey);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(QString::fromUtf8(*opened), inner);
    EXPECT_FALSE(Envelope::open(fields[1].mid(3), PerBuildKey).has_value());
    EXPECT_FALSE(Envelope::open(u"not base64!", SessionKey).has_value());
    EXPECT_FALSE(Envelope::open(u"", SessionKey).has_value());
    EXPECT_FALSE(Envelope::seal(inner, QString(), false).has_value());

    // The server tells the initial envelope by its two extra fields and picks the key by it.
    for (bool initial : {true, false}) {
        const auto request = Envelope::seal(inner, initial ? PerBuildKey : SessionKey, initial);
        ASSERT_TRUE(request.has_value());
        const auto got = Envelope::openClientRequest(FrameCodec::splitFrameBody(request->mid(1, request->size() - 2)),
                                                     PerBuildKey, SessionKey);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->initialRequest, initial);
        EXPECT_EQ(QString::fromUtf8(got->innerFrame), inner);
    }
    EXPECT_FALSE(Envelope::openClientRequest({"10=75", fields[1]}, PerBuildKey, SessionKey).has_value());
    EXPECT_FALSE(Envelope::openClientRequest({"10=76"}, PerBuildKey, SessionKey).has_value());
}

// Key and IV come from the password alone, so a sealed frame is fixed text: its framing, tags,
// cipher and Base64 all show here.
TEST(Envelope, SealsAFixedFrameToFixedText)
{
    const QString inner = frameOf({"10=18", "23=trader", "504=Ünïcode"});
    const auto session = Envelope::seal(inner, SessionKey, false);
    const auto initial = Envelope::seal(inner, PerBuildKey, true);
    ASSERT_TRUE(session && initial);
    EXPECT_EQ(session->toStdString(),
              "\x01" "74\x03" "10=76\x03"
              "27=LdXMmhiAKLf/MbTCMpSGU/VyioFBIJNiriUQnL1WuIlZ4eWQvmerUiCVy8AQK0Vt\x03\x02");
    EXPECT_EQ(initial->toStdString(),
              "\x01" "88\x03" "10=76\x03"
              "27=6hV6syQ6PAthu8bFNfHmEcbeXe5twX7G0W0MmaWsqZeO+Ld9QgZe3lXfRe0Jylsi\x03" "1153=2\x03" "1132=2\x03\x02");
}

} // namespace
