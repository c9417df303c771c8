#pragma once
// Small text helpers shared by the channels of the transport layer.
#include <QByteArray>
#include <QString>
#include <optional>

// The bytes as text, or nothing when they are not valid UTF-8 (such a message is dropped
// rather than shown with replacement characters).
std::optional<QString> strictUtf8(QByteArrayView bytes);

// "tcp://host:port", the endpoint of the price stream and the data server.
QString zmqEndpoint(const QString &host, int32_t port);
