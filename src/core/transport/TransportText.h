#pragma once
// Text helpers of the transport layer.
#include <QString>
#include <cstdint>

// "tcp://host:port", the endpoint of the price stream and the data server.
QString zmqEndpoint(const QString &host, int32_t port);
