#pragma once
// The news service of the loopback broker: a small HTTP/1.1 server on 127.0.0.1 that answers
// GET requests of a category's feed with an RSS document of its own sample headlines, one
// request per connection. A test can hold a category's answer back for a while (to answer two
// categories out of order), make a category fail with a status, or serve its own body.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class BrokerNewsServer : public QObject {
    Q_OBJECT
public:
    explicit BrokerNewsServer(QObject *parent = nullptr);

    bool start(quint16 port = 0);
    quint16 port() const { return server_.serverPort(); }
    // "127.0.0.1:port", the host the terminal is given.
    QString host() const;

    // The sample feed of a category: three headlines naming the category, each with a link.
    static QByteArray sampleFeed(const QString &category);
    // An RSS 0.91 document, as such feeds are published: a document type that names the format's
    // public DTD, and items with no date, whose titles write letters and signs as references to
    // the entities that DTD declares, and one to an entity nothing declares ("&zzqq;").
    static QByteArray rss091Feed(const QString &category);

    void setDelay(const QString &category, int milliseconds) { delays_.insert(category, milliseconds); }
    void setStatus(const QString &category, int status) { statuses_.insert(category, status); }
    void setBody(const QString &category, const QByteArray &body) { bodies_.insert(category, body); }

    // The request targets (path and query) received so far, in order.
    const QStringList &requests() const { return requests_; }

private:
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QString &target);

    QTcpServer server_;
    QHash<QString, int> delays_;
    QHash<QString, int> statuses_;
    QHash<QString, QByteArray> bodies_;
    QStringList requests_;
};
