#include "protocol/MessageCracker.h"

#include "protocol/ProtocolLog.h"

QString MessageCracker::GetMessageValue(QStringView field, QStringView separator)
{
    const qsizetype at = separator.isEmpty() ? -1 : field.indexOf(separator);
    if (at < 0) {
        qCWarning(lcProtocol).noquote() << "GetMessageValue Exception: the separator does not occur in the field";
        return QString();
    }
    return field.sliced(at + separator.size()).toString();
}
