#pragma once
// Writes property-list overrides into the (test-mode) user config folder and removes them
// again when the test ends.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

class ConfigOverride {
public:
    ConfigOverride() = default;
    ConfigOverride(const ConfigOverride &) = delete;
    ConfigOverride &operator=(const ConfigOverride &) = delete;
    ~ConfigOverride()
    {
        for (const QString &path : written_)
            QFile::remove(path);
    }

    void write(const QString &name, const QByteArray &content)
    {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QDir().mkpath(dir);
        const QString path = dir + "/" + name + ".json";
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
        written_ << path;
    }

private:
    QStringList written_;
};
