#pragma once
// The routing of inbound messages by type. Each route names the diagnostic line the dispatcher
// writes for the type (none: null) and the handler it calls; adding a message type is one line
// in the table of BusinessBase_dispatch.cpp.
#include "protocol/MessageTypes.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class BusinessBase;
class MessageBase;

// One inbound message while it is handled.
struct InboundMessage {
    const QStringList &fields; // "tag=value" texts in message order (the length removed)
    WireMessage type;
    MessageBase &message;      // a fresh builder holding the message's tag table

    // The value of the tag (the later one when it occurs twice); a null text when absent.
    QString value(int64_t tag) const;
};

struct InboundRoute {
    WireMessage type;
    const char *logLine;                                    // null: the handler logs itself
    void (*handler)(BusinessBase &, const InboundMessage &); // null: nothing beyond the log line
};

// The route of a type; null for a type without a route.
const InboundRoute *findInboundRoute(WireMessage type);
