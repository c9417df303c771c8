/*
 * Checks the journal lines built for login, order and payment events, each a time, the separator
 * #$#, then a message. The tests pin the message for each kind, which kinds give empty text, how
 * the time falls back when the given one can't be read, and that server text can't add a second
 * separator. The fixture fills the login settings with a loopback address, a port and a user, and
 * sampleOrder builds one order whose fields show up in the messages.
 */
#include "QStringPrinting.h"
#include "model/JournalData.h"
#include "model/Order.h"
#include "model/PayGateTransaction.h"
#include "support/DateFormatter.h"
#include "support/LoginInputdata.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

class JournalDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.IPAddress = "127.0.0.1";
        settings.PortNo = 7100;
        settings.userName = "Alice";
    }

    LoginInputdata settings;

    // TransactionDateTime is the fallback time when the time argument can't be read.
    static Order sampleOrder()
    {
        Order o;
        o.ItemCode = "EURUSD";
        o.RequestId = 42;
        o.PendingOrderId = "P7";
        o.RemainingQty = "1.50";
        o.OpenPositionId = "OP9";
        o.OrderPrice = "1.08250";
        o.SettlementId = "S3";
        o.SettledPrice = "1.09000";
        o.TransactionDateTime = "20240305140709";
        return o;
    }
};

} // namespace

TEST_F(JournalDataTest, LoginLinesCarryServerPortAndUser)
{
    const char *messages[] = {"Connected to server 127.0.0.1 on port 7100 as Alice",
                              "Login data received from server 127.0.0.1 on port 7100 for Alice",
                              "Login accepted by server 127.0.0.1 on port 7100 for Alice"};
    // Login lines are stamped with the current time in UTC in this pattern, so the test reads the
    // stamp back and allows five seconds of drift.
    DateFormatter utc("MMM dd, yyyy HH:mm:ss");
    utc.timeZone = QTimeZone::utc();
    for (int kind = 0; kind <= 2; ++kind) {
        const QStringList parts = JournalData::getLoginJournalData(kind, &settings).split("#$#");
        ASSERT_EQ(parts.size(), 2) << kind;
        EXPECT_EQ(parts[1], QString::fromLatin1(messages[kind]));
        const QDateTime stamped = utc.dateFromString(parts[0]);
        ASSERT_TRUE(stamped.isValid()) << qPrintable(parts[0]);
        EXPECT_LE(std::abs(stamped.secsTo(QDateTime::currentDateTimeUtc())), 5);
    }
    // Only kinds 0 to 2 are login lines; 3 and -1 give empty text.
    EXPECT_TRUE(JournalData::getLoginJournalData(3, &settings).isEmpty());
    EXPECT_TRUE(JournalData::getLoginJournalData(-1, &settings).isEmpty());
}

TEST_F(JournalDataTest, OrderLinesByKind)
{
    const Order order = sampleOrder();
    const QString time = "Dec 31, 2024 23:59:59#$#";
    struct Case { int kind; const char *message; };
    const Case cases[] = {
        {3, "Order sent for EURUSD Request Id : 42"},
        {4, "Pending order EURUSD Pending Order Id : P7 Remaining Qty : 1.50"},
        {6, "Executed EURUSD #OP9 @1.08250"},
        {7, "Position settled EURUSD #S3 @1.09000"},
        {8, "Order cancelled EURUSD"},
        {10, "Order not sent for EURUSD Request Id : 42"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JournalData::getOrderJournalData(c.kind, order, "20241231235959"), time + c.message) << c.kind;
    for (int kind : {0, 5, 9})
        EXPECT_TRUE(JournalData::getOrderJournalData(kind, order, "20241231235959").isEmpty()) << kind;
}

TEST_F(JournalDataTest, OrderLineTimeFallbacks)
{
    Order order = sampleOrder();
    const QString message = "#$#Order cancelled EURUSD";
    // A null or all-zero time leaves the time part empty. Unreadable text falls back to the
    // order's own TransactionDateTime, printed on a 12-hour clock, and if that fails too the time
    // part is empty.
    EXPECT_EQ(JournalData::getOrderJournalData(8, order, QString()), message);
    EXPECT_EQ(JournalData::getOrderJournalData(8, order, "00010101000000"), message);
    EXPECT_EQ(JournalData::getOrderJournalData(8, order, "garbage"), "Mar 05, 2024 02:07:09 PM" + message);
    order.TransactionDateTime = "also garbage";
    EXPECT_EQ(JournalData::getOrderJournalData(8, order, "garbage"), message);
}

TEST_F(JournalDataTest, ServerTextCannotAddASeparator)
{
    Order order = sampleOrder();
    order.ItemCode = "EUR#$#USD";
    // The separator inside the item code is replaced by a space, so the line still splits into
    // exactly two parts.
    const QString line = JournalData::getOrderJournalData(8, order, "20240305140709");
    EXPECT_EQ(line.count("#$#"), 1);
    EXPECT_EQ(line, "Mar 05, 2024 14:07:09#$#Order cancelled EUR USD");
}

TEST_F(JournalDataTest, PaymentLines)
{
    PayGateTransaction t;
    t.requestId = 18446744073709551615ULL;
    t.payTransactionId = "PG-991";
    const QString failed = "Mar 05, 2024 14:07:09#$#Request Id : 18446744073709551615 Payment failed";
    struct Case { int64_t status; int64_t error; QString line; };
    // Status 4 or any nonzero error gives the failure line with the full 64-bit request id, and
    // status 3 with no error gives completion with the payment transaction id. Status 1 or 0 with
    // no error gives a null text.
    const Case cases[] = {
        {4, 0, failed},
        {3, 7, failed},
        {1, -1, failed},
        {3, 0, "Mar 05, 2024 14:07:09#$#Payment completed. Transaction id PG-991"},
        {1, 0, QString()},
        {0, 0, QString()},
    };
    for (const Case &c : cases) {
        t.transStatus = c.status;
        EXPECT_EQ(JournalData::getPaymentTransactionJournalData(t, c.error, "20240305140709"), c.line)
            << c.status << "/" << c.error;
    }
}
