/*
 * Strips angle-bracketed tags, scanning the untouched input so removals from the copy never shift
 * the search positions.
 */
#include "protocol/MessageChecker.h"

QString MessageChecker::removeTags(const QString &text)
{
    QString result = text;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'<', pos);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'>', open);
        if (close < 0)
            break;
        // QString::remove drops every occurrence of this tag text in the copy, case-sensitively.
        result.remove(QStringView(text).sliced(open, close - open + 1).toString());
        pos = close + 1;
    }
    return result;
}
