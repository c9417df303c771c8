/*
 * Gives window tests typed pointers to the trade ticket's controls, each found by the object name
 * passed to find<> under the ticket object given to the constructor. The NamedControls base is
 * built first and then every member initializer runs in declaration order, so each pointer is
 * fixed once the struct is built. A TicketControls therefore sees only the controls that existed
 * when it was made, which is why controls() builds a new one on every call. sheet() is the one
 * member that searches the ticket again each time it is called.
 */
#pragma once
// The trade ticket's controls as the window tests reach them: by their object names, each the
// member's name in the window, so a test reads as before and the window keeps them private.
#include "NamedChild.h"
#include "chart/ChartController.h"
#include "ticket/MarketDepthTableController.h"
#include "widgets/CustomComboBox.h"
#include "widgets/DecimalTextField.h"
#include "widgets/PriceButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTableView>
#include <gtest/gtest.h>

namespace tt::test {

struct TicketControls : NamedControls {
    explicit TicketControls(const QObject *ticket) : NamedControls(ticket) {}

    // The alert or confirmation shown on the ticket now, if any.
    QMessageBox *sheet() const
    {
        // With nothing to search under, there is no sheet to find.
        if (!named_)
            return nullptr;
        // findChildren searches recursively, so a box nested anywhere under the ticket counts. The
        // first visible box in findChildren's order with either object name is returned. A hidden
        // box with the right name is skipped.
        for (QMessageBox *box : named_->findChildren<QMessageBox *>())
            if (box->isVisible()
                && (box->objectName() == QLatin1String("ticketAlert") || box->objectName() == QLatin1String("orderConfirmation")))
                return box;
        return nullptr;
    }

    // The string given to find<>, not the member's name, has to match the control's object name in
    // the ticket.
    QFrame *const AdvancedTradeTicketBox = find<QFrame>("AdvancedTradeTicketBox");
    QRadioButton *const instantRadio = find<QRadioButton>("instantRadio");
    QRadioButton *const orderRadio = find<QRadioButton>("orderRadio");
    QComboBox *const AccountComboBox = find<QComboBox>("AccountComboBox");
    QLabel *const SymbolDescriptionTextField = find<QLabel>("SymbolDescriptionTextField");
    CustomComboBox *const QuantityComboBox = find<CustomComboBox>("QuantityComboBox");
    QLabel *const QuantityDescriptionTextField = find<QLabel>("QuantityDescriptionTextField");
    QComboBox *const OrderTypeComboBox = find<QComboBox>("OrderTypeComboBox");
    QComboBox *const ValidityComboBox = find<QComboBox>("ValidityComboBox");
    QComboBox *const TimeinforceComboBox = find<QComboBox>("TimeinforceComboBox");
    DecimalTextField *const PriceTextField = find<DecimalTextField>("PriceTextField");
    QCheckBox *const TakeProfitCheckBox = find<QCheckBox>("TakeProfitCheckBox");
    DecimalTextField *const TakeProfitPriceTextField = find<DecimalTextField>("TakeProfitPriceTextField");
    QCheckBox *const StopLossCheckBox = find<QCheckBox>("StopLossCheckBox");
    DecimalTextField *const StopLossPriceTextField = find<DecimalTextField>("StopLossPriceTextField");
    QCheckBox *const DeviationCheckBox = find<QCheckBox>("DeviationCheckBox");
    QLabel *const takeprofitpricesuggestionLabel = find<QLabel>("takeprofitpricesuggestionLabel");
    QCheckBox *const BuyCheckBox = find<QCheckBox>("BuyCheckBox");
    QCheckBox *const SellCheckBox = find<QCheckBox>("SellCheckBox");
    QPushButton *const PlaceOrderButton = find<QPushButton>("PlaceOrderButton");
    QLabel *const SpreadTextLabel = find<QLabel>("SpreadTextLabel");
    PriceButton *const buyButton = find<PriceButton>("buyButton");
    PriceButton *const sellButton = find<PriceButton>("sellButton");
    QLabel *const buyIndicatorImageView = find<QLabel>("buyIndicatorImageView");
    QLabel *const sellIndicatorImageView = find<QLabel>("sellIndicatorImageView");
    ChartController *const TradeChart = find<ChartController>("TradeChart");
    // The lookup names of the two depth views start with a capital letter, unlike their members.
    // The two depth table controllers below are looked up with a lowercase first letter.
    QTableView *const buyMarketDepthTableView = find<QTableView>("BuyMarketDepthTableView");
    QTableView *const sellMarketDepthTableView = find<QTableView>("SellMarketDepthTableView");
    BuyMarketDepthTableController *const buyMarketDepthTableController =
        find<BuyMarketDepthTableController>("buyMarketDepthTableController");
    SellMarketDepthTableController *const sellMarketDepthTableController =
        find<SellMarketDepthTableController>("sellMarketDepthTableController");
    QPushButton *const multitradeButton = find<QPushButton>("multitradeButton");
    QTableView *const multitradeTableView = find<QTableView>("multitradeTableView");
    QFrame *const rightDrawer = find<QFrame>("rightDrawer");
};

// The ticket's controls, looked up anew at each call.
inline TicketControls controls(const QObject *ticket)
{
    // Returned by value, so the caller gets pointers from a fresh lookup under the ticket as it
    // stands now.
    return TicketControls(ticket);
}

} // namespace tt::test
