// What a trader meets in the ticket before an order leaves: the question asked before sending,
// the checks run before it in both modes, the drawers keeping the order form, the contract value
// of the quantity shown, the take profit of a limit order on an account that allows a price
// deviation, and a lost connection. Over real sockets against the loopback broker.
#include "AppGUIObjects.h"
#include "BrokerMarket.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "SampleLoginData.h"
#include "mainwindow/MainWindowController.h"
#include "session/BusinessBase.h"
#include "ticket/TradeTicketWindowController.h"
#include "widgets/CustomComboBox.h"
#include "widgets/DecimalTextField.h"
#include "widgets/PriceButton.h"
#include "TicketControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using tt::test::controls;

namespace {

// Each test calls open itself instead of the fixture doing it in a constructor, so a test can
// first change the sample, as the deviation test does with the account settings, before the broker
// serves it at login.
struct TicketChecks : ::testing::Test, tt::test::LoopbackDesktop {
    // Logs in on the sample as it stands when called, and opens the ticket from the main window.
    void open()
    {
        // The broker, its market and the socket are set up from the sample before launch, so the
        // login that follows reads this sample's accounts and instruments.
        broker.serveSample(sample);
        market.addInstruments(sample.instruments);
        market.attach(broker.tcp());
        launch();
        ASSERT_TRUE(logIn());
        session = delegate->businessbase().get();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session->serverClockText().isEmpty(); }, 10000));
        // Until the price stream holds a subscription for EURUSD, a quote published below would
        // reach no client.
        ASSERT_TRUE(QTest::qWaitFor([&] { return broker.priceStream().subscriptionCount("EURUSD") > 0; }, 10000));
        // A quote to trade at.
        const ItemDetailsPtr item = session->instrumentStore().find(QStringLiteral("EURUSD"));
        // The condition is on the stored item, not on the ticket: both ask and bid must be
        // positive before the ticket is opened, so it starts on a live price.
        ASSERT_TRUE(publishEurusdQuote(1.08410, 1.08420, [&] { return item->Ask > 0 && item->Bid > 0; }));
        auto *main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        main->TradeTicketButtonClicked();
        ticket = delegate->appGuiObjects()->tradeTicketWindowController();
        ASSERT_NE(ticket, nullptr);
    }

    void typeInto(QLineEdit *field, const QString &text)
    {
        // Selecting everything and deleting it first makes the typed text replace the field's
        // content instead of adding to it, which every loop over cases relies on.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    QMessageBox *openSheet()
    {
        // Gives null when no sheet shows within three seconds, so callers assert on the pointer
        // before using it.
        if (!QTest::qWaitFor([&] { return controls(ticket).sheet() != nullptr; }, 3000))
            return nullptr;
        return controls(ticket).sheet();
    }

    void closeSheet()
    {
        // done(0) ends the sheet with result 0; the short wait lets the ticket handle the close
        // before the next case types into it.
        if (controls(ticket).sheet())
            controls(ticket).sheet()->done(0);
        QTest::qWait(20);
    }

    void orderMode()
    {
        QTest::mouseClick(controls(ticket).orderRadio, Qt::LeftButton);
        // 1001 is the mode the ticket reports once the order radio is chosen; a freshly opened
        // ticket reports 1000.
        ASSERT_EQ(ticket->selectedMode(), 1001);
    }

    void choose(QComboBox *box, const QString &item)
    {
        // The index is set and textActivated emitted by hand, because setCurrentIndex alone emits
        // only currentIndexChanged, while the ticket reacts to the choice a user makes.
        box->setCurrentIndex(box->findText(item));
        emit box->textActivated(item);
    }

    // Both pointers are filled by open and stay null in a test that has not called it.
    BusinessBase *session = nullptr;
    TradeTicketWindowController *ticket = nullptr;
};

} // namespace

TEST_F(TicketChecks, QuestionBeforeSendingAsksInsteadOfAnnouncing)
{
    open();
    typeInto(controls(ticket).QuantityComboBox->lineEdit(), QStringLiteral("1"));
    QTest::mouseClick(controls(ticket).buyButton, Qt::LeftButton);
    QMessageBox *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The object name is what tells the confirmation question apart from the ticketAlert sheet
    // used for refusals.
    EXPECT_EQ(sheet->objectName(), QStringLiteral("orderConfirmation"));
    EXPECT_NE(sheet->text(), QStringLiteral("Order Accepted"));
    EXPECT_EQ(sheet->text(), QStringLiteral("Send this order?"));
    // Escape turns the question down; after the wait the broker must hold no message of type 60,
    // the type an order is sent as.
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTest::qWait(100);
    EXPECT_EQ(broker.tcp().receivedCount(60), 0);
}

TEST_F(TicketChecks, QuantityIsRefusedBeforeTheQuestionInBothModes)
{
    open();
    const struct {
        const char *quantity;
        const char *refusal;
    } cases[] = {
        {"0", "Please enter a valid quantity."},
        {"0.005", "The quantity is below the minimum order quantity (0.01)"},
        {"1.234", "The quantity is not a multiple of the quantity step (0.01)"},
    };
    // The instant pass runs first because the mode is switched to order mode and never back, so
    // all three cases of the second pass run in order mode.
    for (bool instant : {true, false}) {
        if (!instant)
            orderMode(); // a market order, which the question precedes too
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(instant ? "instant " : "order ") + c.quantity);
            typeInto(controls(ticket).QuantityComboBox->lineEdit(), QString::fromLatin1(c.quantity));
            // The instant pass presses buy, the order pass Place Order; the cast gives both
            // branches of the conditional one pointer type.
            QTest::mouseClick(instant ? static_cast<QWidget *>(controls(ticket).buyButton) : controls(ticket).PlaceOrderButton,
                              Qt::LeftButton);
            QMessageBox *shown = openSheet();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->objectName(), QStringLiteral("ticketAlert"));
            // Each of the three quantities is refused with its own reason, and the refusal comes
            // instead of the question, not after it.
            EXPECT_EQ(shown->informativeText(), QString::fromLatin1(c.refusal));
            closeSheet();
        }
    }
    // None of the six refused attempts reaches the broker.
    EXPECT_EQ(broker.tcp().receivedCount(60), 0);
}

TEST_F(TicketChecks, MultiAccountDrawerKeepsTheOrderTypeAndPrice)
{
    open();
    orderMode();
    choose(controls(ticket).OrderTypeComboBox, QStringLiteral("Limit"));
    typeInto(controls(ticket).PriceTextField, QStringLiteral("1.08000"));
    ASSERT_TRUE(controls(ticket).multitradeButton->isVisible());
    // The drawer button is pressed twice, opening and then closing the drawer, and the order type
    // and price are checked after each press.
    for (int toggle = 0; toggle < 2; ++toggle) {
        SCOPED_TRACE(toggle == 0 ? "drawer opened" : "drawer closed");
        QTest::mouseClick(controls(ticket).multitradeButton, Qt::LeftButton);
        EXPECT_EQ(controls(ticket).OrderTypeComboBox->currentText(), QStringLiteral("Limit"));
        EXPECT_EQ(controls(ticket).PriceTextField->text(), QStringLiteral("1.08000"));
        EXPECT_TRUE(controls(ticket).PriceTextField->isEnabled());
    }
}

TEST_F(TicketChecks, ContractValueIsThatOfTheQuantityShown)
{
    open();
    // The text keeps the typed decimals but shows at least two: 0.123 stays 0.123 while 2 becomes
    // 2.00, and the product follows, 0.123 x 100000 = 12300.00.
    const struct {
        const char *quantity;
        const char *value;
    } cases[] = {
        {"0.123", "0.123 x 100000.00 = 12300.00"},
        {"2", "2.00 x 100000.00 = 200000.00"},
        {"1.5", "1.50 x 100000.00 = 150000.00"},
    };
    for (const auto &c : cases) {
        typeInto(controls(ticket).QuantityComboBox->lineEdit(), QString::fromLatin1(c.quantity));
        EXPECT_EQ(controls(ticket).QuantityDescriptionTextField->text(), QString::fromLatin1(c.value));
    }
}

TEST_F(TicketChecks, LimitOrderOnADeviationAccountGetsItsTakeProfit)
{
    // Changed before open so the broker serves every sample account with these settings at login;
    // the deviation check box checked below depends on it.
    for (AccountDetails &a : sample.accounts)
        a.accountSettings = 0x2;
    open();
    // Each way to a limit order with its take profit, from a fresh order form.
    const struct {
        const char *name;
        bool deviationFirst;
        bool sell;
        bool tickBeforeLimit;
    } ways[] = {
        {"ticked on the market order", false, false, true},
        {"ticked on the limit order", false, false, false},
        {"deviation on, then ticked", true, false, true},
        {"deviation on, limit, then ticked", true, false, false},
        {"sell side, ticked on the limit order", false, true, false},
        {"sell side, deviation on, ticked first", true, true, true},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        // Clicking instant and then order again starts each way from a fresh order form, as the
        // header comment of the array says.
        QTest::mouseClick(controls(ticket).instantRadio, Qt::LeftButton);
        orderMode();
        ASSERT_TRUE(controls(ticket).DeviationCheckBox->isVisible()); // a market order may give a deviation
        if (w.sell)
            QTest::mouseClick(controls(ticket).SellCheckBox, Qt::LeftButton);
        if (w.deviationFirst)
            QTest::mouseClick(controls(ticket).DeviationCheckBox, Qt::LeftButton);
        if (w.tickBeforeLimit)
            QTest::mouseClick(controls(ticket).TakeProfitCheckBox, Qt::LeftButton);
        choose(controls(ticket).OrderTypeComboBox, QStringLiteral("Limit"));
        if (!w.tickBeforeLimit)
            QTest::mouseClick(controls(ticket).TakeProfitCheckBox, Qt::LeftButton);
        EXPECT_TRUE(controls(ticket).TakeProfitCheckBox->isChecked());
        EXPECT_FALSE(controls(ticket).PriceTextField->text().isEmpty());
        EXPECT_FALSE(controls(ticket).TakeProfitPriceTextField->text().isEmpty());
        EXPECT_TRUE(controls(ticket).TakeProfitPriceTextField->isEnabled());
        // A little over a second gives the ticket's refresh time to fill the take profit hint.
        QTest::qWait(1100); // a refresh: the hint beside it
        EXPECT_FALSE(controls(ticket).takeprofitpricesuggestionLabel->text().isEmpty());
    }
}

TEST_F(TicketChecks, LostConnectionRefusesBeforeTheQuestionWithTheReason)
{
    open();
    typeInto(controls(ticket).QuantityComboBox->lineEdit(), QStringLiteral("1"));
    // The application's own alert of the drop is answered as soon as it shows.
    bool dropAlerted = false;
    QTimer answer;
    // Every 20 ms the timer closes whatever alert the application shows, and records that one was
    // seen.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QMessageBox *alert = delegate->currentAlert()) {
            dropAlerted = true;
            alert->done(0);
        }
    });
    answer.start(20);
    // The broker drops the client's socket from its side.
    broker.tcp().disconnectClient();
    // The wait ends only once an alert was seen and none is left open, so no alert of the drop can
    // hide the ticket's own sheet below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropAlerted && !delegate->currentAlert(); }, 5000));
    answer.stop();
    for (bool instant : {true, false}) {
        SCOPED_TRACE(instant ? "instant" : "order");
        if (!instant)
            orderMode();
        QTest::mouseClick(instant ? static_cast<QWidget *>(controls(ticket).buyButton) : controls(ticket).PlaceOrderButton,
                          Qt::LeftButton);
        QMessageBox *shown = openSheet();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->objectName(), QStringLiteral("ticketAlert"));
        // Both modes refuse with the same reason, Disconnected, before any question is asked.
        EXPECT_EQ(shown->informativeText(), QStringLiteral("Disconnected"));
        closeSheet();
    }
}
