/*
 * Encrypts and decrypts envelope bytes with AES-256-CBC through OpenSSL, and computes the SHA-512
 * digest and the PBKDF2 derivations the keys come from. transformData checks the algorithm and
 * operation, then passes the work to runAes. runAes uses the calling thread's ThreadCipher context
 * for that password and direction. A context is rebuilt only when the thread's password or the key
 * generation changes, taking key and IV from KeyCache, which derives them once per password and
 * keeps up to eight under a mutex. clearKeyCache empties that cache and raises keyGeneration.
 */
#include "protocol/Crypto.h"

#include <QList>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace {

constexpr int AesKeySize = 32;
constexpr int AesIvSize = 16;
constexpr int AesBlockSize = 16;
constexpr int DerivationIterations = 1000;
constexpr qsizetype KeyCacheSize = 8;

// The password bytes the server uses: the UTF-8 bytes cut to the UTF-16 length.
QByteArray passwordBytes(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // For ASCII nothing is cut; for "aé" (2 UTF-16 units, 3 UTF-8 bytes) the result is "a" plus
    // the first byte of "é".
    bytes.truncate(text.size());
    return bytes;
}

// The password is kept beside its key and IV so the cache lookup and ThreadCipher::samePassword
// can tell whose derivation it is.
struct DerivedKey {
    QString password;
    QByteArray key;
    QByteArray iv;
};

class KeyCache {
public:
    // The lock is dropped while deriving so other threads are not held through the PBKDF2 rounds;
    // two threads missing the same password may both derive and both append, leaving duplicate
    // entries with identical bytes.
    DerivedKey aesKeyFor(const QString &password)
    {
        {
            std::lock_guard lock(mutex_);
            for (const DerivedKey &entry : entries_)
                if (entry.password == password)
                    return entry;
        }
        // Key and IV share this salt, whose length is the password's UTF-16 length plus one: a
        // 5-unit password gets 6 salt bytes.
        const QByteArray salt = Crypto::generateSalt(static_cast<int>(password.size()) + 1);
        DerivedKey derived{password,
                           Crypto::keyBySaltingPassword(password, salt, AesKeySize, DerivationIterations),
                           Crypto::keyBySaltingPassword(password, salt, AesIvSize, DerivationIterations)};
        std::lock_guard lock(mutex_);
        // Oldest-inserted goes first: a hit does not move its entry, so a ninth password evicts
        // the first one derived.
        if (entries_.size() >= KeyCacheSize)
            entries_.removeFirst();
        entries_.append(derived);
        return derived;
    }

    void clear()
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    std::mutex mutex_;
    QList<DerivedKey> entries_;
};

KeyCache &keyCache()
{
    static KeyCache cache;
    return cache;
}

// Raised by clearKeyCache: every thread's contexts made before it are set up again.
std::atomic<uint64_t> keyGeneration{0};

// The cipher is looked up once: an implicit lookup on every message costs more than the
// encryption of a typical frame.
const EVP_CIPHER *aes256Cbc()
{
    // Fetched once per process and kept for its life; if the fetch fails, the built-in cipher
    // object is used instead.
    static EVP_CIPHER *const fetched = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    return fetched ? fetched : EVP_aes_256_cbc();
}

// The cipher contexts of the last password a thread used, one per direction, their key schedules
// already expanded. A message then only resets the IV: expanding the key costs more than
// encrypting a typical frame. Each thread has its own, so no lock is taken per message.
class ThreadCipher {
public:
    ThreadCipher() = default;
    ThreadCipher(const ThreadCipher &) = delete;
    ThreadCipher &operator=(const ThreadCipher &) = delete;
    ~ThreadCipher() { release(); }

    // The context of the direction, keyed and with the IV reset; null when the cipher fails.
    EVP_CIPHER_CTX *contextFor(const QString &password, bool encrypt)
    {
        // Acquire pairs with the increment in clearKeyCache, so a thread that sees the new
        // generation also sees the emptied cache.
        const uint64_t generation = keyGeneration.load(std::memory_order_acquire);
        // Both directions' contexts are freed on any change, since each holds the old expanded
        // key.
        if (!ready_ || generation != generation_ || !samePassword(password)) {
            release();
            key_ = keyCache().aesKeyFor(password);
            generation_ = generation;
            ready_ = true;
        }
        EVP_CIPHER_CTX *&ctx = encrypt ? encrypt_ : decrypt_;
        const auto *iv = reinterpret_cast<const unsigned char *>(key_.iv.constData());
        // Null cipher and key keep the expanded schedule; only the IV and direction are set again,
        // which restarts CBC chaining for this message.
        if (ctx)
            return EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, iv, encrypt ? 1 : 0) == 1 ? ctx : nullptr;
        ctx = EVP_CIPHER_CTX_new();
        if (!ctx)
            return nullptr;
        if (EVP_CipherInit_ex(ctx, aes256Cbc(), nullptr, reinterpret_cast<const unsigned char *>(key_.key.constData()),
                              iv, encrypt ? 1 : 0)
            != 1) {
            EVP_CIPHER_CTX_free(ctx);
            ctx = nullptr;
        }
        return ctx;
    }

private:
    bool samePassword(const QString &password) const
    {
        // Compares raw UTF-16 units; two empty strings match without calling memcmp.
        const QString &held = key_.password;
        return held.size() == password.size() &&
               (held.isEmpty() ||
                std::memcmp(held.constData(), password.constData(), size_t(held.size()) * sizeof(QChar)) == 0);
    }

    void release()
    {
        EVP_CIPHER_CTX_free(encrypt_); // clears the expanded key
        EVP_CIPHER_CTX_free(decrypt_);
        encrypt_ = decrypt_ = nullptr;
        key_ = DerivedKey();
        ready_ = false;
    }

    DerivedKey key_;
    EVP_CIPHER_CTX *encrypt_ = nullptr;
    EVP_CIPHER_CTX *decrypt_ = nullptr;
    uint64_t generation_ = 0;
    bool ready_ = false;
};

std::optional<QByteArray> runAes(QByteArrayView data, bool encrypt, const QString &password)
{
    // The output buffer is one block larger than the input and OpenSSL takes int lengths, so input
    // whose sum would overflow int is refused.
    if (data.size() > std::numeric_limits<int>::max() - AesBlockSize)
        return std::nullopt;
    // One per thread, destroyed when the thread ends, which frees that thread's contexts.
    thread_local ThreadCipher cipher;
    EVP_CIPHER_CTX *const ctx = cipher.contextFor(password, encrypt);
    if (!ctx)
        return std::nullopt;
    // Padding adds at most one block: 30 bytes encrypt to 32, and 32 bytes to 48.
    QByteArray out(data.size() + AesBlockSize, Qt::Uninitialized);
    auto *outPtr = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx, outPtr, &written, reinterpret_cast<const unsigned char *>(data.data()),
                         static_cast<int>(data.size()))
        != 1)
        return std::nullopt;
    int finalWritten = 0;
    // On decryption, bad padding fails here.
    if (EVP_CipherFinal_ex(ctx, outPtr + written, &finalWritten) != 1)
        return std::nullopt;
    // Trims the spare room: decrypting 48 bytes leaves at most 47.
    out.truncate(written + finalWritten);
    return out;
}

} // namespace

std::optional<QByteArray> Crypto::transformData(QByteArrayView data, int algorithm, int operation,
                                                const QString &password)
{
    if (algorithm != AES || (operation != Encrypt && operation != Decrypt))
        return std::nullopt;
    return runAes(data, operation == Encrypt, password);
}

QByteArray Crypto::computeSHA512DigestForString(const QString &text)
{
    const QByteArray bytes = passwordBytes(text);
    QByteArray digest(SHA512_DIGEST_LENGTH, Qt::Uninitialized);
    SHA512(reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<size_t>(bytes.size()),
           reinterpret_cast<unsigned char *>(digest.data()));
    return digest;
}

QByteArray Crypto::generateSalt(int n)
{
    // A negative n yields no bytes; for n = 6 the bytes are 6, 37, 68, 99, 130, 161.
    QByteArray salt(qMax(n, 0), Qt::Uninitialized);
    for (int i = 0; i < salt.size(); ++i)
        salt[i] = static_cast<char>((n + 31 * i) & 0xFF);
    return salt;
}

QByteArray Crypto::keyBySaltingPassword(const QString &password, QByteArrayView salt, int keySize,
                                        int numberOfIterations)
{
    const QByteArray bytes = passwordBytes(password);
    QByteArray key(qMax(keySize, 0), '\0');
    PKCS5_PBKDF2_HMAC_SHA1(bytes.constData(), static_cast<int>(bytes.size()),
                           reinterpret_cast<const unsigned char *>(salt.data()), static_cast<int>(salt.size()),
                           numberOfIterations, static_cast<int>(key.size()),
                           reinterpret_cast<unsigned char *>(key.data()));
    return key;
}

void Crypto::clearKeyCache()
{
    keyCache().clear();
    // Contexts are not freed here: each thread releases its own on its next call, and a thread
    // that never calls again keeps them until it ends.
    keyGeneration.fetch_add(1, std::memory_order_acq_rel);
}
