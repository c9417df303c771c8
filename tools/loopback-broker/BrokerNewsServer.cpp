/*
 * Serves the news feed over HTTP on the loopback interface. Each accepted connection waits until
 * its request head is complete, records the target, and after the category's delay writes one
 * response and closes. answer takes the status from statuses_ (200 when unset) and forces 404 for
 * any other path or an empty category. For a 200 it takes the body from bodies_ or, failing that,
 * from sampleFeed. The read handler is detached once the head is parsed, so a connection gets at
 * most one answer.
 */
#include "BrokerNewsServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Upper bound on the request head; a connection whose first 16384 bytes hold no blank line is
// dropped.
constexpr qsizetype kMaxRequestBytes = 16 * 1024;

// The request target's path and its category; split by hand, since a path that begins with two
// slashes would read as a host to QUrl.
QString pathOf(const QString &target)
{
    return target.section(u'?', 0, 0);
}

QString categoryOf(const QString &target)
{
    // "/news/Service1.asmx/Rss2_V2?category=fx&x=1" gives "fx"; a target with no query or no
    // category item gives an empty string, which answer turns into 404.
    return QUrlQuery(target.section(u'?', 1)).queryItemValue(QStringLiteral("category"));
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    // Statuses set by setStatus other than these three still go out with their number, only under
    // a generic reason phrase.
    default: return "Status";
    }
}

} // namespace

BrokerNewsServer::BrokerNewsServer(QObject *parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection, since one newConnection signal may stand for several.
        while (QTcpSocket *socket = server_.nextPendingConnection())
            serve(socket);
    });
}

bool BrokerNewsServer::start(quint16 port)
{
    // Port 0 lets the system pick a free port, which port() then reads back.
    return server_.listen(QHostAddress::LocalHost, port);
}

QString BrokerNewsServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QByteArray BrokerNewsServer::sampleFeed(const QString &category)
{
    QByteArray items;
    for (int n = 1; n <= 3; ++n) {
        items += QStringLiteral("<item><title>%1 headline %2</title>"
                                "<link>http://news.loopback.invalid/%1/%2</link>"
                                "<description>The %2. story of %1.</description>"
                                "<pubDate>Tue, 15 Dec 2026 0%2:30:00 GMT</pubDate></item>")
                     .arg(category)
                     .arg(n)
                     .toUtf8();
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>" + category.toUtf8()
        + "</title>" + items + "</channel></rss>";
}

QByteArray BrokerNewsServer::rss091Feed(const QString &category)
{
    const QString titles[] = {
        QStringLiteral("Caf&eacute; owners in Z&uuml;rich eye the r&eacute;sum&eacute;"),
        category + QStringLiteral(" rates&nbsp;steady"),
        QStringLiteral("Gold up 1&frac12;% &mdash; desk note &zzqq; stays as sent&hellip;"),
    };
    QByteArray items;
    for (int n = 1; n <= 3; ++n) {
        // The three-argument arg substitutes all markers in one pass, so a category that itself
        // contains "%2" is not substituted again.
        items += QStringLiteral("<item>\n<title>%3</title>\n"
                                "<link>http://news.loopback.invalid/%1/%2</link>\n"
                                "<description>The %2. story of %1.</description>\n</item>\n")
                     .arg(category, QString::number(n), titles[n - 1])
                     .toUtf8();
    }
    return "<?xml version=\"1.0\"?>\n"
           "<!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\"\n"
           "            \"http://my.netscape.com/publish/formats/rss-0.91.dtd\">\n"
           "<rss version=\"0.91\">\n<channel>\n<title>"
        + category.toUtf8() + "</title>\n<link>http://news.loopback.invalid/</link>\n"
        + "<description>Headlines of " + category.toUtf8() + "</description>\n<language>en-us</language>\n" + items
        + "</channel>\n</rss>\n";
}

void BrokerNewsServer::serve(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        // Peeks rather than reads, so a partial head stays buffered and the next readyRead sees it
        // whole.
        const QByteArray head = socket->peek(kMaxRequestBytes);
        if (!head.contains("\r\n\r\n")) {
            // Only a full buffer with no terminator closes the connection; a shorter partial head
            // waits for more data.
            if (head.size() >= kMaxRequestBytes)
                socket->disconnectFromHost();
            return;
        }
        // Drops this handler (the deleteLater hookup targets the socket itself and stays), so
        // further bytes on the connection never start a second answer.
        socket->disconnect(this);
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        // Anything but a three-part GET request line gets 405 and is closed at once.
        if (requestLine.size() != 3 || requestLine[0] != "GET") {
            socket->write("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const QString target = QString::fromLatin1(requestLine[1]);
        // Recorded on arrival, before any delay, so requests() lists arrival order even when
        // delayed categories are answered out of order.
        requests_.append(target);
        const QString category = categoryOf(target);
        // Becomes null if the peer disconnects and the socket is deleted before the timer fires;
        // the answer is then skipped.
        QPointer<QTcpSocket> alive(socket);
        QTimer::singleShot(delays_.value(category, 0), this, [this, alive, target] {
            if (alive)
                answer(alive, target);
        });
    });
}

void BrokerNewsServer::answer(QTcpSocket *socket, const QString &target)
{
    const QString category = categoryOf(target);
    // A 404 from a wrong path or empty category overrides any status set for the category.
    int status = statuses_.value(category, 200);
    QByteArray body;
    // The feed's address has two slashes before "news"; Qt's HTTP client sends them as one.
    const QString path = pathOf(target);
    if ((path != QLatin1String("//news/Service1.asmx/Rss2_V2") && path != QLatin1String("/news/Service1.asmx/Rss2_V2"))
        || category.isEmpty())
        status = 404;
    else if (status == 200)
        body = bodies_.contains(category) ? bodies_.value(category) : sampleFeed(category);
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n"
                  "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
