/*
 * Checks whether a data-server payload is empty or an error, and splits it into records. Empty
 * pieces are skipped, so doubled or trailing separators give no record.
 */
#include "dataserver/DelimitedAnswer.h"

#include "protocol/WireRow.h"
#include "support/MessageConstants.h"

bool DelimitedAnswer::isEmptyOrError(const QString &payload)
{
    // The null test comes first because a null text is also empty.
    if (payload.isNull())
        return false;
    return payload.isEmpty() || payload.compare(u"ERROR", Qt::CaseInsensitive) == 0;
}

QList<QStringView> DelimitedAnswer::records(QStringView payload)
{
    QList<QStringView> out;
    WirePieces pieces(payload, QChar(MessageInnerTagSeperatorthr));
    QStringView piece;
    while (pieces.next(piece))
        if (!piece.isEmpty())
            out.append(piece);
    return out;
}
