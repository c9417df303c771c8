#include "model/ChatRecords.h"

#include <QStringList>

bool ChatUser::isOnlineStatus(const QString &status)
{
    // Capitalised word by word: "online" and "ONLINE" read "Online", "Online now" reads
    // "Online Now".
    QString capitalized = status.toLower();
    bool wordStart = true;
    for (QChar &ch : capitalized) {
        if (ch.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            ch = ch.toUpper();
            wordStart = false;
        }
    }
    return capitalized == QLatin1String("Online");
}

void ChatUser::setStatus(const QString &status)
{
    Status = status;
    IsUserOnline = isOnlineStatus(status);
}
