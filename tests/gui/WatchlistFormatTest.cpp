// The watchlists' texts and rules over a session filled by hand: the spread in ticks, the update
// time, the session colour, the type pictures (the application's own, by a fixed map), the tick
// rule, the chooser's split of an entry into code and name, the watchlist table's cells and its
// font size.
#include "model/ItemDetails.h"
#include "BusinessBaseTestAccess.h"
#include "model/SessionSettings.h"
#include "TestSession.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "widgets/OrderTableView.h"
#include "watchlist/SymbolChooserModel.h"
#include "widgets/WatchlistFormat.h"
#include "watchlist/WatchlistTableController.h"
#include "watchlist/WatchlistTableModel.h"

#include <QHeaderView>
#include <QImage>
#include <QSettings>
#include <gtest/gtest.h>
#include <cmath>

namespace {

struct WatchlistFormatTest : ::testing::Test {
    WatchlistFormatTest()
    {
        // The session is installed before its login data is edited with the three session settings
        // below.
        session.install();
        // Three session settings under ids 0, 1 and 2, each with a name and a colour given as
        // 0xRRGGBB; the tests below read session 2's colour back as 0xF9A825.
        for (auto [id, name, rgb] : {std::tuple{0ULL, "Closed", 0xC62828}, std::tuple{1ULL, "Regular", 0x2E7D32},
                                     std::tuple{2ULL, "Pre-open", 0xF9A825}}) {
            auto s = std::make_shared<SessionSettings>();
            s->settingsID = id;
            s->settingsName = QString::fromLatin1(name);
            s->sessionColor = SessionColor::fromRgb(rgb);
            // The collection is keyed by the id as decimal text, so id 2 sits under "2".
            const QString key = QString::number(id);
            session.editLoginData([&](LoginDataCollections &ld) { ld.SessionSettingCollection.insert(key, s); });
        }
    }
    // Clears the application's business base when each test ends.
    ~WatchlistFormatTest() override { AppDelegate::shared().setBusinessbase(nullptr); }

    // Puts a new record under its code in the session's instrument store and returns it, so a test
    // can still set its fields afterwards, as TableCellsOfARow does before the model reloads.
    ItemDetailsPtr add(const QString &code, const QString &name = QString())
    {
        auto item = std::make_shared<ItemDetails>();
        item->Code = code;
        item->Name = name;
        tt::test::inside(*session).instrumentStore().insert(code, item);
        return item;
    }

    tt::test::TestSession session{std::make_shared<LoginInputdata>(), tt::test::TestSession::Sender::Connection};
};

} // namespace

TEST_F(WatchlistFormatTest, SpreadInTicksTimeAndSession)
{
    struct Case {
        double bid, ask, tick;
        const char *spread;
    };
    // The spread is (ask − bid) / tick: 0.0005 / 0.0001 gives "5", 0.00025 / 0.0001 keeps its half
    // as "2.5", and a bid over the ask gives "-2". A zero tick gives "0", and 71.30 − 71.25 over
    // 0.01 must still come out as a whole "5".
    for (const Case &c : {Case{1.0, 1.0005, 0.0001, "5"}, Case{1.0, 1.00025, 0.0001, "2.5"},
                          Case{1.0002, 1.0, 0.0001, "-2"}, Case{1.0, 1.5, 0.0, "0"}, Case{71.25, 71.30, 0.01, "5"}}) {
        ItemDetails item;
        item.Bid = c.bid;
        item.Ask = c.ask;
        item.priceTick = c.tick;
        EXPECT_EQ(WatchlistFormat::spreadText(item), c.spread) << c.bid << " " << c.ask << " " << c.tick;
    }
    // Only the time after the date is kept, and an empty update time gives empty text.
    EXPECT_EQ(WatchlistFormat::timeText("03/15/2024 14:05:09"), "14:05:09");
    EXPECT_EQ(WatchlistFormat::timeText(QString()), "");
    // With 0 places the price still shows two decimals, 1.5 as "1.50"; with 4 it shows four.
    EXPECT_EQ(WatchlistFormat::priceText(1.5, 0), "1.50");
    EXPECT_EQ(WatchlistFormat::priceText(1.2345, 4), "1.2345");

    // Sessions 0 and 1, and a session id without settings, leave the code on the table's colour.
    ItemDetails item;
    // Session 9 has no settings, so it has neither a colour nor a name.
    for (auto [id, coloured, name] : {std::tuple{0, false, "Closed"}, std::tuple{1, false, "Regular"},
                                      std::tuple{2, true, "Pre-open"}, std::tuple{9, false, ""}}) {
        item.CurrentTradeSessionSettingId = id;
        EXPECT_EQ(WatchlistFormat::sessionColour(item).has_value(), coloured) << id;
        EXPECT_EQ(WatchlistFormat::sessionName(item), name) << id;
    }
    item.CurrentTradeSessionSettingId = 2;
    EXPECT_EQ(WatchlistFormat::sessionColour(item)->rgb(), QColor(0xF9, 0xA8, 0x25).rgb());
}

TEST_F(WatchlistFormatTest, TypePicturesComeFromTheApplicationsOwnMap)
{
    // Known names have their picture; every other name, paths and look-alikes included, "Others".
    const std::pair<const char *, const char *> cases[] = {
        {"Energy", ":/images/types/Energy.png"},
        {"Currencies", ":/images/types/Currencies.png"},
        {"Indices", ":/images/types/Indices.png"},
        {"Metals", ":/images/types/Metals.png"},
        {"Crypto", ":/images/types/Others.png"},
        {"energy", ":/images/types/Others.png"},
        {"../../../etc/passwd", ":/images/types/Others.png"},
        {"/tmp/Energy", ":/images/types/Others.png"},
        {":/images/types/Energy", ":/images/types/Others.png"},
        {"", ":/images/types/Others.png"},
    };
    for (auto [name, path] : cases)
        EXPECT_EQ(WatchlistFormat::typeImagePath(QString::fromUtf8(name)), path) << name;
    // Every one of these names gives a loaded picture, including "Stocks", which is not in the
    // table above.
    for (const char *name : {"Energy", "Metals", "Currencies", "Indices", "Stocks", "Others"})
        EXPECT_FALSE(WatchlistFormat::typeImage(QString::fromLatin1(name)).isNull()) << name;
}

TEST_F(WatchlistFormatTest, TickRuleNeedsAShownPrice)
{
    using T = WatchlistFormat::Tick;
    // The first argument is the price now and the second the one shown before: 1.2 over 1.1 is Up.
    // With nothing shown before, or a NaN price, the tick stays Unchanged.
    EXPECT_EQ(WatchlistFormat::tickOf(1.2, std::nullopt), T::Unchanged) << "first sight is no rise";
    EXPECT_EQ(WatchlistFormat::tickOf(1.2, 1.1), T::Up);
    EXPECT_EQ(WatchlistFormat::tickOf(1.0, 1.1), T::Down);
    EXPECT_EQ(WatchlistFormat::tickOf(1.1, 1.1), T::Unchanged);
    EXPECT_EQ(WatchlistFormat::tickOf(std::nan(""), 1.1), T::Unchanged);
}

TEST_F(WatchlistFormatTest, ChooserEntriesKeepCodeAndNameWhole)
{
    // These codes are known to the session, which is why "A:B:Colon code" below splits after "A:B"
    // and not at its first colon.
    add("DE40");
    add("A:B");
    struct Case {
        const char *text, *code, *name;
    };
    // A known code is cut off whole, and every later colon stays in the name. "ZZZ" is not known,
    // so it splits at the first colon. Text without a colon is all code with an empty name.
    for (const Case &c : {Case{"DE40:Germany 40, Cash: Rolling", "DE40", "Germany 40, Cash: Rolling"},
                          Case{"A:B:Colon code", "A:B", "Colon code"},
                          Case{"ZZZ:Unknown: name", "ZZZ", "Unknown: name"},
                          Case{"NOCOLON", "NOCOLON", ""}}) {
        const SymbolEntry entry = SymbolChooserModel::entryFromText(QString::fromUtf8(c.text));
        EXPECT_EQ(entry.code, c.code) << c.text;
        EXPECT_EQ(entry.name, c.name) << c.text;
    }
    // The session lists a type's entries joined by ","; a name holding "," stays one entry.
    session.editLoginData([&](LoginDataCollections &ld) { ld.symbolTypeCollection.insert("Indices", "DE40:Germany 40, Cash: Rolling,A:B:Colon code"); });
    ASSERT_EQ(session->getSymbolTypes().size(), 1);
    EXPECT_EQ(session->getSymbolTypes().first().second,
              (QStringList{"DE40:Germany 40, Cash: Rolling", "A:B:Colon code"}));
}

TEST_F(WatchlistFormatTest, TableCellsOfARow)
{
    // The record keeps 4 decimal places, so a bid of 3.412 shows as "3.4120". Its spread is (3.416
    // − 3.412) / 0.001 = 4, and session 2 gives the status "Pre-open".
    const ItemDetailsPtr item = add("NG", "Natural Gas");
    item->DecimalPlaces = 4;
    item->Bid = 3.412;
    item->Ask = 3.416;
    item->priceTick = 0.001;
    item->Low = 1.2345;
    item->High = 1.24;
    item->UpdateTime = "03/15/2024 14:05:09";
    item->CurrentTradeSessionSettingId = 2;
    item->InstrumentTypeName = "Energy";
    // "GONE" has no record in the store, which gives the second row its empty price cells.
    tt::test::inside(*session).setWatchlist({"NG", "GONE"});
    WatchlistTableModel model;
    model.reload();
    ASSERT_EQ(model.rowCount(), 2) << "a watched code without a record still has its row";
    using W = WatchlistTableModel;
    const std::pair<const char *, const char *> cells[] = {
        {W::SYMBOL_WL, "NG"},   {W::BID_WL, "3.4120"},  {W::ASK_WL, "3.4160"},
        {W::SPREAD_WL, "4"},    {W::LOW_WL, "1.2345"},  {W::HIGH_WL, "1.2400"},
        {W::TIME_WL, "14:05:09"}, {W::STATUS_WL, "Pre-open"}, {W::NAME_WL, "Natural Gas"},
    };
    for (auto [key, text] : cells)
        EXPECT_EQ(model.cellText(0, model.columnOf(key)), text) << key;
    // Statuses 0 to 4 have names; 7 is outside them and shows empty.
    const std::pair<int, const char *> statuses[] = {{0, "Unknown"}, {1, "Active"}, {2, "CloseOnly"},
                                                     {3, "Expired"}, {4, "Disabled"}, {7, ""}};
    for (auto [status, text] : statuses) {
        item->instrumentTradingStatus = status;
        // The model is reloaded after each change so the cell shows the new status.
        model.reload();
        EXPECT_EQ(model.cellText(0, model.columnOf(W::TRADINGSTATUS_WL)), text) << status;
    }
    EXPECT_EQ(model.cellText(1, model.columnOf(W::SYMBOL_WL)), "GONE");
    EXPECT_EQ(model.cellText(1, model.columnOf(W::BID_WL)), "");
    model.refreshLiveColumns(); // a row without a record is left alone
    // The picture comes from the type "Energy", and the code's background from session 2's colour.
    EXPECT_FALSE(model.index(0, model.columnOf(W::ITEMTYPEIMG_WL)).data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_EQ(model.index(0, model.columnOf(W::SYMBOL_WL)).data(Qt::BackgroundRole).value<QColor>().rgb(),
              QColor(0xF9, 0xA8, 0x25).rgb());
    // No drag of a row whose code is not an instrument of the session.
    EXPECT_EQ(model.mimeData({model.index(1, 0)}), nullptr);
}

TEST_F(WatchlistFormatTest, FontSizeFollowsTheSetterAndTheStoredPreference)
{
    // Removing the stored size leaves the table on its default of 12.
    QSettings().remove("WatchlistFontSize");
    add("NG", "Natural Gas")->Bid = 3.412;
    tt::test::inside(*session).setWatchlist({"NG"});
    WatchlistTableController table;
    OrderTableView *view = table.watchlistTableView();
    EXPECT_EQ(view->font().pixelSize(), 12) << "12 when nothing is stored";
    table.setTableFontSize(16);
    EXPECT_EQ(view->font().pixelSize(), 16);
    const int rowAt16 = view->verticalHeader()->defaultSectionSize();
    // At 16 pixels a row must be at least 28 high.
    EXPECT_GE(rowAt16, 16 + 12) << "room for the enlarged digits of the prices";
    table.RefreshTableview();
    EXPECT_EQ(view->font().pixelSize(), 16) << "a refresh keeps a size set by the window";
    QSettings().setValue("WatchlistFontSize", 20);
    // The table reads the stored size again at each refresh, so 20 replaces the 16 set before, and
    // the rows grow with it.
    table.RefreshTableview();
    EXPECT_EQ(view->font().pixelSize(), 20) << "a newly stored size shows at the next refresh";
    EXPECT_GT(view->verticalHeader()->defaultSectionSize(), rowAt16);
    // Removed again so that later runs start without a stored size.
    QSettings().remove("WatchlistFontSize");
}
