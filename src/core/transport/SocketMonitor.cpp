#include "transport/SocketMonitor.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {
std::atomic<uint64_t> g_monitorCount{0};
} // namespace

SocketMonitor::SocketMonitor(zmq::context_t &context, zmq::socket_t &socket)
    : watched_(socket)
{
    // Every monitor needs an address of its own in the context.
    const std::string address = "inproc://socket-monitor-" + std::to_string(++g_monitorCount);
    if (zmq_socket_monitor(socket.handle(), address.c_str(), ZMQ_EVENT_HANDSHAKE_SUCCEEDED | ZMQ_EVENT_DISCONNECTED)
        != 0)
        throw zmq::error_t();
    events_ = zmq::socket_t(context, zmq::socket_type::pair);
    events_.set(zmq::sockopt::linger, 0);
    events_.connect(address);
}

SocketMonitor::~SocketMonitor()
{
    // The watched socket may live on: it must not keep sending to an address nobody reads.
    zmq_socket_monitor(watched_.handle(), nullptr, 0);
}

zmq::pollitem_t SocketMonitor::pollItem()
{
    return {events_.handle(), 0, ZMQ_POLLIN, 0};
}

std::vector<SocketMonitor::Event> SocketMonitor::takeEvents()
{
    std::vector<Event> events;
    zmq::message_t head;
    // Each event is two parts: 16 bits of event and 32 of value, then the endpoint.
    while (events_.recv(head, zmq::recv_flags::dontwait)) {
        uint16_t event = 0;
        if (head.size() >= sizeof event)
            std::memcpy(&event, head.data(), sizeof event);
        zmq::message_t rest;
        while (head.more() && events_.recv(rest, zmq::recv_flags::dontwait) && rest.more()) {
        }
        if (event == ZMQ_EVENT_HANDSHAKE_SUCCEEDED)
            events.push_back(Event::Connected);
        else if (event == ZMQ_EVENT_DISCONNECTED)
            events.push_back(Event::Disconnected);
    }
    return events;
}
