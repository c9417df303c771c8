#pragma once
// Collects the log lines written while it lives (diagnostic lines are part of what the
// protocol code promises: one line per build, secrets masked).
#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        previous_ = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    const QStringList &captured() const { return lines(); }
    QString all() const { return lines().join(u'\n'); }

private:
    static QStringList &lines()
    {
        static QStringList store;
        return store;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; }
    QtMessageHandler previous_;
};
