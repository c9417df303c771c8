// The pieces of the trade ticket that are plain rules: the price text with highlighted digits,
// the quantity list and the market-depth tables.
#include "TestSession.h"
#include "BusinessBaseTestAccess.h"
#include "model/ItemDetails.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "ticket/MarketDepthTableController.h"
#include "ticket/TicketQuantityList.h"
#include "widgets/CustomLabelStyle.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The runs written out: base digits as they are, the enlarged run in [], the raised run in (),
// the point (which has no font) as ".".
QString shape(const PriceAttributedText &text, const QFont &base)
{
    QString out;
    for (const PriceTextRun &run : text.runs) {
        if (!run.font)
            out += run.text;
        else if (run.font->pointSizeF() > base.pointSizeF())
            out += QLatin1Char('[') + run.text + QLatin1Char(']');
        else if (run.font->pointSizeF() < base.pointSizeF())
            out += QLatin1Char('(') + run.text + QLatin1Char(')');
        else
            out += run.text;
    }
    return out;
}

PriceAttributedText priceText(const QFont &font, const QString &price, const QString &m, const QString &l)
{
    return CustomLabelStyle::getPriceHighlightAttributedStringWithSettings({font, price, m, l, Qt::white});
}

} // namespace

TEST(PriceText, HighlightedDigitsFallWhereTheLengthsSay)
{
    const struct {
        const char *price, *m, *l, *shape;
    } cases[] = {
        {"71.25", "2", "0", "71.[25]"},                 // two decimals, nothing raised
        {"3.412", "2", "1", "3.[41](2)"},               // three
        {"1.2345", "2", "1", "1.2[34](5)"},             // four
        {"1.08412", "2", "1", "1.08[41](2)"},           // five: digits four and five big, the sixth raised
        {"0.123456", "3", "2", "0.1[234](56)"},         // six
        {"5210.25", "0", "0", "5210.25"},               // no runs at all
        {"1.2.3", "0", "0", "1.23"},                    // one point goes back where the first stood
        {"18150", "2", "1", "18[15](0)"},               // no point: none is added
        {"5", "2", "1", "(5)"},                         // shorter than the runs: the raised run first
        {".5", "2", "1", ".(5)"},
        {"1.5", "5", "5", "(1).(5)"},                   // both runs longer than the digits
        {"", "2", "1", ""},
        {"7.25", "2abc", "1x", "[7].[2](5)"},             // lengths read by their leading digits
        {"7.25", "", "-1", "7.25"},                     // no digits: no run
        {"123456789012345678901234567890.12", "2", "1", "12345678901234567890123456789[0].[1](2)"},
        {"123456789012345678901234567890.12", "99999999999", "3", "[12345678901234567890123456789]"
                                                                  "(0).(12)"},
    };
    QFont base = QApplication::font();
    base.setPointSizeF(13);
    for (const auto &c : cases) {
        const PriceAttributedText text = priceText(base, QString::fromLatin1(c.price), QString::fromLatin1(c.m),
                                                   QString::fromLatin1(c.l));
        EXPECT_EQ(shape(text, base).toStdString(), c.shape) << c.price << " m=" << c.m << " l=" << c.l;
    }
}

TEST(PriceText, RunsTakeTheirFontsColourAndRaise)
{
    QFont base = QApplication::font();
    base.setPointSizeF(12);
    const PriceAttributedText text = priceText(base, QStringLiteral("1.08412"), QStringLiteral("2"), QStringLiteral("1"));
    ASSERT_EQ(text.runs.size(), 5);
    EXPECT_EQ(text.runs[0].font->pointSizeF(), 12);
    EXPECT_FALSE(text.runs[1].font.has_value()); // the point is drawn in the default font
    EXPECT_EQ(text.runs[3].font->pointSizeF(), 24);
    EXPECT_EQ(text.runs[4].font->pointSizeF(), 8);
    EXPECT_EQ(text.runs[4].font->family(), base.family());
    EXPECT_GT(text.runs[4].baselineOffset, 0);
    EXPECT_EQ(text.runs[3].baselineOffset, 0);
    EXPECT_EQ(text.color, QColor(Qt::white));
    EXPECT_EQ(text.alignment, Qt::AlignCenter);
}

TEST(TicketQuantityList, ListsTheStepsThenWholeNumbersAndFives)
{
    const auto texts = [](double min, double step, double max) {
        QStringList out;
        for (const Decimal &d : TicketQuantityList::quantities(min, step, max))
            out.append(d.toString());
        return out;
    };
    const struct {
        double min, step, max;
        const char *list;
    } cases[] = {
        {0.5, 0.5, 30, "0 0.5 1 1.5 2 2.5 3 3.5 4 4.5 5 6 7 8 9 10 15 20 25 30"},
        {1, 1, 100, "0 1 2 3 4 5 6 7 8 9 10 15 20 25 30 35 40 45 50 55 60 65 70 75 80 85 90 95 100"},
        {0.01, 0.01, 0.05, "0 0.01 0.02 0.03 0.04 0.05"},
        {1, 2, 20, "0 2 4 6 8 10 20"},           // only the whole numbers the step reaches
        {1, 0, 100, ""},                          // a step of 0 gives no list
        {1, -1, 100, ""},
        {1, std::nan(""), 100, ""},
        {1, 1, std::numeric_limits<double>::infinity(), ""},
        {1, 5, 4, ""},                            // a maximum below the step
    };
    for (const auto &c : cases)
        EXPECT_EQ(texts(c.min, c.step, c.max).join(QLatin1Char(' ')).toStdString(), c.list)
            << c.min << "/" << c.step << "/" << c.max;

    // A maximum far beyond a 32-bit count of steps: a short list, still in order, made at once.
    const QStringList huge = texts(1, 1, 1e15);
    ASSERT_GE(huge.size(), 29);
    EXPECT_LE(huge.size(), 1000);
    EXPECT_EQ(huge.mid(0, 12).join(QLatin1Char(' ')), QStringLiteral("0 1 2 3 4 5 6 7 8 9 10 15"));
    const QStringList tiny = texts(0.00001, 0.00001, 1e9);
    EXPECT_LE(tiny.size(), 1000);
    EXPECT_EQ(tiny.value(9), QStringLiteral("0.00009"));
    EXPECT_EQ(tiny.value(10), QStringLiteral("1"));
}

namespace {
struct DepthSession : ::testing::Test {
    DepthSession()
    {
        const auto add = [this](const char *code, int decimals) {
            auto item = std::make_shared<ItemDetails>();
            item->Code = QString::fromLatin1(code);
            item->DecimalPlaces = decimals;
            tt::test::inside(*session).instrumentStore().insert(item->Code, item);
        };
        add("EURUSD", 5);
        add("DE40", 0);
        session.install();
    }
    ~DepthSession() override { AppDelegate::shared().setBusinessbase(nullptr); }
    tt::test::TestSession session{std::make_shared<LoginInputdata>(), tt::test::TestSession::Sender::Connection};
};

QStringList rowsOf(const MarketDepthTableController &table)
{
    QStringList rows;
    for (int r = 0; r < table.rowCount(); ++r)
        rows.append(table.data(table.index(r, 0), Qt::DisplayRole).toString() + QLatin1Char('/')
                    + table.data(table.index(r, 1), Qt::DisplayRole).toString());
    return rows;
}
} // namespace

TEST_F(DepthSession, TablesShowAtMostFiveLevelsInStreamOrder)
{
    QStringList eight;
    for (int i = 0; i < 8; ++i)
        eight.append(QStringLiteral("1.%1,%2").arg(i + 1).arg(10 * (i + 1)));
    // Depth texts of the price stream: code; buy levels; sell levels, the levels joined by "|".
    tt::test::inside(*session).ZMQNewMessage(QStringLiteral("MD_EURUSD;") + eight.join(QLatin1Char('|')) + QStringLiteral(";1.2,10|1.3"));
    tt::test::inside(*session).ZMQNewMessage(QStringLiteral("MD_DE40;18150,3,x;"));
    BuyMarketDepthTableController buy;
    SellMarketDepthTableController sell;
    buy.setValue(QStringLiteral("EURUSD"), QStringLiteral("ItemCode"));
    sell.setValue(QStringLiteral("EURUSD"), QStringLiteral("ItemCode"));
    EXPECT_EQ(rowsOf(buy).join(QLatin1Char(' ')),
              QStringLiteral("1.10000/10 1.20000/20 1.30000/30 1.40000/40 1.50000/50"));
    // A level without a quantity shows an empty quantity cell.
    EXPECT_EQ(rowsOf(sell).join(QLatin1Char(' ')), QStringLiteral("1.20000/10 1.30000/"));
    EXPECT_EQ(buy.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Bid"));
    EXPECT_EQ(sell.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Offer Qty"));

    // No decimals print with two; a null code keeps the earlier instrument.
    buy.setValue(QStringLiteral("DE40"), QString());
    EXPECT_EQ(rowsOf(buy), QStringList{QStringLiteral("18150.00/3")});
    buy.setValue(QString(), QString());
    EXPECT_EQ(buy.itemCode(), QStringLiteral("DE40"));
    // An instrument without depth: an empty table.
    sell.setValue(QStringLiteral("DE40"), QString());
    EXPECT_EQ(sell.rowCount(), 0);
}
