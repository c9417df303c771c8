#pragma once
// Collects the log lines written while it lives (diagnostic lines are part of what the
// protocol code promises: one line per build, secrets masked). Lines may come from the
// channels' I/O threads too, so the store is locked.
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture {
public:
    LogCapture()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
        previous_ = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    QStringList captured() const
    {
        QMutexLocker lock(&mutex());
        return lines();
    }
    QString all() const { return captured().join(u'\n'); }

private:
    static QStringList &lines()
    {
        static QStringList store;
        return store;
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker lock(&mutex());
        lines() << message;
    }
    QtMessageHandler previous_;
};
