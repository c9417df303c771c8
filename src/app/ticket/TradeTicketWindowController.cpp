#include "ticket/TradeTicketWindowController.h"

#include "AppTexts.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "session/AppDelegate.h"
#include "support/Decimal.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "ticket/MarketDepthTableController.h"
#include "chart/ChartController.h"
#include "widgets/CustomComboBox.h"
#include "widgets/BidiText.h"
#include "widgets/DataLiveness.h"
#include "widgets/FirstField.h"
#include "widgets/FloatingLevel.h"
#include "widgets/PlainMessageBox.h"
#include "widgets/PriceButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHideEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

const char kDisplayTimeFormat[] = "MM/dd/yyyy HH:mm:ss";
const QColor kRisingArrow(0x3c, 0xd0, 0x70);
const QColor kNotLivePrice(128, 128, 128);
const QColor kFallingArrow(0xff, 0x5a, 0x5a);

// The main window the ticket opens over, where it shows.
const QWidget *shownMainWindow()
{
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<const QMainWindow *>(window))
            return window;
    return nullptr;
}

// The record every figure reads 0 from when the item code names no instrument.
const ItemDetails &noItem()
{
    static const ItemDetails empty;
    return empty;
}

} // namespace

TradeTicketWindowController::TradeTicketWindowController(QWidget *parent) : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TradeTicketWindowController"));
    // Kept above the main window, not above a window the trader opens or activates over it.
    new FloatingLevel(this, [](const QWidget *window) { return qobject_cast<const QMainWindow *>(window) != nullptr; });
    connect(&DataLiveness::shared(), &DataLiveness::liveChanged, this, [this] {
        UpdateValuesinTimer();
        for (MarketDepthTableController *depth : {static_cast<MarketDepthTableController *>(buyMarketDepthTableController),
                                                  static_cast<MarketDepthTableController *>(sellMarketDepthTableController)})
            if (depth)
                depth->restyle();
    });
    const SessionFacade &desk = SessionFacade::shared();
    // Heard only while the ticket shows (observing_): from its opening to its closing.
    connect(&desk.market(), &MarketDataFacade::priceClock, this, [this](const ClockBeat &beat) {
        if (refreshing_)
            UpdateValuesinTimer(beat);
    });
    connect(&desk.shell(), &ShellFacade::tableHeaderEdit, this, [this](const QString &quantity) {
        if (observing_)
            TableHeaderEdited(quantity);
    });
    connect(&desk.market(), &MarketDataFacade::itemUpdate, this, [this] {
        if (observing_)
            updateItemsinSymbolComboBox();
    });
    QPointer<TradeTicketWindowController> self(this);
    form_.setMessageHandler([self](const QString &message) {
        if (self)
            self->ShowStatusMessage(message);
    });
}

// Hidden while all of it is still there: a field that loses the focus as the window goes reports
// its text to the form, which the window's own destruction would have taken first.
TradeTicketWindowController::~TradeTicketWindowController()
{
    hide();
}

QString TradeTicketWindowController::text(const char *key) const
{
    return appText(QString::fromLatin1(key));
}

// ---- Opening -----------------------------------------------------------------------------------

void TradeTicketWindowController::setValue(const QString &value, const QString &)
{
    form_.setItemCode(value);
}

void TradeTicketWindowController::runModalWindow()
{
    if (!windowLoaded_) {
        // The first opening loads the window, and loading ends with the full reload.
        windowLoaded_ = true;
        buildWindow();
        windowDidAppear();
    }
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    focusFirstField(this);
    if (!isVisible())
        fitToScreen();
    show();
    raise();
    activateWindow();
}

// The frame the window manager puts around the ticket: as it was when the ticket last went, else
// as around the main window, which the same window manager framed.
QMargins TradeTicketWindowController::expectedFrameMargins(const QWidget *main) const
{
    if (!frameMargins_.isNull())
        return frameMargins_;
    return main && main->windowHandle() ? main->windowHandle()->frameMargins() : QMargins();
}

void TradeTicketWindowController::fitToScreen()
{
    const QWidget *over = shownMainWindow();
    const QScreen *shownOn = over ? over->screen() : screen();
    if (!shownOn)
        return;
    const QRect room = shownOn->availableGeometry();
    const QMargins frame = expectedFrameMargins(over);
    // The tick chart gives up height before any control of the order goes off the screen.
    const int besideChart = sizeHint().height() - TradeChart->maximumHeight();
    const int roomForChart = room.height() - frame.top() - frame.bottom() - besideChart;
    TradeChart->setFixedHeight(std::clamp(roomForChart, kLeastChartHeight, kChartHeight));
    if (layout())
        layout()->activate();
    const QSize framed = sizeHint().grownBy(frame);
    // Opened again where the trader last saw its frame, the first time over the middle of the
    // main window; either way the frame, title bar first, is kept inside the room.
    QPoint corner = room.center() - QPoint(framed.width() / 2, framed.height() / 2);
    if (framedAt_)
        corner = *framedAt_;
    else if (over)
        corner = over->frameGeometry().center() - QPoint(framed.width() / 2, framed.height() / 2);
    corner.setX(std::max(room.left(), std::min(corner.x(), room.right() + 1 - framed.width())));
    corner.setY(std::max(room.top(), std::min(corner.y(), room.bottom() + 1 - framed.height())));
    // Shown anew, a window is placed by the window manager from where its native window stands,
    // read as the frame's corner: left to itself the native window keeps the corner of the window
    // inside the frame, so the ticket would come back one title bar lower each time. The first
    // time there is no native window yet, and the window's own place is the one inside the frame.
    setAttribute(Qt::WA_Moved);
    if (QWindow *native = windowHandle())
        native->setFramePosition(corner);
    else
        setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), sizeHint()));
}

void TradeTicketWindowController::windowDidAppear()
{
    if (!windowLoaded_)
        return;
    updateLanguageStrings();
    applyTheme();
    LoadAccountDetails();
    LoadSymbolDetails(isTradeTicketfromWatchlist_);
    instantRadio->setChecked(true);
    TradeTicketRadioButtonClicked();
    LoadQuantity();
    UpdateValuesinTimer();
    observing_ = true;
    refreshing_ = true;
    checkMultiTradeisAvailable();
    setDefaultWindow();
}

int TradeTicketWindowController::selectedMode() const
{
    return TradeTicketRadioGroup ? TradeTicketRadioGroup->checkedId() : kInstantMode;
}

// ---- Modes -------------------------------------------------------------------------------------

void TradeTicketWindowController::TradeTicketRadioButtonClicked()
{
    const int mode = selectedMode();
    form_.setMode(mode);
    PlaceOrderButton->setProperty("image", QStringLiteral("buy_button_img.png"));
    if (mode == kInstantMode || mode == kOrderMode) {
        const bool order = mode == kOrderMode;
        enableSubviews(order, order ? 1.0 : 0.4);
        BuyCheckBox->setVisible(order);
        SellCheckBox->setVisible(order);
    }
    loadAvailableOrderControls();
    showForm();
}

void TradeTicketWindowController::enableSubviews(bool enabled, double alpha)
{
    for (QWidget *child : AdvancedTradeTicketBox->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->setEnabled(enabled);
        child->setProperty("alpha", alpha);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(child->graphicsEffect());
        if (alpha >= 1.0) {
            child->setGraphicsEffect(nullptr);
            continue;
        }
        if (!effect) {
            effect = new QGraphicsOpacityEffect(child);
            child->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha);
    }
}

void TradeTicketWindowController::loadAvailableOrderControls()
{
    if (!windowLoaded_ || selectedMode() != kOrderMode)
        return;
    bracketsAllowed_ = form_.chooseAllowedSide();
    PlaceOrderButton->setProperty("image", form_.side() == TicketForm::kBuy ? QStringLiteral("buy_button_img.png")
                                                                             : QStringLiteral("sell_button_img.png"));
}

// ---- Accounts, instrument, quantities ------------------------------------------------------------

void TradeTicketWindowController::LoadAccountDetails()
{
    const QStringList ids = form_.loadAccounts();
    QSignalBlocker block(AccountComboBox);
    AccountComboBox->clear();
    AccountComboBox->addItems(ids);
    const AccountDetailsPtr &account = form_.account();
    AccountComboBox->setCurrentIndex(account ? AccountComboBox->findText(QString::number(account->AccountId)) : -1);
}

void TradeTicketWindowController::LoadSymbolDetails(bool keepItem)
{
    const QStringList watchlist = form_.watchlist();
    if (!keepItem && !watchlist.isEmpty())
        form_.setItemCode(watchlist.first());
    {
        QSignalBlocker block(SymbolComboBox);
        SymbolComboBox->clear();
        SymbolComboBox->addItems(watchlist);
    }
    SymbolSelectionIsChanging(form_.itemCode());
}

void TradeTicketWindowController::AccountSelectionIsChanging(const QString &accountId)
{
    form_.chooseAccount(accountId);
    QSignalBlocker block(AccountComboBox);
    AccountComboBox->setCurrentIndex(AccountComboBox->findText(accountId));
}

void TradeTicketWindowController::SymbolSelectionIsChanging(const QString &code)
{
    form_.chooseItem(code);
    const ItemDetailsPtr &item = form_.item();
    {
        QSignalBlocker block(SymbolComboBox);
        const QString shown = item ? item->Code : QString();
        int index = SymbolComboBox->findText(shown);
        if (index < 0 && !shown.isEmpty()) {
            // Opened from a list that holds an instrument the watchlist does not.
            SymbolComboBox->addItem(shown);
            index = SymbolComboBox->count() - 1;
        }
        SymbolComboBox->setCurrentIndex(index);
    }
    SymbolDescriptionTextField->setText(item ? item->Name : QString());
    TradeChart->setValue(code, QStringLiteral("9#4"));
    UpdateValuesinTimer();
    loadAvailableOrderControls();
    LoadQuantity();
}

void TradeTicketWindowController::LoadQuantity()
{
    const QStringList entries = form_.loadQuantities();
    QuantityComboBox->clear();
    QuantityComboBox->addItems(entries);
    QuantityComboBox->setCurrentIndex(-1);
    QuantityComboBox->setEditText(form_.quantityText());
    showContractValue();
}

void TradeTicketWindowController::showContractValue()
{
    QuantityDescriptionTextField->setText(leftToRightRun(form_.contractValueText()));
}

// ---- The one-second refresh ---------------------------------------------------------------------

void TradeTicketWindowController::updatePriceButton(PriceButton *button, QLabel *arrow, double price,
                                                    double &previous, const QFont &font)
{
    const ItemDetails &item = form_.item() ? *form_.item() : noItem();
    PriceHighlightSettings settings;
    settings.kFont = font;
    settings.kPrice = Formatter::formatDecimal(price, item.DecimalPlaces);
    settings.kMostSignificantDigitLength = QString::number(item.mostSignificantDigitLength);
    settings.kLeastSignificantDigitLength = QString::number(item.leastSignificantDigitLength);
    // Prices that are not current are greyed and show no tick direction.
    const bool live = DataLiveness::shared().isLive();
    settings.kTextColor = live ? QColor(Qt::white) : kNotLivePrice;
    button->setAttributedTitle(CustomLabelStyle::getPriceHighlightAttributedStringWithSettings(settings));
    if (!live) {
        arrow->clear();
        arrow->setProperty("image", QString());
    } else if (price > previous) {
        arrow->setText(QStringLiteral("\u25B2"));
        arrow->setStyleSheet(QStringLiteral("color: %1;").arg(kRisingArrow.name()));
        arrow->setProperty("image", QStringLiteral("banner_green_arrow"));
    } else if (price < previous) {
        arrow->setText(QStringLiteral("\u25BC"));
        arrow->setStyleSheet(QStringLiteral("color: %1;").arg(kFallingArrow.name()));
        arrow->setProperty("image", QStringLiteral("banner_red_arrow"));
    } else {
        arrow->clear();
        arrow->setProperty("image", QString());
    }
    if (form_.item())
        previous = price;
}

void TradeTicketWindowController::UpdateValuesinTimer(const ClockBeat &beat)
{
    if (!windowLoaded_)
        return;
    const ItemDetailsPtr &record = form_.item();
    const ItemDetails &item = record ? *record : noItem();
    SymbolTextLabel->setText(item.Code);
    const QString time = Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
        item.UpdateTime, QLatin1String(kDisplayTimeFormat), QStringLiteral("HH:mm:ss"));
    TimeTextLabel->setText(time.isNull() ? QString() : time);
    LowTextLabel->setText(QStringLiteral("%1 : %2").arg(text(LanguageIds::k0196), leftToRightRun(Formatter::formatDecimal(item.Low, item.DecimalPlaces))));
    HighTextLabel->setText(QStringLiteral("%1 : %2").arg(text(LanguageIds::k0195), leftToRightRun(Formatter::formatDecimal(item.High, item.DecimalPlaces))));
    if (item.priceTick != 0)
        SpreadTextLabel->setText(Decimal::fromDouble((item.Ask - item.Bid) / item.priceTick).toString());
    else
        SpreadTextLabel->setText(QStringLiteral("0"));
    double previousAsk = item.previousAsk, previousBid = item.previousBid;
    updatePriceButton(buyButton, buyIndicatorImageView, item.Ask, record ? record->previousAsk : previousAsk,
                      buyLabelFont_);
    updatePriceButton(sellButton, sellIndicatorImageView, item.Bid, record ? record->previousBid : previousBid,
                      sellLabelFont_);
    updatePriceTextFieldColor();
    if (beat.depthChanged(record.get())) {
        const QString code = record ? form_.itemCode() : QString();
        buyMarketDepthTableController->setValue(code, QStringLiteral("ItemCode"));
        sellMarketDepthTableController->setValue(code, QStringLiteral("ItemCode"));
    }
    RefreshMultiTradeTableview(beat);
}

// ---- Drawers -----------------------------------------------------------------------------------

void TradeTicketWindowController::setDrawerOpen(QFrame *drawer, bool open)
{
    if (drawer->isVisibleTo(this) == open)
        return;
    // The multi-account drawer opens on the left edge: the ticket's own controls stay put, as
    // far as the screen leaves room for the drawer.
    drawer->setVisible(open);
    if (drawer == leftDrawer && isVisible()) {
        if (open) {
            const QRect area = screen() ? screen()->availableGeometry() : QRect();
            const int left = std::max(area.isValid() ? area.left() : 0, x() - drawer->sizeHint().width());
            leftDrawerShift_ = x() - left;
            move(left, y());
        } else {
            move(x() + leftDrawerShift_, y());
            leftDrawerShift_ = 0;
        }
    }
    adjustSize();
}

void TradeTicketWindowController::toggleRightDrawer()
{
    const bool open = !rightDrawer->isVisibleTo(this);
    setDrawerOpen(rightDrawer, open);
    toggleMarketDepth_ = open;
}

void TradeTicketWindowController::toggleLeftDrawer()
{
    const bool open = !leftDrawer->isVisibleTo(this);
    setDrawerOpen(leftDrawer, open);
    form_.setMultiTrade(open);
    DisableControlsonMultiTrade();
    showForm();
    tableReload();
}

void TradeTicketWindowController::setDefaultWindow()
{
    if (toggleMarketDepth_ && rightDrawer->isVisibleTo(this)) {
        setDrawerOpen(rightDrawer, false);
        toggleMarketDepth_ = false;
    }
    if (form_.multiTrade() && leftDrawer->isVisibleTo(this)) {
        setDrawerOpen(leftDrawer, false);
        form_.setMultiTrade(false);
        showForm();
    }
    DisableControlsonMultiTrade();
}

// ---- Notifications and switches ------------------------------------------------------------------

void TradeTicketWindowController::updateItemsinSymbolComboBox()
{
    if (form_.watchlist().isEmpty()) {
        close();
        return;
    }
    LoadSymbolDetails(false);
    form_.refillPrices();
    form_.loadOrderTypes();
    form_.loadValidities();
    showForm();
}

void TradeTicketWindowController::showConfirmationCheckBoxClicked()
{
    if (const std::shared_ptr<GUIObjects> gui = AppDelegate::shared().guiObjects())
        gui->showConfirmationAlert = showConfirmationCheckBox->isChecked();
}

// ---- Closing -----------------------------------------------------------------------------------

void TradeTicketWindowController::windowWillClose()
{
    if (!windowLoaded_)
        return;
    setDefaultWindow();
    observing_ = false;
    refreshing_ = false;
    if (currentSheet)
        currentSheet->reject();
}

void TradeTicketWindowController::closeEvent(QCloseEvent *event)
{
    windowWillClose();
    QDialog::closeEvent(event);
}

void TradeTicketWindowController::hideEvent(QHideEvent *event)
{
    // Asked of the native window, which follows the window manager's frame as it changes.
    if (const QWindow *native = windowHandle(); native && native->frameGeometry() != native->geometry()) {
        framedAt_ = native->frameGeometry().topLeft();
        frameMargins_ = native->frameMargins();
    }
    QDialog::hideEvent(event);
}

void TradeTicketWindowController::reject()
{
    windowWillClose();
    QDialog::reject();
}

void TradeTicketWindowController::alert(const QString &message)
{
    // Shown as a sheet on the ticket: it concerns this window alone and leaves the rest of the
    // application usable.
    if (currentSheet && currentSheet->isVisible())
        currentSheet->done(0);
    auto *box = new PlainMessageBox(QMessageBox::Information, text(LanguageIds::k10980), message, this);
    box->setObjectName(QStringLiteral("ticketAlert"));
    box->addButton(text(LanguageIds::k0167), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    currentSheet = box;
    box->open();
}
