#include "BrokerPriceStream.h"

#include "BrokerDataServer.h"
#include "protocol/WireTags.h"

#include <QDebug>
#include <zmq.hpp>

#include <chrono>
#include <thread>

namespace {

int portOf(const std::string &endpoint)
{
    const auto colon = endpoint.rfind(':');
    return colon == std::string::npos ? 0 : std::stoi(endpoint.substr(colon + 1));
}

} // namespace

BrokerPriceStream::BrokerPriceStream()
    : context_(std::make_unique<zmq::context_t>(1))
{
    bind("tcp://127.0.0.1:*");
    // last_endpoint reports the concrete port the wildcard bind obtained.
    port_ = portOf(socket_->get(zmq::sockopt::last_endpoint));
}

void BrokerPriceStream::bind(const std::string &endpoint)
{
    socket_ = std::make_unique<zmq::socket_t>(*context_, zmq::socket_type::xpub);
    // Zero linger lets a reset drop unsent messages instead of blocking the close.
    socket_->set(zmq::sockopt::linger, 0);
    // Pass every subscription and unsubscription up, not only the first and the last.
    socket_->set(zmq::sockopt::xpub_verboser, 1);
    socket_->bind(endpoint);
}

bool BrokerPriceStream::restart()
{
    // The new socket starts with no subscribers, so the old events and counts are cleared with it.
    socket_.reset();
    events_.clear();
    counts_.clear();
    // The old listener closes on the context's I/O thread; the port is free again shortly.
    const std::string address = endpoint().toStdString();
    // Up to 100 tries 20 ms apart, about two seconds; after that socket_ stays null and publish
    // does nothing.
    for (int attempt = 0; attempt < 100; ++attempt) {
        try {
            bind(address);
            return true;
        } catch (const zmq::error_t &) {
            socket_.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return false;
}

void BrokerPriceStream::stop()
{
    socket_.reset();
}

BrokerPriceStream::~BrokerPriceStream() = default;

QString BrokerPriceStream::endpoint() const
{
    return QStringLiteral("tcp://127.0.0.1:%1").arg(port_);
}

void BrokerPriceStream::publish(const QByteArray &text)
{
    if (!socket_)
        return;
    readSubscriptions();
    // Non-blocking send; a message no subscriber has asked for is dropped by the publisher.
    socket_->send(zmq::buffer(text.constData(), size_t(text.size())), zmq::send_flags::dontwait);
}

void BrokerPriceStream::publishParts(const QList<QByteArray> &parts)
{
    if (!socket_)
        return;
    readSubscriptions();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Every part but the last carries sndmore, so subscribers receive the parts as one
        // multipart message.
        const bool last = i + 1 == parts.size();
        socket_->send(zmq::buffer(parts[i].constData(), size_t(parts[i].size())),
                      last ? zmq::send_flags::dontwait : zmq::send_flags::sndmore | zmq::send_flags::dontwait);
    }
}

QList<BrokerPriceStream::SubscriptionEvent> BrokerPriceStream::subscriptionEvents()
{
    readSubscriptions();
    return events_;
}

int BrokerPriceStream::subscriptionCount(const QByteArray &topic)
{
    readSubscriptions();
    return counts_.value(topic);
}

void BrokerPriceStream::readSubscriptions()
{
    zmq::message_t message;
    // recv yields nothing once the queue is empty, which ends the loop; empty messages are
    // skipped.
    while (socket_ && socket_->recv(message, zmq::recv_flags::dontwait)) {
        if (message.size() == 0)
            continue;
        const auto *bytes = message.data<char>();
        // First byte 1 is a subscribe and 0 an unsubscribe, the rest is the topic; other leading
        // bytes are ignored.
        const bool subscribe = bytes[0] == 1;
        if (!subscribe && bytes[0] != 0)
            continue;
        const QByteArray topic(bytes + 1, qsizetype(message.size() - 1));
        events_.append({subscribe, topic});
        // With xpub_verboser each repeated subscribe is counted, so two subscribers to one topic
        // give 2.
        counts_[topic] += subscribe ? 1 : -1;
    }
}

QString BrokerPriceStream::priceText(const QString &code, const QString &time, const QString &base,
                                     const QStringList &offsets, int decimals)
{
    QStringList fields{code, time, base};
    fields += offsets;
    fields << QString::number(decimals);
    // An empty offset leaves two separators side by side, which is how a price is left out.
    return fields.join(QChar(0x04));
}

QString BrokerPriceStream::depthText(const QString &code, const QStringList &bids, const QStringList &offers)
{
    return QStringLiteral("MD_%1;%2;%3").arg(code, bids.join(QLatin1Char('|')), offers.join(QLatin1Char('|')));
}

QString BrokerPriceStream::fiveLevelDepthText(const QString &code, double bid, double ask, double step,
                                              int decimals, int turn)
{
    QStringList bids, offers;
    for (int level = 0; level < 5; ++level) {
        // Level 0 at turn 0 gives 10; level 2 at turn 1 gives 30 + (7 + 6) % 9 = 34 bids, and the
        // offer adds (1 + 2) % 5 = 3 for 37.
        const int quantity = (level + 1) * 10 + (turn * 7 + level * 3) % 9;
        bids.append(QStringLiteral("%1,%2").arg(QString::number(bid - level * step, 'f', decimals)).arg(quantity));
        offers.append(QStringLiteral("%1,%2")
                          .arg(QString::number(ask + level * step, 'f', decimals))
                          .arg(quantity + (turn + level) % 5));
    }
    return depthText(code, bids, offers);
}

QString BrokerPriceStream::instrumentStatusText(const QString &code, int settingId)
{
    const QByteArray frame =
        BrokerDataServer::makeFrame({{WireTag::MessageType, QStringLiteral("1049")},
                                     {WireTag::ItemCode, code},
                                     {WireTag::TradeSessionSettingId, QString::number(settingId)}});
    // The frame's bytes are read as UTF-8 and follow the "IS;" prefix.
    return QStringLiteral("IS;") + QString::fromUtf8(frame);
}
