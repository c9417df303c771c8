#pragma once
// Records the notifications posted on the default centre under the given names, in order.
#include "support/NotificationCenter.h"

#include <QObject>
#include <QStringList>
#include <vector>

class NotificationRecorder {
public:
    explicit NotificationRecorder(const QStringList &names)
    {
        for (const QString &name : names)
            NotificationCenter::defaultCenter().addObserver(&owner_, name, [this](const Notification &n) {
                posted.push_back(n);
                this->names << n.name;
            });
    }

    int count(const QString &name) const { return int(names.count(name)); }

    std::vector<Notification> posted;
    QStringList names;

private:
    QObject owner_; // observers go when the recorder goes
};
