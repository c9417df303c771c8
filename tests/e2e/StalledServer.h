#pragma once
// A server that stops reading: the broker reads nothing more, and the connection is sent filler
// until the systems' buffers are full and the socket's own holds the given bytes unwritten, so
// that what is sent after stays in the terminal.
#include "BrokerTcpServer.h"
#include "transport/ConnectionBase.h"

#include <QCoreApplication>
#include <QTcpSocket>

namespace tt::test {

// True once the socket holds `unwritten` bytes the system did not take.
inline bool stallServer(BrokerTcpServer &server, ConnectionBase &connection, qint64 unwritten = 512 * 1024)
{
    server.setReading(false);
    const QString filler = BrokerTcpServer::makeFrame({{10, "9999"}, {9999, QString(32 * 1024, u'x')}});
    for (int i = 0; i < 4000 && connection.Socket->bytesToWrite() < unwritten; ++i) {
        connection.sendMessage(filler);
        QCoreApplication::processEvents();
    }
    return connection.Socket->bytesToWrite() >= unwritten;
}

} // namespace tt::test
