#pragma once
// The typed requests' road into the builder. Only the request families of this folder
// (*Requests.cpp) include it: everything above them sends through those typed functions.
#include "protocol/MessageBase.h"
#include "protocol/MessageTypes.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

class RequestWriter {
public:
    using Field = MessageBase::Field;
    static constexpr auto Integer = MessageBase::FieldKind::Integer;
    static constexpr auto Number = MessageBase::FieldKind::Number;
    static constexpr auto List = MessageBase::FieldKind::List;

    // Inside the envelope to the trading server; whether the frame went to the envelope.
    static bool toTradingServer(MessageBase &builder, const char *builderName, const char *logLine,
                                bool isInitialRequest, std::initializer_list<Field> fields)
    {
        return builder.sendToTradingServer(builderName, logLine, isInitialRequest, fields);
    }

    // A plain frame to the data server; whether it was sent.
    static bool toDataServer(MessageBase &builder, const char *builderName, const char *logLine,
                             std::optional<DataServerQuery> kind, std::initializer_list<Field> fields,
                             int64_t receivingStrategy = 0)
    {
        return builder.sendToDataServer(builderName, logLine, kind, fields, receivingStrategy);
    }
};
