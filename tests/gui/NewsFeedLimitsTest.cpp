// The news pane against a news host of the test's own on loopback that misbehaves: an answer
// that drips, one that announces more than the pane takes, one that never ends, and a host that
// recovers after many stuck requests.
#include "news/NewsTableController.h"
#include "news/NewsTableModel.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class NewsHost : public QObject {
public:
    enum class Mode { Drip, HugeLength, Endless, Feed };

    NewsHost()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    ++closed;
                    socket->deleteLater();
                });
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    if (socket->property("asked").toBool() || !socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->setProperty("asked", true);
                    ++asked;
                    answer(socket);
                });
            }
        });
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

    Mode mode = Mode::Drip;
    int connections = 0;
    int closed = 0;
    int asked = 0; // requests answered (one per connection)
    qint64 sent = 0;

private:
    void send(QTcpSocket *socket, const QByteArray &bytes)
    {
        sent += socket->write(bytes);
    }
    // Writes more every few milliseconds while the client keeps the connection.
    void keepSending(QTcpSocket *socket, int everyMs, QByteArray piece)
    {
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, socket, piece] {
            if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024)
                send(socket, piece);
        });
        timer->start(everyMs);
    }
    void answer(QTcpSocket *socket)
    {
        switch (mode) {
        case Mode::Drip:
            send(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100000\r\n\r\n");
            keepSending(socket, 500, "<");
            break;
        case Mode::HugeLength:
            send(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100000000\r\n\r\n");
            keepSending(socket, 500, "<");
            break;
        case Mode::Endless: {
            send(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n");
            const QByteArray body(64 * 1024, 'a');
            keepSending(socket, 1, QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n");
            break;
        }
        case Mode::Feed: {
            const QByteArray body = "<rss><channel><item><title>Recovered</title><pubDate>now</pubDate></item>"
                                    "</channel></rss>";
            send(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            break;
        }
        }
    }

    QTcpServer server_;
};

struct NewsLimits : ::testing::Test {
    ~NewsLimits() override { NewsTableController::setNewsHost(QString()); }
    std::unique_ptr<NewsTableController> open(NewsHost &host)
    {
        NewsTableController::setNewsHost(host.host());
        return std::make_unique<NewsTableController>();
    }
};

} // namespace

TEST_F(NewsLimits, AnAnswerAnnouncingMoreThan4MiBIsRefusedFromItsHeaders)
{
    NewsHost host;
    host.mode = NewsHost::Mode::HugeLength;
    QElapsedTimer clock;
    clock.start();
    auto pane = open(host);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.closed == 1; }, 5000));
    EXPECT_LT(clock.elapsed(), 3000) << "refused at the headers, not after reading";
    EXPECT_EQ(pane->model()->rowCount(), 0);
}

TEST_F(NewsLimits, AnEndlessAnswerIsCutOffPast4MiB)
{
    NewsHost host;
    host.mode = NewsHost::Mode::Endless;
    auto pane = open(host);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.closed == 1; }, 20000));
    EXPECT_GT(host.sent, 4 * 1024 * 1024);
    EXPECT_LT(host.sent, 16 * 1024 * 1024) << "the pane stops reading soon after 4 MiB";
    EXPECT_EQ(pane->model()->rowCount(), 0);
}

TEST_F(NewsLimits, ADrippingAnswerIsGivenUpAt15Seconds)
{
    NewsHost host;
    QElapsedTimer clock;
    clock.start();
    auto pane = open(host);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.closed == 1; }, 25000));
    EXPECT_GE(clock.elapsed(), 14000);
    EXPECT_EQ(pane->model()->rowCount(), 0);
}

// Each choice abandons the request stuck at the host, and once the host answers again the pane
// shows its news. (A choice made before the stuck request has even gone out may send the new one
// on the same connection: the test waits for each request to reach the host first.)
TEST_F(NewsLimits, ChoosingAnotherCategoryAbandonsTheStuckRequestAndTheHostIsHeardWhenItRecovers)
{
    NewsHost host;
    auto pane = open(host);
    for (int i = 1; i <= 8; ++i) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.asked == i; }, 10000)) << i;
        pane->PopUpItemSelected(i);
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.closed == i; }, 10000)) << i;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.asked == 9; }, 10000));
    host.mode = NewsHost::Mode::Feed;
    pane->PopUpItemSelected(9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->model()->rowCount() == 1; }, 10000));
    EXPECT_EQ(host.connections, 10);
    EXPECT_EQ(pane->model()->index(0, 0).data().toString(), "Recovered");
}
