#pragma once
// The loopback broker's price stream: a publisher bound to a free port on 127.0.0.1. It is an
// XPUB socket so that tests can also see the subscriptions the terminal sends (each subscribe
// and unsubscribe as it arrives, repeated ones included). All calls on the thread that made it.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace zmq { class context_t; class socket_t; }

class BrokerPriceStream {
public:
    struct SubscriptionEvent {
        bool subscribe;
        QByteArray topic;
    };

    BrokerPriceStream();
    ~BrokerPriceStream();

    int port() const { return port_; }
    QString endpoint() const;

    // Closes the publisher and binds a new one on the same port, as a restarted price server
    // would: subscribers reconnect by themselves and must subscribe again. The counts start over.
    bool restart();
    // Closes the publisher, as a price server that went down would; restart() binds it again.
    // Nothing is published while it is closed.
    void stop();

    void publish(const QByteArray &text);
    void publish(const QString &text) { publish(text.toUtf8()); }
    // One message of several parts, in order.
    void publishParts(const QList<QByteArray> &parts);

    // A price text: code, time ("yyyyMMddHHmmss"), base price, then the offsets of last, bid,
    // ask, high, low, open and previous close in units of the last decimal place (an empty
    // text leaves that price out), then the decimal count; fields joined by 0x04.
    static QString priceText(const QString &code, const QString &time, const QString &base,
                             const QStringList &offsets, int decimals);
    // "MD_" code ";" bid levels ";" offer levels, levels ("price,quantity") joined by "|".
    static QString depthText(const QString &code, const QStringList &bids, const QStringList &offers);
    // Five levels a side around the quote: bids from the bid down and offers from the ask up,
    // one price step apart, with quantities that grow away from the quote and vary with `turn`.
    static QString fiveLevelDepthText(const QString &code, double bid, double ask, double step, int decimals,
                                      int turn = 0);
    // "IS;" and an instrument-status frame (message 1049) naming the session setting in force.
    static QString instrumentStatusText(const QString &code, int settingId);

    // Subscriptions as the publisher has received them, oldest first.
    QList<SubscriptionEvent> subscriptionEvents();
    // Subscribes minus unsubscribes seen for the topic, over all subscribers.
    int subscriptionCount(const QByteArray &topic);

private:
    void bind(const std::string &endpoint);
    void readSubscriptions();

    std::unique_ptr<zmq::context_t> context_;
    std::unique_ptr<zmq::socket_t> socket_;
    int port_ = 0;
    QList<SubscriptionEvent> events_;
    QHash<QByteArray, int> counts_;
};
