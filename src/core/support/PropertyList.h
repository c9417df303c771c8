#pragma once
// The property lists: JSON objects built in at ":/config/<name>.json". A file of the same name
// in the user's config folder (QStandardPaths::AppConfigLocation) replaces the built-in one
// whole, so a deployment sets its own servers and keys without a rebuild.
#include <QJsonObject>
#include <QString>

class PropertyList {
public:
    // Read afresh on every call; an empty object when neither file holds a JSON object.
    static QJsonObject load(const QString &name);
    static QString builtInPath(const QString &name);
    // The override file's path, or an empty text when there is none.
    static QString overridePath(const QString &name);
};
