#pragma once
// Subscription topics of the price stream. A topic matches as a prefix of a published message.
#include <QString>

inline const QString ZMQInstrumentStatusMessage = QStringLiteral("IS;");
inline const QString ZMQBroadcastMessage = QStringLiteral("*#bm#*:");
// Market depth of one item: "MD_" + code + ";".
inline const QString ZMQMarketDepthMessage = QStringLiteral("MD_");

// Values of the socket options that subscribe and unsubscribe (libzmq's ZMQ_SUBSCRIBE and
// ZMQ_UNSUBSCRIBE), as callers pass them to ConnectionBase::SubscribeandUnsubscribe.
inline constexpr int ZMQSubscribeOption = 6;
inline constexpr int ZMQUnsubscribeOption = 7;
