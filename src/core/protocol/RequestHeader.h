#pragma once
// Who asks and when: the user name, the session's reference id (tag 19) and the time the request
// is built, which most requests carry at their end.
#include <QString>

struct RequestHeader {
    QString userName;
    QString referenceId;
    QString messageTime; // "yyyyMMddHHmmss"
};
