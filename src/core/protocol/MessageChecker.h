#pragma once
// Removal of markup from a text (chart data arrives with markup around its values).
#include <QString>

class MessageChecker {
public:
    // Every "<...>" found scanning from the start names a tag, and each of its occurrences is
    // removed from the whole text; a "<" without a later ">" removes nothing.
    static QString removeTags(const QString &text);
};
