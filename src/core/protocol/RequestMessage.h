#pragma once
// One finished request as a builder hands it to the session for sending.
#include <QString>
#include <cstdint>

struct RequestMessage {
    QString message;               // the complete frame (for TCP: the envelope frame)
    bool isZMQ = false;            // true: the data-server request socket; false: the TCP connection
    int64_t framingStrategy = 0;   // kept for the resource download; nothing reads it
    int64_t receivingStrategy = 0; // 1: the answer comes in several parts, read until none follows
    // Data-server requests: the builder's kind and the request's tag 20, handed back with the
    // answer so that it reaches what asked for it.
    int32_t dsrequestType = 0;
    uint64_t requestId = 0;
};
