#include "support/PropertyList.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>
#include <optional>

namespace {

std::optional<QJsonObject> readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // Values may be secret: name the file and the fault, never the content.
        qWarning().noquote() << "property list" << path << "is not a JSON object:" << error.errorString();
        return std::nullopt;
    }
    return doc.object();
}

} // namespace

QString PropertyList::builtInPath(const QString &name)
{
    return QStringLiteral(":/config/%1.json").arg(name);
}

QString PropertyList::overridePath(const QString &name)
{
    return QStandardPaths::locate(QStandardPaths::AppConfigLocation, name + QStringLiteral(".json"));
}

QJsonObject PropertyList::load(const QString &name)
{
    // A broken override is reported and skipped, so the built-in settings still work.
    const QString local = overridePath(name);
    if (!local.isEmpty()) {
        if (const auto object = readObject(local))
            return *object;
    }
    return readObject(builtInPath(name)).value_or(QJsonObject());
}
