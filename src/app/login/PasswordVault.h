#pragma once
// Where remembered passwords are kept: the desktop keyring, never a settings file. Every
// call answers later, on the main thread; the answer is dropped when its context object is
// gone. A vault that is unavailable answers "nothing stored" and "not written".
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class PasswordVault {
public:
    using ReadDone = std::function<void(std::optional<QString> secret)>;
    using WriteDone = std::function<void(bool written)>;

    virtual ~PasswordVault() = default;
    virtual void read(const QString &key, QObject *context, ReadDone done) = 0;
    virtual void write(const QString &key, const QString &secret, QObject *context, WriteDone done) = 0;
    virtual void remove(const QString &key) = 0;
};

// The desktop keyring through QtKeychain, under the application's name as service. No
// plain-text fallback: without a keyring nothing is remembered.
class KeychainPasswordVault : public PasswordVault {
public:
    explicit KeychainPasswordVault(QString service);
    void read(const QString &key, QObject *context, ReadDone done) override;
    void write(const QString &key, const QString &secret, QObject *context, WriteDone done) override;
    void remove(const QString &key) override;

private:
    QString service_;
};
