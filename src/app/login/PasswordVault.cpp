/*
 * Implements PasswordVault on QtKeychain jobs, one job per call, each created under the service
 * name given at construction. read and write report their result through the job's finished
 * signal, with the caller's context object as the receiver, and a QPointer checks that the context
 * still exists before the callback runs. remove starts its job and reports nothing back.
 */
#include "login/PasswordVault.h"

#include <QDebug>
#include <QPointer>
#include <qt6keychain/keychain.h>

KeychainPasswordVault::KeychainPasswordVault(QString service) : service_(std::move(service)) {}

void KeychainPasswordVault::read(const QString &key, QObject *context, ReadDone done)
{
    auto *job = new QKeychain::ReadPasswordJob(service_);
    // With the fallback off, a missing keyring makes the job fail instead of writing the secret to
    // a plain file.
    job->setInsecureFallback(false);
    // An auto-delete job deletes itself after it emits finished, so no caller has to own it.
    job->setAutoDelete(true);
    job->setKey(key);
    QPointer<QObject> guard(context);
    QObject::connect(job, &QKeychain::Job::finished, context, [guard, done](QKeychain::Job *finished) {
        if (!guard)
            return;
        auto *reader = static_cast<QKeychain::ReadPasswordJob *>(finished);
        if (reader->error() != QKeychain::NoError) {
            // A missing entry is the normal case when nothing has been remembered yet, so only the
            // other errors are logged. Every error still answers nullopt.
            if (reader->error() != QKeychain::EntryNotFound)
                qInfo().noquote() << "keyring not readable:" << reader->errorString();
            done(std::nullopt);
            return;
        }
        done(reader->textData());
    });
    job->start();
}

void KeychainPasswordVault::write(const QString &key, const QString &secret, QObject *context, WriteDone done)
{
    auto *job = new QKeychain::WritePasswordJob(service_);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(key);
    job->setTextData(secret);
    QPointer<QObject> guard(context);
    QObject::connect(job, &QKeychain::Job::finished, context, [guard, done](QKeychain::Job *finished) {
        const bool written = finished->error() == QKeychain::NoError;
        if (!written)
            qInfo().noquote() << "password not remembered, keyring unavailable:" << finished->errorString();
        // The failure is logged even when no callback is given or the context is gone.
        if (guard && done)
            done(written);
    });
    job->start();
}

void KeychainPasswordVault::remove(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(service_);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(key);
    job->start();
}
