#pragma once
// An AppDelegate that records what the session engine asked the application to do, installed
// for one test's life.
#include "session/AppDelegate.h"

#include <QStringList>
#include <QVariantMap>
#include <vector>

class RecordingAppDelegate : public AppDelegate {
public:
    RecordingAppDelegate() { AppDelegate::install(this); }
    ~RecordingAppDelegate() override { AppDelegate::install(nullptr); }

    void LogininAnotherLocation(const QString &address) override { elsewhere << address; }
    void showLoginMessages(const QVariantMap &message) override { loginMessages.push_back(message); }
    void ConnectionFailureNotification() override { ++connectionFailures; }
    void terminate() override { ++terminations; }

    QStringList elsewhere;
    std::vector<QVariantMap> loginMessages;
    int connectionFailures = 0;
    int terminations = 0;
};
