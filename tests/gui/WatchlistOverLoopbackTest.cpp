// The watchlists against the loopback broker over real sockets: a real login, the main window's
// watchlist table and cards fed by the broker's instruments and its price stream, the trade
// ticket opened from a row, and the symbol chooser saving the watchlist and moving the
// price-stream subscriptions at the broker.
#include "AdvancedDetailWindowTestAccess.h"
#include "AppGUIObjects.h"
#include "BusinessBaseTestAccess.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "SampleLoginData.h"
#include "instrumentdetail/AdvancedDetailWindowController.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "widgets/OrderTableView.h"
#include "session/BusinessBase.h"
#include "support/Presenter.h"
#include "ticket/TradeTicketWindowController.h"
#include "NamedChild.h"
#include "NotificationRecorder.h"
#include "watchlist/AddRemoveWindowController.h"
#include "watchlist/AdvancedTableCell.h"
#include "watchlist/AdvancedWatchlistModel.h"
#include "watchlist/AdvancedWatchlistTableController.h"
#include "watchlist/WatchlistTableController.h"
#include "watchlist/WatchlistTableModel.h"
#include "widgets/CustomDragView.h"

#include "widgets/CustomTextField.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "MainWindowTestAccess.h"

#include <QHeaderView>
#include <QCoreApplication>
#include <QListView>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QMimeData>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using tt::test::mainParts;

namespace {

using tt::test::AlertRecorder;

struct WatchlistOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    ~WatchlistOverLoopback() override
    {
        delegate.reset();
        Presenter::install(nullptr);
    }

    // Logs in against the broker serving the sample (changed by the test first if it likes).
    void logIn()
    {
        broker.serveSample(sample);
        launch();
        ASSERT_TRUE(LoopbackDesktop::logIn());
        session = delegate->businessbase().get();
        ASSERT_TRUE(QTest::qWaitFor([&] { return broker.priceStream().subscriptionCount("EURUSD") > 0; }, 10000));
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        ASSERT_NE(main, nullptr);
        table = mainParts(main).watchlistTableController;
        ASSERT_NE(table, nullptr);
        model = table->model();
        Presenter::install(&presenter);
    }

    // Publishes a quote for the code until the session's record holds the new bid.
    void publishBid(const QString &code, double bid, int decimals)
    {
        const ItemDetailsPtr item = session->instrumentStore().find(code);
        ASSERT_TRUE(item);
        const double before = item->Bid;
        const QString tick = BrokerPriceStream::priceText(code, LoopbackBroker::wireTimeNow(),
                                                          QString::number(bid, 'f', decimals),
                                                          {"0", "0", "10", "", "", "", ""}, decimals);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                broker.priceStream().publish(tick);
                return item->Bid != before;
            },
            5000));
    }

    int rowOf(const QString &code) const
    {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->codeAt(r) == code)
                return r;
        return -1;
    }
    int column(const char *key) const { return model->columnOf(key); }
    QString cell(const QString &code, const char *key) const { return model->cellText(rowOf(code), column(key)); }

    void doubleClick(const QString &code, const char *key)
    {
        OrderTableView *view = table->watchlistTableView();
        const QRect rect = view->visualRect(model->index(rowOf(code), column(key)));
        ASSERT_TRUE(rect.isValid()) << code.toStdString() << " " << key;
        // The first click of a double click presses the row; the second is the double click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    AlertRecorder presenter;
    BusinessBase *session = nullptr;
    MainWindowController *main = nullptr;
    WatchlistTableController *table = nullptr;
    WatchlistTableModel *model = nullptr;
};

using W = WatchlistTableModel;

} // namespace

TEST_F(WatchlistOverLoopback, TableShowsTheWatchedInstrumentsAndAPublishedTickColoursTheRow)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    // A first login watches the first instrument type (by name): the currencies.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->codeAt(0), "EURUSD");
    EXPECT_EQ(model->codeAt(1), "USDJPY");
    EXPECT_EQ(mainParts(main).watchlistTabView->currentWidget()->findChild<WatchlistTableController *>(), table);
    EXPECT_EQ(cell("EURUSD", W::NAME_WL), "Euro / US Dollar");
    EXPECT_EQ(cell("EURUSD", W::STATUS_WL), "Regular");
    EXPECT_EQ(cell("EURUSD", W::TRADINGSTATUS_WL), "Active");
    EXPECT_EQ(cell("EURUSD", W::TIME_WL), "09:30:15");
    EXPECT_EQ(model->headerData(column(W::ITEMTYPEIMG_WL), Qt::Horizontal).toString(), "i");
    EXPECT_EQ(model->headerData(column(W::BID_WL), Qt::Horizontal).toString(), "Bid");
    // Numbers right-aligned, texts left.
    EXPECT_TRUE(model->index(0, column(W::BID_WL)).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_TRUE(model->index(0, column(W::NAME_WL)).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);

    const ItemDetailsPtr eur = session->instrumentStore().find("EURUSD");
    ASSERT_NO_FATAL_FAILURE(publishBid("EURUSD", 1.09500, 5));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return cell("EURUSD", W::BID_WL) == QString::number(eur->Bid, 'f', 5) && model->tickAt(0, column(W::BID_WL)) == W::Tick::Up; },
        3000));
    EXPECT_EQ(model->index(0, column(W::BID_WL)).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 153, 0));
    EXPECT_EQ(cell("EURUSD", W::ASK_WL), QString::number(eur->Ask, 'f', 5));
    EXPECT_EQ(cell("EURUSD", W::SPREAD_WL), QString::number(std::lround((eur->Ask - eur->Bid) / eur->priceTick)));
    EXPECT_EQ(model->tickAt(1, column(W::BID_WL)), W::Tick::Unchanged) << "USDJPY had no tick";

    // The next refresh without a new price takes the colour away.
    table->RefreshTableview();
    EXPECT_EQ(model->tickAt(0, column(W::BID_WL)), W::Tick::Unchanged);
    EXPECT_FALSE(model->index(0, column(W::BID_WL)).data(Qt::BackgroundRole).isValid());

    // A fall paints the bid red; a hidden spread column is no longer refreshed, and shows the
    // current spread again as soon as it is shown.
    table->HideandShowTableColumns(W::SPREAD_WL, true);
    const QString spreadBefore = cell("EURUSD", W::SPREAD_WL);
    ASSERT_NO_FATAL_FAILURE(publishBid("EURUSD", 1.09000, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->tickAt(0, column(W::BID_WL)) == W::Tick::Down; }, 3000));
    EXPECT_EQ(model->index(0, column(W::BID_WL)).data(Qt::BackgroundRole).value<QColor>(), QColor(230, 0, 38));
    EXPECT_EQ(cell("EURUSD", W::SPREAD_WL), spreadBefore);
    EXPECT_TRUE(table->watchlistTableView()->isColumnHidden(column(W::SPREAD_WL)));
    table->HideandShowTableColumns(W::SPREAD_WL, false);
    EXPECT_EQ(cell("EURUSD", W::SPREAD_WL), QString::number(std::lround((eur->Ask - eur->Bid) / eur->priceTick)));
}

TEST_F(WatchlistOverLoopback, DoubleClickOpensTheTicketOnTheRowAndRefusesAHaltedInstrument)
{
    for (ItemDetails &i : sample.instruments)
        if (i.Code == "USDJPY")
            i.TradingStatusId = 4;
    ASSERT_NO_FATAL_FAILURE(logIn());
    EXPECT_EQ(cell("USDJPY", W::TRADINGSTATUS_WL), "Disabled");

    doubleClick("USDJPY", W::NAME_WL);
    EXPECT_EQ(presenter.alerts, QStringList{"Message | The instrument can't be traded now."});
    EXPECT_EQ(delegate->appGuiObjects()->tradeTicketWindowController(), nullptr) << "no ticket for a halted instrument";

    doubleClick("EURUSD", W::BID_WL);
    TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
    ASSERT_NE(ticket, nullptr);
    EXPECT_TRUE(ticket->isVisible());
    EXPECT_EQ(ticket->form().itemCode(), "EURUSD");
    EXPECT_EQ(presenter.alerts.size(), 1);

    // The type picture opens the instrument's detail window instead, halted instruments too.
    ticket->hide();
    doubleClick("USDJPY", W::ITEMTYPEIMG_WL);
    EXPECT_FALSE(ticket->isVisible());
    AdvancedDetailWindowController *details = delegate->appGuiObjects()->getAdvancedDetailWindowController();
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
    ASSERT_TRUE(tt::test::shownInstrument(*details));
    EXPECT_EQ(tt::test::shownInstrument(*details)->Code, "USDJPY");
    EXPECT_EQ(presenter.alerts.size(), 1);
}

TEST_F(WatchlistOverLoopback, ADraggedRowCarriesExactlyItsInstrumentCode)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    const QModelIndexList rows{model->index(1, column(W::NAME_WL)), model->index(1, column(W::BID_WL))};
    std::unique_ptr<QMimeData> mime(model->mimeData(rows));
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->formats(), QStringList{"text/plain"});
    EXPECT_EQ(mime->text(), "USDJPY");
    EXPECT_TRUE(model->flags(rows.first()) & Qt::ItemIsDragEnabled);
    // The drop pane of a chart takes it.
    EXPECT_TRUE(mainParts(main).ChartViews[1]->performDrop(mime.get()));
}

TEST_F(WatchlistOverLoopback, CardsFollowTicksAndTheirButtonsOpenTheTicketWithNoSide)
{
    for (ItemDetails &i : sample.instruments)
        if (i.Code == "USDJPY")
            i.TradingStatusId = 2; // close only
    ASSERT_NO_FATAL_FAILURE(logIn());
    AdvancedWatchlistTableController *cards = mainParts(main).advancedWatchlistTableController;
    ASSERT_NE(cards, nullptr);
    mainParts(main).watchlistTabView->setCurrentIndex(1);
    AdvancedWatchlistModel *m = cards->model();
    ASSERT_EQ(m->rowCount(), 2);
    const AdvancedWatchlistModel::Card &eur = m->cards().at(0);
    EXPECT_EQ(eur.code, "EURUSD");
    EXPECT_EQ(eur.low, "L : 1.07328");
    EXPECT_EQ(eur.high, "H : 1.09496");
    EXPECT_EQ(eur.time, "09:30:15");
    EXPECT_EQ(eur.buyArrow, AdvancedWatchlistModel::NoArrow) << "a price not shown before is no rise";

    const ItemDetailsPtr item = session->instrumentStore().find("EURUSD");
    ASSERT_NO_FATAL_FAILURE(publishBid("EURUSD", 1.09700, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->cards().at(0).sellArrow == AdvancedWatchlistModel::UpArrow; }, 3000));
    EXPECT_EQ(m->cards().at(0).bid, QString::number(item->Bid, 'f', 5));
    EXPECT_EQ(m->cards().at(0).buyArrow, AdvancedWatchlistModel::UpArrow);
    ASSERT_NO_FATAL_FAILURE(publishBid("EURUSD", 1.09100, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->cards().at(0).sellArrow == AdvancedWatchlistModel::DownArrow; }, 3000));
    cards->RefreshTableview();
    EXPECT_EQ(m->cards().at(0).sellArrow, AdvancedWatchlistModel::NoArrow) << "an unchanged price takes the arrow away";

    // The card's buttons, clicked where they are drawn.
    QListView *view = cards->advancedWatchlistTableView();
    const auto click = [&](int row, bool buy) {
        const AdvancedTableCell::Layout l = AdvancedTableCell::layoutFor(view->visualRect(m->index(row)));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, (buy ? l.buyButton : l.sellButton).center());
    };
    click(1, true);
    EXPECT_EQ(presenter.alerts, QStringList{"Message | The instrument can't be traded now."});
    EXPECT_EQ(delegate->appGuiObjects()->tradeTicketWindowController(), nullptr);
    click(0, false);
    TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
    ASSERT_NE(ticket, nullptr);
    EXPECT_TRUE(ticket->isVisible());
    EXPECT_EQ(ticket->form().itemCode(), "EURUSD");

    // A card dragged out carries its code alone.
    std::unique_ptr<QMimeData> mime(m->mimeData({m->index(1)}));
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->text(), "USDJPY");
    EXPECT_EQ(mime->formats(), QStringList{"text/plain"});
}

namespace {
QStringList shownEntries(const SymbolChooserModel *m)
{
    QStringList shown;
    for (int r = 0; r < m->rowCount(); ++r)
        shown << m->index(r, 0).data().toString() + " | " + m->index(r, 1).data().toString();
    return shown;
}

void selectRows(QTableView *table, const QList<int> &rows)
{
    table->clearSelection();
    for (int r : rows)
        table->selectionModel()->select(table->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The symbol chooser's controls and model, found by their names.
struct ChooserControls : tt::test::NamedControls {
    explicit ChooserControls(const QObject *chooser) : NamedControls(chooser) {}

    SymbolChooserModel *const model = find<SymbolChooserModel>("model");
    QTreeWidget *const ItemCategoryOutlineView = find<QTreeWidget>("ItemCategoryOutlineView");
    QTableView *const ItemTableView = find<QTableView>("ItemTableView");
    QLineEdit *const symbolSearchField = find<QLineEdit>("symbolSearchField");
    QPushButton *const addButton = find<QPushButton>("addButton");
    QPushButton *const removeButton = find<QPushButton>("removeButton");
};
} // namespace

TEST_F(WatchlistOverLoopback, ChooserAddsAndRemovesInstrumentsAndThePriceStreamFollows)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    main->AddRemoveSymbolstoWatchlistClicked();
    AddRemoveWindowController *chooser = mainParts(main).addremoveWindowController;
    ASSERT_NE(chooser, nullptr);
    const ChooserControls controls(chooser);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->windowModality(), Qt::WindowModal);
    SymbolChooserModel *m = controls.model;
    EXPECT_EQ(m->rowCount(), 0) << "no type chosen yet";
    QTreeWidgetItem *group = controls.ItemCategoryOutlineView->topLevelItem(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(0), "Item Type");
    ASSERT_EQ(group->childCount(), 4);
    EXPECT_EQ(group->child(0)->text(0), "Currencies");

    ASSERT_TRUE(chooser->selectType("Energy"));
    EXPECT_EQ(shownEntries(m), (QStringList{"CL | Crude Oil", "NG | Natural Gas"}));
    EXPECT_FALSE(m->index(1, 0).data(SymbolChooserModel::WatchedRole).toBool());
    EXPECT_EQ(broker.priceStream().subscriptionCount("NG"), 0);

    // A double click on NG's row watches it: saved, subscribed at the broker, shown in the table
    // in the session's order of instruments.
    NotificationRecorder posted({"WatchlistTableNotification", "ItemUpdateNotification"});
    const QRect ng = controls.ItemTableView->visualRect(m->index(1, 1));
    QTest::mouseClick(controls.ItemTableView->viewport(), Qt::LeftButton, Qt::NoModifier, ng.center());
    QTest::mouseDClick(controls.ItemTableView->viewport(), Qt::LeftButton, Qt::NoModifier, ng.center());
    EXPECT_TRUE(m->index(1, 0).data(SymbolChooserModel::WatchedRole).toBool());
    EXPECT_EQ(session->watchlist(), (QStringList{"EURUSD", "NG", "USDJPY"}));
    EXPECT_EQ(posted.names, (QStringList{"WatchlistTableNotification", "ItemUpdateNotification"}));
    EXPECT_EQ(QSettings().value("trader").toStringList(), (QStringList{"EURUSD", "NG", "USDJPY"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return broker.priceStream().subscriptionCount("NG") == 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 3 && model->codeAt(1) == "NG"; }, 3000));

    // Remove on both rows: NG goes and its topic is dropped; CL was never watched and stays so.
    selectRows(controls.ItemTableView, {0, 1});
    QTest::mouseClick(controls.removeButton, Qt::LeftButton);
    EXPECT_FALSE(m->index(0, 0).data(SymbolChooserModel::WatchedRole).toBool());
    EXPECT_FALSE(m->index(1, 0).data(SymbolChooserModel::WatchedRole).toBool());
    EXPECT_EQ(session->watchlist(), (QStringList{"EURUSD", "USDJPY"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return broker.priceStream().subscriptionCount("NG") == 0; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 2; }, 3000));

    // Add with nothing selected saves the same list and still tells the windows.
    posted.names.clear();
    controls.ItemTableView->clearSelection();
    QTest::mouseClick(controls.addButton, Qt::LeftButton);
    EXPECT_EQ(session->watchlist(), (QStringList{"EURUSD", "USDJPY"}));
    EXPECT_EQ(posted.names, (QStringList{"WatchlistTableNotification", "ItemUpdateNotification"}));

    // Escape closes the sheet; it opens again on the type chosen last, search cleared.
    QTest::keyClicks(controls.symbolSearchField, "usd");
    QTest::keyClick(chooser, Qt::Key_Escape);
    EXPECT_FALSE(chooser->isVisible());
    main->AddRemoveSymbolstoWatchlistClicked();
    EXPECT_TRUE(controls.symbolSearchField->text().isEmpty());
    EXPECT_EQ(shownEntries(m), (QStringList{"CL | Crude Oil", "NG | Natural Gas"}));
}

TEST_F(WatchlistOverLoopback, ChooserSearchKeepsCodesAndNamesWhole)
{
    for (ItemDetails &i : sample.instruments)
        if (i.Code == "DE40")
            i.Name = "Germany 40, Cash: Rolling";
    ASSERT_NO_FATAL_FAILURE(logIn());
    main->AddRemoveSymbolstoWatchlistClicked();
    AddRemoveWindowController *chooser = mainParts(main).addremoveWindowController;
    const ChooserControls controls(chooser);
    SymbolChooserModel *m = controls.model;

    struct Case {
        const char *text;
        QStringList shown;
    };
    const Case cases[] = {
        {"gold", {"XAUUSD | Gold Spot"}},
        {"eurusd", {"EURUSD | Euro / US Dollar"}},
        {"40, cash: roll", {"DE40 | Germany 40, Cash: Rolling"}},
        {"Rolling", {"DE40 | Germany 40, Cash: Rolling"}},
        {"zzz", {}},
    };
    for (const Case &c : cases) {
        controls.symbolSearchField->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(shownEntries(m), c.shown) << c.text;
    }
    // ":" is in every entry: every watchable instrument of every type.
    controls.symbolSearchField->setText(":");
    EXPECT_EQ(m->rowCount(), 7);
    // Clearing the search shows the chosen type again: none before a type was chosen.
    controls.symbolSearchField->clear();
    EXPECT_EQ(m->rowCount(), 0);
    ASSERT_TRUE(chooser->selectType("Indices"));
    EXPECT_EQ(shownEntries(m), (QStringList{"US500 | US 500 Index", "DE40 | Germany 40, Cash: Rolling"}));

    // Watching it from the search: the whole name stays on the watchlist table.
    controls.symbolSearchField->setText("cash");
    selectRows(controls.ItemTableView, {0});
    QTest::keyClick(controls.ItemTableView, Qt::Key_Return);
    EXPECT_TRUE(session->watchlist().contains("DE40"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf("DE40") >= 0; }, 3000));
    EXPECT_EQ(cell("DE40", W::NAME_WL), "Germany 40, Cash: Rolling");
}

TEST_F(WatchlistOverLoopback, AnInstrumentStatusFromThePriceStreamRecoloursTheCodeAndNamesTheSession)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    const QModelIndex code = model->index(rowOf("USDJPY"), column(W::SYMBOL_WL));
    EXPECT_FALSE(code.data(Qt::BackgroundRole).isValid()) << "session 1 keeps the table's colour";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            broker.priceStream().publish(BrokerPriceStream::instrumentStatusText("USDJPY", 2));
            return cell("USDJPY", W::STATUS_WL) == "Pre-open";
        },
        5000));
    EXPECT_EQ(model->index(rowOf("USDJPY"), column(W::SYMBOL_WL)).data(Qt::BackgroundRole).value<QColor>().rgb(),
              QColor(0xF9, 0xA8, 0x25).rgb());
    EXPECT_EQ(cell("EURUSD", W::STATUS_WL), "Regular");
    // The columns were fitted while every row was in its regular session; the longer name fits.
    OrderTableView *view = table->watchlistTableView();
    EXPECT_GE(view->columnWidth(column(W::STATUS_WL)), view->sizeHintForIndex(model->index(rowOf("USDJPY"), column(W::STATUS_WL))).width());

    // The table's reload after a status comes a turn of the event loop later; a refresh that
    // comes first shows the new session's name and colour together.
    tt::test::inside(*session).ZMQNewMessage(BrokerPriceStream::instrumentStatusText("USDJPY", 3));
    table->RefreshTableview();
    EXPECT_EQ(cell("USDJPY", W::STATUS_WL), "Closed");
    EXPECT_EQ(model->index(rowOf("USDJPY"), column(W::SYMBOL_WL)).data(Qt::BackgroundRole).value<QColor>().rgb(),
              QColor(0xC6, 0x28, 0x28).rgb());
}

TEST_F(WatchlistOverLoopback, AnInstrumentStatusIsAnnouncedOnceAndRedrawsOnlyItsRow)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    const MarketDataFacade &market = SessionFacade::shared().market();
    QSignalSpy updated(&market, &MarketDataFacade::instrumentsUpdated);
    QSignalSpy listChanged(&market, &MarketDataFacade::watchlistUpdate);
    QSignalSpy listEdited(&market, &MarketDataFacade::itemUpdate);
    QSignalSpy redrawn(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy relaid(model, &QAbstractItemModel::layoutChanged);

    // Handled in one go: the row shows the new session before the event loop turns again.
    tt::test::inside(*session).ZMQNewMessage(BrokerPriceStream::instrumentStatusText("USDJPY", 2));
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated.first().first().toStringList(), QStringList{QStringLiteral("USDJPY")});
    EXPECT_EQ(cell("USDJPY", W::STATUS_WL), "Pre-open");
    ASSERT_EQ(redrawn.size(), 1);
    const int row = rowOf("USDJPY");
    EXPECT_EQ(redrawn.first().at(0).toModelIndex().row(), row);
    EXPECT_EQ(redrawn.first().at(1).toModelIndex().row(), row);
    EXPECT_EQ(redrawn.first().at(1).toModelIndex().column(), model->columnCount() - 1);

    // Nothing else announces the same change afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(updated.size(), 1);
    EXPECT_TRUE(listChanged.isEmpty());
    EXPECT_TRUE(listEdited.isEmpty());
    EXPECT_TRUE(reset.isEmpty());
    EXPECT_TRUE(relaid.isEmpty());
    EXPECT_EQ(cell("EURUSD", W::STATUS_WL), "Regular");
}

// The watchlist table with an instrument in its regular session and one in pre-open, every
// column in view.
TEST_F(WatchlistOverLoopback, SavesScreenshotsWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            broker.priceStream().publish(BrokerPriceStream::instrumentStatusText("USDJPY", 2));
            return cell("USDJPY", W::STATUS_WL) == "Pre-open";
        },
        5000))
        << "USDJPY shows " << cell("USDJPY", W::STATUS_WL).toStdString();
    table->RefreshTableview();
    OrderTableView *view = table->watchlistTableView();
    QTest::qWait(200);
    // Wide enough for every column, high enough for the rows: the picture is taken at once, before
    // the main window's layout sizes the table again.
    const int frame = 2 * view->frameWidth();
    view->resize(view->horizontalHeader()->length() + frame,
                 view->horizontalHeader()->height() + view->verticalHeader()->length() + frame + 40);
    view->grab().save(out + QStringLiteral("/watchlist.png"));
}
