#pragma once
// Texts of the windows in the language the user selected.
#include "support/Formatter.h"
#include "support/LanguageString.h"

#include <QString>
#include <QVariant>
#include <cstddef>

inline QString appText(const QString &key)
{
    return LanguageString::stringForKey(key);
}

// A text with its "{0}".. placeholders filled with the arguments.
inline QString appText(const QString &key, const QStringList &arguments)
{
    return Formatter::fillPlaceholders(appText(key), arguments);
}

// A text for a menu item, a tool button or a tab, where a single "&" would mark a shortcut
// letter instead of showing: "Deposits & Withdrawals" stays as written.
inline QString menuText(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// A control tagged with a number takes the text of that number padded to four digits.
inline QString appTextForTag(qint64 tag)
{
    return appText(LanguageString::setLanguageKey(QString::number(tag)));
}

// The horizontal header of a table whose columns are named by text ids: the column's text in
// the selected language to show, and the id itself under Qt::UserRole.
template <std::size_t N>
QVariant textIdHeader(const char *const (&ids)[N], int section, Qt::Orientation orientation, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(N))
        return {};
    const QString identifier = QString::fromLatin1(ids[section]);
    if (role == Qt::DisplayRole)
        return appText(LanguageString::setLanguageKey(identifier));
    if (role == Qt::UserRole)
        return identifier;
    return {};
}
