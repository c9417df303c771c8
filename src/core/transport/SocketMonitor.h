#pragma once
// What the ZeroMQ library does with a socket's connection, seen from the thread that owns the
// socket. The library reconnects by itself after most drops but gives up for good after a
// protocol error (a message over ZMQ_MAXMSGSIZE is one), and in neither case does a receive
// tell the reader: the socket just stays silent. The monitor is polled beside the socket and
// says when the connection came up or went down.
//
// Made, polled and destroyed on the thread that owns the socket, before the socket is closed.
#include <cstdint>
#include <vector>
#include <zmq.hpp>

class SocketMonitor {
public:
    enum class Event { Connected, Disconnected };

    SocketMonitor(zmq::context_t &context, zmq::socket_t &socket);
    ~SocketMonitor();
    SocketMonitor(const SocketMonitor &) = delete;
    SocketMonitor &operator=(const SocketMonitor &) = delete;

    // For zmq::poll beside the socket.
    zmq::pollitem_t pollItem();
    // The events that have arrived, in order, without waiting.
    std::vector<Event> takeEvents();

private:
    zmq::socket_t &watched_;
    zmq::socket_t events_;
};
