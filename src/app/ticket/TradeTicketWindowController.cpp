#include "ticket/TradeTicketWindowController.h"

#include "AppGUIObjects.h"
#include "AppTexts.h"
#include "model/GroupDetails.h"
#include "model/GroupInstruments.h"
#include "orders/OrderMananger.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/CommonAlert.h"
#include "support/Decimal.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "ticket/MarketDepthTableController.h"
#include "ticket/MultiTradeTableModel.h"
#include "ticket/TicketQuantityList.h"
#include "ticket/TicketStepper.h"
#include "chart/ChartController.h"
#include "widgets/AppTheme.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomTextField.h"
#include "widgets/DecimalTextField.h"
#include "widgets/EditableTableHeaderCell.h"
#include "widgets/PlainMessageBox.h"
#include "widgets/PriceButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char kDisplayTimeFormat[] = "MM/dd/yyyy HH:mm:ss";
const QColor kBuyFill(0x1e, 0x7d, 0x4f);
const QColor kSellFill(0xb3, 0x3a, 0x3a);
const QColor kRisingArrow(0x3c, 0xd0, 0x70);
const QColor kFallingArrow(0xff, 0x5a, 0x5a);

// The record every figure reads 0 from when the item code names no instrument.
const ItemDetails &noItem()
{
    static const ItemDetails empty;
    return empty;
}

QLabel *caption(const char *key, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setProperty("tag", QString::fromLatin1(key));
    return label;
}

QLabel *figure(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TradeTicketWindowController::TradeTicketWindowController(QWidget *parent) : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TradeTicketWindowController"));
    timer.setInterval(1000);
    timer.setTimerType(Qt::CoarseTimer);
    connect(&timer, &QTimer::timeout, this, &TradeTicketWindowController::UpdateValuesinTimer);
}

TradeTicketWindowController::~TradeTicketWindowController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- Session access ----------------------------------------------------------------------------

BusinessBase *TradeTicketWindowController::session() const
{
    return AppDelegate::shared().businessbase.get();
}

OrderMananger *TradeTicketWindowController::orders() const
{
    return AppDelegate::shared().orderMananger.get();
}

QString TradeTicketWindowController::text(const char *key) const
{
    return appText(QString::fromLatin1(key));
}

std::shared_ptr<GroupInstruments> TradeTicketWindowController::groupInstrumentFor(const AccountDetails *account) const
{
    const BusinessBase *s = session();
    if (!s || !account || !itemDetails)
        return nullptr;
    const GroupDetailsPtr group = s->GroupDetailCollection.value(account->GroupId);
    return group ? group->GroupInstrumentCollection.value(QString::number(itemDetails->InstrumentId)) : nullptr;
}

std::shared_ptr<GroupInstruments> TradeTicketWindowController::groupInstrument() const
{
    return groupInstrumentFor(accountDetails.get());
}

int TradeTicketWindowController::decimals() const
{
    return itemDetails ? itemDetails->DecimalPlaces : 2;
}

double TradeTicketWindowController::quantityNumber() const
{
    return QuantityComboBox ? QuantityComboBox->currentText().toDouble() : 0;
}

// ---- The window --------------------------------------------------------------------------------

void TradeTicketWindowController::buildWindow()
{
    setWindowTitle(QStringLiteral(" "));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setSizeConstraint(QLayout::SetFixedSize);

    leftDrawer = buildMultiAccountDrawer();
    rightDrawer = buildDepthDrawer();
    auto *centre = new QWidget;
    auto *column = new QVBoxLayout(centre);
    column->setContentsMargins(10, 8, 10, 10);
    column->setSpacing(8);

    // Mode, drawers and the confirmation switch.
    auto *top = new QHBoxLayout;
    instantRadio = new QRadioButton;
    orderRadio = new QRadioButton;
    TradeTicketRadioGroup = new QButtonGroup(this);
    TradeTicketRadioGroup->addButton(instantRadio, kInstantMode);
    TradeTicketRadioGroup->addButton(orderRadio, kOrderMode);
    multitradeButton = new QPushButton;
    marketDepthChartButton = new QPushButton;
    for (QPushButton *b : {multitradeButton, marketDepthChartButton}) {
        b->setAutoDefault(false);
        b->setFlat(true);
    }
    top->addWidget(multitradeButton);
    top->addStretch(1);
    top->addWidget(instantRadio);
    top->addWidget(orderRadio);
    top->addStretch(1);
    top->addWidget(marketDepthChartButton);
    column->addLayout(top);

    column->addWidget(buildTradePanel());
    column->addWidget(buildPriceStrip());
    TradeChart = new ChartController;
    TradeChart->setFixedHeight(130);
    column->addWidget(TradeChart);
    column->addWidget(buildOrderForm());
    showConfirmationCheckBox = new QCheckBox;
    showConfirmationCheckBox->setChecked(true); // in step with the switch, which starts on
    column->addWidget(showConfirmationCheckBox);

    row->addWidget(leftDrawer);
    row->addWidget(centre);
    row->addWidget(rightDrawer);
    leftDrawer->hide();
    rightDrawer->hide();

    sellLabelFont = sellButton->font();
    buyLabelFont = buyButton->font();
    wireControls();
    setTabOrder();
    addShortcuts();
}

QWidget *TradeTicketWindowController::buildTradePanel()
{
    tradeTicketBox = new QFrame;
    tradeTicketBox->setObjectName(QStringLiteral("tradeTicketBox"));
    auto *grid = new QGridLayout(tradeTicketBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    AccountComboBox = new QComboBox;
    SymbolComboBox = new QComboBox;
    SymbolDescriptionTextField = figure(QStringLiteral("SymbolDescriptionTextField"));
    QuantityComboBox = new CustomComboBox;
    QuantityComboBox->setInsertPolicy(QComboBox::NoInsert);
    QuantityComboBox->setMaxVisibleItems(20);
    QuantityDescriptionTextField = figure(QStringLiteral("QuantityDescriptionTextField"));
    QuantityDescriptionTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QComboBox *box : {AccountComboBox, SymbolComboBox, static_cast<QComboBox *>(QuantityComboBox)})
        box->setMinimumWidth(120);
    grid->addWidget(caption(LanguageIds::k0012, tradeTicketBox), 0, 0);
    grid->addWidget(AccountComboBox, 0, 1);
    grid->addWidget(caption(LanguageIds::k30120, tradeTicketBox), 1, 0);
    grid->addWidget(SymbolComboBox, 1, 1);
    grid->addWidget(SymbolDescriptionTextField, 1, 2);
    grid->addWidget(caption(LanguageIds::k0027, tradeTicketBox), 2, 0);
    grid->addWidget(QuantityComboBox, 2, 1);
    grid->addWidget(QuantityDescriptionTextField, 2, 2);
    grid->setColumnStretch(2, 1);
    return tradeTicketBox;
}

QWidget *TradeTicketWindowController::buildPriceStrip()
{
    auto *strip = new QWidget;
    auto *grid = new QGridLayout(strip);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    SymbolTextLabel = figure(QStringLiteral("SymbolTextLabel"));
    TimeTextLabel = figure(QStringLiteral("TimeTextLabel"));
    LowTextLabel = figure(QStringLiteral("LowTextLabel"));
    HighTextLabel = figure(QStringLiteral("HighTextLabel"));
    SpreadTextLabel = figure(QStringLiteral("SpreadTextLabel"));
    QFont bold = SymbolTextLabel->font();
    bold.setBold(true);
    SymbolTextLabel->setFont(bold);
    TimeTextLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    HighTextLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SpreadTextLabel->setAlignment(Qt::AlignCenter);
    SpreadTextLabel->setMinimumWidth(48);

    sellButton = new PriceButton;
    buyButton = new PriceButton;
    sellButton->setObjectName(QStringLiteral("sellButton"));
    buyButton->setObjectName(QStringLiteral("buyButton"));
    sellButton->setFillColor(kSellFill);
    buyButton->setFillColor(kBuyFill);
    sellIndicatorImageView = figure(QStringLiteral("sellIndicatorImageView"));
    buyIndicatorImageView = figure(QStringLiteral("buyIndicatorImageView"));
    for (QLabel *arrow : {sellIndicatorImageView, buyIndicatorImageView}) {
        arrow->setFixedWidth(14);
        arrow->setAlignment(Qt::AlignCenter);
    }

    grid->addWidget(SymbolTextLabel, 0, 0, 1, 2);
    grid->addWidget(TimeTextLabel, 0, 3, 1, 2);
    grid->addWidget(sellIndicatorImageView, 1, 0);
    grid->addWidget(sellButton, 1, 1);
    auto *spread = new QVBoxLayout;
    spread->addStretch(1);
    spread->addWidget(caption(LanguageIds::k30121, strip), 0, Qt::AlignHCenter);
    spread->addWidget(SpreadTextLabel);
    spread->addStretch(1);
    grid->addLayout(spread, 1, 2);
    grid->addWidget(buyButton, 1, 3);
    grid->addWidget(buyIndicatorImageView, 1, 4);
    grid->addWidget(LowTextLabel, 2, 0, 1, 2);
    grid->addWidget(HighTextLabel, 2, 3, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return strip;
}

QWidget *TradeTicketWindowController::buildOrderForm()
{
    AdvancedTradeTicketBox = new QFrame;
    AdvancedTradeTicketBox->setObjectName(QStringLiteral("AdvancedTradeTicketBox"));
    AdvancedTradeTicketBox->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(AdvancedTradeTicketBox);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    OrderTypeComboBox = new QComboBox;
    ValidityComboBox = new QComboBox;
    TimeinforceComboBox = new QComboBox;
    PriceTextField = new DecimalTextField;
    PriceStepper = new TicketStepper;
    TakeProfitCheckBox = new QCheckBox;
    TakeProfitPriceTextField = new DecimalTextField;
    TakeProfitStepper = new TicketStepper;
    StopLossCheckBox = new QCheckBox;
    StopLossPriceTextField = new DecimalTextField;
    StopLossStepper = new TicketStepper;
    DeviationCheckBox = new QCheckBox;
    DeviationTextField = new CustomTextField;
    contigentpricesuggestionLabel = figure(QStringLiteral("contigentpricesuggestionLabel"));
    takeprofitpricesuggestionLabel = figure(QStringLiteral("takeprofitpricesuggestionLabel"));
    stoplosspricesuggestionLabel = figure(QStringLiteral("stoplosspricesuggestionLabel"));
    BuyCheckBox = new QCheckBox;
    SellCheckBox = new QCheckBox;
    PlaceOrderButton = new QPushButton;
    PlaceOrderButton->setAutoDefault(false);
    PlaceOrderButton->setMinimumHeight(30);
    for (QLineEdit *field : {static_cast<QLineEdit *>(PriceTextField), static_cast<QLineEdit *>(TakeProfitPriceTextField),
                             static_cast<QLineEdit *>(StopLossPriceTextField), static_cast<QLineEdit *>(DeviationTextField)}) {
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setMinimumWidth(100);
    }
    for (QLabel *hint : {contigentpricesuggestionLabel, takeprofitpricesuggestionLabel, stoplosspricesuggestionLabel}) {
        QFont small = hint->font();
        small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
        hint->setFont(small);
        hint->setMinimumWidth(150);
    }

    int r = 0;
    grid->addWidget(caption(LanguageIds::k30122, AdvancedTradeTicketBox), r, 0);
    grid->addWidget(OrderTypeComboBox, r, 1, 1, 2);
    grid->addWidget(caption(LanguageIds::k30123, AdvancedTradeTicketBox), r, 3);
    grid->addWidget(ValidityComboBox, r++, 4);
    grid->addWidget(caption(LanguageIds::k30124, AdvancedTradeTicketBox), r, 0);
    grid->addWidget(PriceTextField, r, 1);
    grid->addWidget(PriceStepper, r, 2);
    grid->addWidget(caption(LanguageIds::k30125, AdvancedTradeTicketBox), r, 3);
    grid->addWidget(TimeinforceComboBox, r++, 4);
    grid->addWidget(contigentpricesuggestionLabel, r++, 1, 1, 4);
    grid->addWidget(TakeProfitCheckBox, r, 0);
    grid->addWidget(TakeProfitPriceTextField, r, 1);
    grid->addWidget(TakeProfitStepper, r, 2);
    grid->addWidget(takeprofitpricesuggestionLabel, r++, 3, 1, 2);
    grid->addWidget(StopLossCheckBox, r, 0);
    grid->addWidget(StopLossPriceTextField, r, 1);
    grid->addWidget(StopLossStepper, r, 2);
    grid->addWidget(stoplosspricesuggestionLabel, r++, 3, 1, 2);
    grid->addWidget(DeviationCheckBox, r, 0);
    grid->addWidget(DeviationTextField, r++, 1);
    grid->addWidget(BuyCheckBox, r, 0);
    grid->addWidget(SellCheckBox, r, 1);
    grid->addWidget(PlaceOrderButton, r, 3, 1, 2);
    grid->setColumnStretch(4, 1);
    return AdvancedTradeTicketBox;
}

QFrame *TradeTicketWindowController::buildDepthDrawer()
{
    auto *drawer = new QFrame;
    drawer->setObjectName(QStringLiteral("rightDrawer"));
    drawer->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(drawer);
    column->setContentsMargins(8, 8, 8, 8);
    buyMarketDepthTableController = new BuyMarketDepthTableController(this);
    sellMarketDepthTableController = new SellMarketDepthTableController(this);
    buyMarketDepthTableView = new QTableView;
    sellMarketDepthTableView = new QTableView;
    buyMarketDepthTableView->setModel(buyMarketDepthTableController);
    sellMarketDepthTableView->setModel(sellMarketDepthTableController);
    for (QTableView *table : {buyMarketDepthTableView, sellMarketDepthTableView}) {
        table->setObjectName(table == buyMarketDepthTableView ? QStringLiteral("BuyMarketDepthTableView")
                                                               : QStringLiteral("SellMarketDepthTableView"));
        table->verticalHeader()->hide();
        table->verticalHeader()->setDefaultSectionSize(22);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setFocusPolicy(Qt::NoFocus);
        table->setShowGrid(false);
        table->setFixedWidth(200);
        table->setFixedHeight(22 * (MarketDepthTableController::kMaxLevels + 1) + 6);
        column->addWidget(table);
    }
    column->addStretch(1);
    return drawer;
}

QFrame *TradeTicketWindowController::buildMultiAccountDrawer()
{
    auto *drawer = new QFrame;
    drawer->setObjectName(QStringLiteral("leftDrawer"));
    drawer->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(drawer);
    column->setContentsMargins(8, 8, 8, 8);
    multiAccountSelectAllCheckBox = new QCheckBox;
    multitradeTableView = new QTableView;
    multitradeTableView->setObjectName(QStringLiteral("multitradeTableView"));
    multitradeModel_ = new MultiTradeTableModel(this, this);
    auto *header = new EditableTableHeaderCell(Qt::Horizontal, multitradeTableView);
    multitradeTableView->setHorizontalHeader(header);
    multitradeTableView->setModel(multitradeModel_);
    multitradeTableView->verticalHeader()->hide();
    multitradeTableView->verticalHeader()->setDefaultSectionSize(22);
    multitradeTableView->setSelectionMode(QAbstractItemView::NoSelection);
    multitradeTableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                         | QAbstractItemView::AnyKeyPressed);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->resizeSection(0, 28);
    header->resizeSection(1, 70);
    header->resizeSection(2, 80);
    header->setStretchLastSection(true);
    multitradeTableView->setFixedWidth(320);
    multitradeTableView->setMinimumHeight(200);
    column->addWidget(multiAccountSelectAllCheckBox);
    column->addWidget(multitradeTableView, 1);
    return drawer;
}

void TradeTicketWindowController::wireControls()
{
    connect(TradeTicketRadioGroup, &QButtonGroup::idClicked, this, [this] { TradeTicketRadioButtonClicked(); });
    connect(marketDepthChartButton, &QPushButton::clicked, this, &TradeTicketWindowController::toggleRightDrawer);
    connect(multitradeButton, &QPushButton::clicked, this, &TradeTicketWindowController::toggleLeftDrawer);
    connect(showConfirmationCheckBox, &QCheckBox::clicked, this,
            &TradeTicketWindowController::showConfirmationCheckBoxClicked);
    // Only the user's choices run the handlers: the window's own updates of the boxes do not.
    for (QComboBox *box : {AccountComboBox, SymbolComboBox, static_cast<QComboBox *>(QuantityComboBox),
                           OrderTypeComboBox, ValidityComboBox, TimeinforceComboBox})
        connect(box, &QComboBox::textActivated, this, [this, box](const QString &item) {
            comboBoxSelectionIsChanging(box, item);
        });
    connect(QuantityComboBox->lineEdit(), &QLineEdit::textEdited, this,
            [this] { controlTextDidChange(QuantityComboBox->lineEdit()); });
    for (QLineEdit *field : {static_cast<QLineEdit *>(PriceTextField), static_cast<QLineEdit *>(TakeProfitPriceTextField),
                             static_cast<QLineEdit *>(StopLossPriceTextField)})
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
    connect(PriceStepper, &TicketStepper::stepped, this, &TradeTicketWindowController::priceStepperButtonPressed);
    connect(TakeProfitStepper, &TicketStepper::stepped, this,
            &TradeTicketWindowController::takeProfitStepperButtonPressed);
    connect(StopLossStepper, &TicketStepper::stepped, this, &TradeTicketWindowController::stopLossStepperButtonPressed);
    connect(TakeProfitCheckBox, &QCheckBox::clicked, this, &TradeTicketWindowController::takeProfitCheckboxSelect);
    connect(StopLossCheckBox, &QCheckBox::clicked, this, &TradeTicketWindowController::stopLossCheckboxSelect);
    connect(DeviationCheckBox, &QCheckBox::clicked, this, &TradeTicketWindowController::deviationCheckboxSelect);
    connect(buyButton, &QPushButton::clicked, this, &TradeTicketWindowController::buyButtonClicked);
    connect(sellButton, &QPushButton::clicked, this, &TradeTicketWindowController::sellButtonClicked);
    // The side boxes act as the two buttons do in order mode: one side is always chosen.
    connect(BuyCheckBox, &QCheckBox::clicked, this, &TradeTicketWindowController::buyButtonClicked);
    connect(SellCheckBox, &QCheckBox::clicked, this, &TradeTicketWindowController::sellButtonClicked);
    connect(PlaceOrderButton, &QPushButton::clicked, this, &TradeTicketWindowController::placeOrderButtonClicked);
    connect(multiAccountSelectAllCheckBox, &QCheckBox::clicked, this,
            &TradeTicketWindowController::selectAllMultiAccountCheckBoxClicked);
    connect(multitradeTableView->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &TradeTicketWindowController::doubleClickInTableViewHeader);
}

void TradeTicketWindowController::setTabOrder()
{
    const QList<QWidget *> order{instantRadio, orderRadio, AccountComboBox, SymbolComboBox, QuantityComboBox,
                                 sellButton, buyButton, OrderTypeComboBox, ValidityComboBox, PriceTextField,
                                 TimeinforceComboBox, TakeProfitCheckBox, TakeProfitPriceTextField,
                                 StopLossCheckBox, StopLossPriceTextField, DeviationCheckBox, DeviationTextField,
                                 BuyCheckBox, SellCheckBox, PlaceOrderButton, showConfirmationCheckBox,
                                 multitradeButton, marketDepthChartButton, multiAccountSelectAllCheckBox,
                                 multitradeTableView};
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TradeTicketWindowController::addShortcuts()
{
    // Quick trading from the keyboard: the same actions as the buttons, confirmation included.
    const auto add = [this](const QKeySequence &keys, auto slot) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_B), [this] { if (buyButton->isEnabled()) buyButtonClicked(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { if (sellButton->isEnabled()) sellButtonClicked(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_1), [this] {
        instantRadio->setChecked(true);
        TradeTicketRadioButtonClicked();
    });
    add(QKeySequence(Qt::CTRL | Qt::Key_2), [this] {
        orderRadio->setChecked(true);
        TradeTicketRadioButtonClicked();
    });
    add(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { toggleRightDrawer(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_M), [this] { if (multitradeButton->isVisible()) toggleLeftDrawer(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] {
        if (PlaceOrderButton->isEnabled())
            placeOrderButtonClicked();
    });
    buyButton->setToolTip(QStringLiteral("Ctrl+B"));
    sellButton->setToolTip(QStringLiteral("Ctrl+S"));
    marketDepthChartButton->setToolTip(QStringLiteral("Ctrl+D"));
    multitradeButton->setToolTip(QStringLiteral("Ctrl+M"));
    PlaceOrderButton->setToolTip(QStringLiteral("Ctrl+Enter"));
}

// ---- Opening -----------------------------------------------------------------------------------

bool TradeTicketWindowController::openFromWatchlist(const QString &code)
{
    const BusinessBase *s = AppDelegate::shared().businessbase.get();
    auto *gui = dynamic_cast<AppGUIObjects *>(AppDelegate::shared().guiObjects.get());
    const ItemDetailsPtr item = s ? s->instrumentStore().find(code) : nullptr;
    if (!gui)
        return false;
    if (!item || !item->isInstrumentTradingStatusActive()) {
        CommonAlert::ShowCommonAlertVieWwithMessage(appText(QString::fromLatin1(LanguageIds::k1069)),
                                                    appText(QString::fromLatin1(LanguageIds::k10980)));
        return false;
    }
    TradeTicketWindowController *ticket = gui->getTradeTicketWindowController();
    ticket->setIsTradeTicketfromWatchlist(true);
    ticket->setValue(code, QStringLiteral("ItemCode"));
    ticket->windowDidAppear();
    ticket->runModalWindow();
    return true;
}

void TradeTicketWindowController::setValue(const QString &value, const QString &)
{
    itemCode = value;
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
    show();
    raise();
    activateWindow();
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
    if (!observing_) {
        observing_ = true;
        NotificationCenter &centre = NotificationCenter::defaultCenter();
        centre.addObserver(this, QLatin1String(NotificationNames::TableHeaderEditNotification),
                           [this](const Notification &n) { TableHeaderEdited(n); });
        centre.addObserver(this, QLatin1String(NotificationNames::ItemUpdateNotification),
                           [this](const Notification &n) { updateItemsinSymbolComboBox(n); });
    }
    if (!timer.isActive())
        timer.start();
    checkMultiTradeisAvailable();
    setDefaultWindow();
}

int TradeTicketWindowController::selectedMode() const
{
    return TradeTicketRadioGroup ? TradeTicketRadioGroup->checkedId() : kInstantMode;
}

void TradeTicketWindowController::updateLanguageStrings()
{
    setWindowTitle(text(LanguageIds::k0109));
    instantRadio->setText(text(LanguageIds::k0341));
    orderRadio->setText(text(LanguageIds::k0342));
    TakeProfitCheckBox->setText(text(LanguageIds::k0233));
    StopLossCheckBox->setText(text(LanguageIds::k0234));
    DeviationCheckBox->setText(text(LanguageIds::k10848));
    PlaceOrderButton->setText(text(LanguageIds::k0123));
    showConfirmationCheckBox->setText(text(LanguageIds::k0343));
    marketDepthChartButton->setText(QStringLiteral("%1 >>").arg(text(LanguageIds::k0288)));
    multitradeButton->setText(QStringLiteral("<< %1").arg(text(LanguageIds::k0482)));
    BuyCheckBox->setText(text(LanguageIds::k0009));
    SellCheckBox->setText(text(LanguageIds::k0010));
    buyButton->setCaption(text(LanguageIds::k0009));
    sellButton->setCaption(text(LanguageIds::k0010));
    multiAccountSelectAllCheckBox->setText(text(LanguageIds::k30126));
    for (QWidget *box : {static_cast<QWidget *>(tradeTicketBox), static_cast<QWidget *>(AdvancedTradeTicketBox),
                         TradeChart->parentWidget()})
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->property("tag").isValid())
                label->setText(appText(LanguageString::setLanguageKey(label->property("tag").toString())));
    buyMarketDepthTableController->setHeaderTitles();
    sellMarketDepthTableController->setHeaderTitles();
    multitradeModel_->setHeaderTitles();
}

void TradeTicketWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.textFields = {DeviationTextField};
    request.drawers = {rightDrawer, leftDrawer};
    request.tableViews = {buyMarketDepthTableView, sellMarketDepthTableView, multitradeTableView};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

// ---- Modes -------------------------------------------------------------------------------------

void TradeTicketWindowController::TradeTicketRadioButtonClicked()
{
    LoadOrderType();
    LoadValidity();
    TakeProfitPriceTextField->clear();
    StopLossPriceTextField->clear();
    DeviationTextField->clear();
    PlaceOrderButton->setProperty("image", QStringLiteral("buy_button_img.png"));
    const int mode = selectedMode();
    if (mode == kInstantMode) {
        enableSubviews(false, 0.4);
        TakeProfitCheckBox->setChecked(false);
        StopLossCheckBox->setChecked(false);
        DeviationCheckBox->setChecked(false);
        BuyCheckBox->hide();
        SellCheckBox->hide();
        BuyCheckBox->setChecked(false);
        SellCheckBox->setChecked(false);
        updatePriceinTextField();
    } else if (mode == kOrderMode) {
        enableSubviews(true, 1.0);
        EnableAdvancedControls();
        TakeProfitCheckBox->setChecked(false);
        StopLossCheckBox->setChecked(false);
        EnableTakeProfitControl(false);
        EnableStopLossControl(false);
        DeviationCheckBox->setChecked(false);
        setEnableDeviationControl(false);
        BuyCheckBox->show();
        SellCheckBox->show();
        BuyCheckBox->setChecked(true);
        SellCheckBox->setChecked(false);
    }
    loadAvailableOrderControls();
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

// ---- Accounts, instrument, quantities ------------------------------------------------------------

void TradeTicketWindowController::LoadAccountDetails()
{
    const QList<AccountDetailsPtr> accounts = getAccountCollection();
    QSignalBlocker block(AccountComboBox);
    AccountComboBox->clear();
    for (const AccountDetailsPtr &a : accounts)
        AccountComboBox->addItem(QString::number(a->AccountId));
    if (!accounts.isEmpty())
        accountDetails = accounts.first();
    AccountComboBox->setCurrentIndex(accountDetails ? AccountComboBox->findText(QString::number(accountDetails->AccountId)) : -1);
}

void TradeTicketWindowController::LoadSymbolDetails(bool keepItem)
{
    const BusinessBase *s = session();
    const QStringList watchlist = s ? s->selectedSymbols : QStringList();
    if (!keepItem && !watchlist.isEmpty())
        itemCode = watchlist.first();
    {
        QSignalBlocker block(SymbolComboBox);
        SymbolComboBox->clear();
        SymbolComboBox->addItems(watchlist);
    }
    SymbolSelectionIsChanging(itemCode);
}

void TradeTicketWindowController::AccountSelectionIsChanging(const QString &accountId)
{
    const BusinessBase *s = session();
    accountDetails = s ? s->accountStore().find(accountId) : nullptr;
    QSignalBlocker block(AccountComboBox);
    AccountComboBox->setCurrentIndex(AccountComboBox->findText(accountId));
}

void TradeTicketWindowController::SymbolSelectionIsChanging(const QString &code)
{
    const BusinessBase *s = session();
    itemCode = code;
    itemDetails = s ? s->instrumentStore().find(code) : nullptr;
    {
        QSignalBlocker block(SymbolComboBox);
        const QString shown = itemDetails ? itemDetails->Code : QString();
        int index = SymbolComboBox->findText(shown);
        if (index < 0 && !shown.isEmpty()) {
            // Opened from a list that holds an instrument the watchlist does not.
            SymbolComboBox->addItem(shown);
            index = SymbolComboBox->count() - 1;
        }
        SymbolComboBox->setCurrentIndex(index);
    }
    SymbolDescriptionTextField->setText(itemDetails ? itemDetails->Name : QString());
    TradeChart->setValue(code, QStringLiteral("9#4"));
    UpdateValuesinTimer();
    loadAvailableOrderControls();
    LoadQuantity();
}

void TradeTicketWindowController::LoadQuantity()
{
    QuantityComboBox->clear();
    QuantityComboBox->setEditText(QStringLiteral("0"));
    calculateContarctValueforQuantity(0);
    const std::shared_ptr<GroupInstruments> settings = groupInstrument();
    quantityStepMissing = !settings || !(settings->OrderQtyStep > 0);
    if (!settings)
        return;
    const QList<Decimal> list =
        TicketQuantityList::quantities(settings->MinOrderQty, settings->OrderQtyStep, settings->MaxOrderQty);
    QStringList entries;
    entries.reserve(list.size());
    for (const Decimal &q : list)
        entries.append(q.toString());
    QuantityComboBox->addItems(entries);
    QuantityComboBox->setCurrentIndex(-1);
    QuantityComboBox->setEditText(QStringLiteral("0"));
}

void TradeTicketWindowController::calculateContarctValueforQuantity(double quantity)
{
    const double contractSize = itemDetails ? itemDetails->ContractSize : 0;
    QuantityDescriptionTextField->setText(QString::asprintf("%.2f x %.2f = %.2f", quantity, contractSize,
                                                            quantity * contractSize));
}

// ---- The one-second refresh ---------------------------------------------------------------------

void TradeTicketWindowController::updatePriceButton(PriceButton *button, QLabel *arrow, double price,
                                                    double &previous, const QFont &font)
{
    const ItemDetails &item = itemDetails ? *itemDetails : noItem();
    PriceHighlightSettings settings;
    settings.kFont = font;
    settings.kPrice = Formatter::formatDecimal(price, item.DecimalPlaces);
    settings.kMostSignificantDigitLength = QString::number(item.mostSignificantDigitLength);
    settings.kLeastSignificantDigitLength = QString::number(item.leastSignificantDigitLength);
    settings.kTextColor = Qt::white;
    button->setAttributedTitle(CustomLabelStyle::getPriceHighlightAttributedStringWithSettings(settings));
    if (price > previous) {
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
    if (itemDetails)
        previous = price;
}

void TradeTicketWindowController::UpdateValuesinTimer()
{
    if (!windowLoaded_)
        return;
    const ItemDetails &item = itemDetails ? *itemDetails : noItem();
    SymbolTextLabel->setText(item.Code);
    const QString time = Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
        item.UpdateTime, QLatin1String(kDisplayTimeFormat), QStringLiteral("HH:mm:ss"));
    TimeTextLabel->setText(time.isNull() ? QString() : time);
    LowTextLabel->setText(QStringLiteral("%1 : %2").arg(text(LanguageIds::k0196), Formatter::formatDecimal(item.Low, item.DecimalPlaces)));
    HighTextLabel->setText(QStringLiteral("%1 : %2").arg(text(LanguageIds::k0195), Formatter::formatDecimal(item.High, item.DecimalPlaces)));
    if (item.priceTick != 0)
        SpreadTextLabel->setText(Decimal::fromDouble((item.Ask - item.Bid) / item.priceTick).toString());
    else
        SpreadTextLabel->setText(QStringLiteral("0"));
    double previousAsk = item.previousAsk, previousBid = item.previousBid;
    updatePriceButton(buyButton, buyIndicatorImageView, item.Ask, itemDetails ? itemDetails->previousAsk : previousAsk,
                      buyLabelFont);
    updatePriceButton(sellButton, sellIndicatorImageView, item.Bid,
                      itemDetails ? itemDetails->previousBid : previousBid, sellLabelFont);
    updatePriceTextFieldColor();
    buyMarketDepthTableController->setValue(itemDetails ? itemCode : QString(), QStringLiteral("ItemCode"));
    sellMarketDepthTableController->setValue(itemDetails ? itemCode : QString(), QStringLiteral("ItemCode"));
    RefreshMultiTradeTableview();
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
    toggleMarketDepth = open;
}

void TradeTicketWindowController::toggleLeftDrawer()
{
    const bool open = !leftDrawer->isVisibleTo(this);
    setDrawerOpen(leftDrawer, open);
    toggleMultiTrade = open;
    DisableControlsonMultiTrade();
    LoadOrderType();
}

// ---- Notifications and switches ------------------------------------------------------------------

void TradeTicketWindowController::updateItemsinSymbolComboBox(const Notification &)
{
    const BusinessBase *s = session();
    if (!s || s->selectedSymbols.isEmpty()) {
        close();
        return;
    }
    LoadSymbolDetails(false);
    updatePriceinTextField();
    LoadOrderType();
    LoadValidity();
}

void TradeTicketWindowController::showConfirmationCheckBoxClicked()
{
    if (const std::shared_ptr<GUIObjects> gui = AppDelegate::shared().guiObjects)
        gui->showConfirmationAlert = showConfirmationCheckBox->isChecked();
}

void TradeTicketWindowController::loadAvailableOrderControls()
{
    if (!windowLoaded_ || selectedMode() != kOrderMode)
        return;
    const std::shared_ptr<GroupInstruments> settings = groupInstrument();
    const int bits = settings ? settings->availableOrderSettings : 0;
    const bool buy = bits & 0x1, sell = bits & 0x2;
    if (!(buy && sell)) {
        TakeProfitCheckBox->setEnabled(false);
        StopLossCheckBox->setEnabled(false);
        TakeProfitCheckBox->setChecked(false);
        StopLossCheckBox->setChecked(false);
        takeProfitCheckboxSelect();
        stopLossCheckboxSelect();
    }
    if (buy && sell) {
        buyButtonClicked();
        TakeProfitCheckBox->setEnabled(true);
        StopLossCheckBox->setEnabled(true);
    } else if (sell) {
        sellButtonClicked();
    } else {
        buyButtonClicked();
    }
}

// ---- Closing -----------------------------------------------------------------------------------

void TradeTicketWindowController::windowWillClose()
{
    if (!windowLoaded_)
        return;
    setDefaultWindow();
    NotificationCenter::defaultCenter().removeObserver(this);
    observing_ = false;
    timer.stop();
    if (currentSheet)
        currentSheet->reject();
}

void TradeTicketWindowController::closeEvent(QCloseEvent *event)
{
    windowWillClose();
    QDialog::closeEvent(event);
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
