#pragma once
// An in-memory keyring for the window tests; it answers later, like the real one, and can
// play a machine without a keyring.
#include "login/PasswordVault.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

struct FakeKeyring {
    QHash<QString, QString> entries;
    bool available = true;
};

class FakePasswordVault : public PasswordVault {
public:
    explicit FakePasswordVault(FakeKeyring &keyring) : keyring_(keyring) {}

    void read(const QString &key, QObject *context, ReadDone done) override
    {
        std::optional<QString> secret;
        if (keyring_.available && keyring_.entries.contains(key))
            secret = keyring_.entries.value(key);
        QTimer::singleShot(0, context, [done, secret] { done(secret); });
    }
    void write(const QString &key, const QString &secret, QObject *context, WriteDone done) override
    {
        const bool ok = keyring_.available;
        if (ok)
            keyring_.entries.insert(key, secret);
        QTimer::singleShot(0, context, [done, ok] { if (done) done(ok); });
    }
    void remove(const QString &key) override { keyring_.entries.remove(key); }

private:
    FakeKeyring &keyring_;
};
