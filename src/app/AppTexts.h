#pragma once
// Texts of the windows in the language the user selected.
#include "support/Formatter.h"
#include "support/LanguageString.h"

#include <QString>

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
