// The ticket window's controls and their layout: the trade panel, the price strip with Buy and
// Sell, the tick chart, the order form, the two drawers, their texts and theme, and the wiring
// of every control to the window's reactions.
#include "ticket/TradeTicketWindowController.h"

#include "AppTexts.h"
#include "support/LanguageIds.h"
#include "ticket/MarketDepthTableController.h"
#include "ticket/MultiTradeTableModel.h"
#include "widgets/TicketStepper.h"
#include "chart/ChartController.h"
#include "widgets/AppTheme.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomTextField.h"
#include "widgets/DecimalTextField.h"
#include "widgets/EditableTableHeaderCell.h"
#include "widgets/ObjectNames.h"
#include "widgets/PriceButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QString>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

namespace {

// Fixed fill colours of the two price buttons, applied in buildPriceStrip.
const QColor kBuyFill(0x1e, 0x7d, 0x4f);
const QColor kSellFill(0xb3, 0x3a, 0x3a);

// The label is made with no text. Its language key is kept in the "tag" property, and
// updateLanguageStrings later sets the text of every label that carries a tag, so captions stay
// empty until that method runs.
QLabel *caption(const char *key, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setProperty("tag", QString::fromLatin1(key));
    return label;
}

// Plain text format keeps figures from the data from being read as rich text. The label has no
// parent until a layout takes it.
QLabel *figure(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

void TradeTicketWindowController::buildWindow()
{
    // The title stays a single space until updateLanguageStrings sets the translated one.
    setWindowTitle(QStringLiteral(" "));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // With a fixed-size constraint, the window takes the layout's size hint, so showing or hiding
    // a drawer widens or narrows the window instead of squeezing the centre column.
    row->setSizeConstraint(QLayout::SetFixedSize);

    // The drawers are built first. The multi-account drawer creates multitradeModel_, the
    // select-all box and the table that the naming, wiring and tab-order steps at the end use.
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
    // Each radio button's id in the group is its mode constant, so the group maps a button
    // straight to kInstantMode or kOrderMode.
    TradeTicketRadioGroup = new QButtonGroup(this);
    TradeTicketRadioGroup->addButton(instantRadio, kInstantMode);
    TradeTicketRadioGroup->addButton(orderRadio, kOrderMode);
    instantRadio->setObjectName(QStringLiteral("instantRadio"));
    orderRadio->setObjectName(QStringLiteral("orderRadio"));
    multitradeButton = new QPushButton;
    marketDepthChartButton = new QPushButton;
    multitradeButton->setObjectName(QStringLiteral("multitradeButton"));
    marketDepthChartButton->setObjectName(QStringLiteral("marketDepthChartButton"));
    for (QPushButton *b : {multitradeButton, marketDepthChartButton}) {
        // Neither button is auto-default, and both are drawn flat.
        b->setAutoDefault(false);
        b->setFlat(true);
    }
    // The multi-account button sits on the left and the depth button on the right, matching the
    // side each drawer opens on. Two equal stretches keep the mode radios centred between them.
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
    TradeChart->setFixedHeight(kChartHeight);
    column->addWidget(TradeChart);
    column->addWidget(buildOrderForm());
    showConfirmationCheckBox = new QCheckBox;
    showConfirmationCheckBox->setChecked(true); // in step with the switch, which starts on
    column->addWidget(showConfirmationCheckBox);

    // The centre column sits between the two drawers. Both drawers start hidden, so the window
    // first shows only the centre.
    row->addWidget(leftDrawer);
    row->addWidget(centre);
    row->addWidget(rightDrawer);
    leftDrawer->hide();
    rightDrawer->hide();

    // The price buttons exist only after buildPriceStrip has run above, so their initial fonts can
    // be copied here and not earlier.
    sellLabelFont_ = sellButton->font();
    buyLabelFont_ = buyButton->font();
    // Naming, wiring and tab order all refer to controls made by the build steps above, so they
    // run only after every control exists.
    nameControls();
    wireControls();
    wireOrderForm();
    setTabOrder();
    addShortcuts();
}

void TradeTicketWindowController::nameControls()
{
    // Each control is found by its member's name (the labels, price buttons, drawers and tables
    // are named where they are made).
    nameObjects({
        {TradeTicketRadioGroup, "TradeTicketRadioGroup"},
        {instantRadio, "instantRadio"},
        {orderRadio, "orderRadio"},
        {AccountComboBox, "AccountComboBox"},
        {SymbolComboBox, "SymbolComboBox"},
        {QuantityComboBox, "QuantityComboBox"},
        {OrderTypeComboBox, "OrderTypeComboBox"},
        {ValidityComboBox, "ValidityComboBox"},
        {PriceTextField, "PriceTextField"},
        {PriceStepper, "PriceStepper"},
        {TakeProfitCheckBox, "TakeProfitCheckBox"},
        {TakeProfitPriceTextField, "TakeProfitPriceTextField"},
        {TakeProfitStepper, "TakeProfitStepper"},
        {StopLossCheckBox, "StopLossCheckBox"},
        {StopLossPriceTextField, "StopLossPriceTextField"},
        {StopLossStepper, "StopLossStepper"},
        {TimeinforceComboBox, "TimeinforceComboBox"},
        {BuyCheckBox, "BuyCheckBox"},
        {SellCheckBox, "SellCheckBox"},
        {PlaceOrderButton, "PlaceOrderButton"},
        {TradeChart, "TradeChart"},
        {buyMarketDepthTableController, "buyMarketDepthTableController"},
        {sellMarketDepthTableController, "sellMarketDepthTableController"},
        {multitradeButton, "multitradeButton"},
        {DeviationCheckBox, "DeviationCheckBox"},
        {DeviationTextField, "DeviationTextField"},
        {multiAccountSelectAllCheckBox, "multiAccountSelectAllCheckBox"},
        {showConfirmationCheckBox, "showConfirmationCheckBox"},
        {marketDepthChartButton, "marketDepthChartButton"},
    });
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
    AccountComboBox->setObjectName(QStringLiteral("AccountComboBox"));
    SymbolComboBox = new QComboBox;
    SymbolDescriptionTextField = figure(QStringLiteral("SymbolDescriptionTextField"));
    QuantityComboBox = new CustomComboBox;
    // Quantities typed into the box are not added to its list.
    QuantityComboBox->setInsertPolicy(QComboBox::NoInsert);
    QuantityComboBox->setMaxVisibleItems(20);
    QuantityDescriptionTextField = figure(QStringLiteral("QuantityDescriptionTextField"));
    QuantityDescriptionTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The cast gives the list one element type; QuantityComboBox is a CustomComboBox.
    for (QComboBox *box : {AccountComboBox, SymbolComboBox, static_cast<QComboBox *>(QuantityComboBox)})
        box->setMinimumWidth(120);
    // Three rows are laid out here: account; symbol with its description; quantity with its
    // description. Column 2 takes the spare width, so the descriptions widen with the window.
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

    // The strip is a five-column grid: sell arrow, sell button, spread, buy button, buy arrow.
    // Columns 1 and 3 stretch equally, so the two price buttons share the spare width. The symbol
    // and time span the two columns above each side, and low and high span the two columns below.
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
    // The stretches above and below centre the spread caption and its value vertically beside the
    // taller buttons.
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
    // The three price fields are DecimalTextFields. The deviation field below is a
    // CustomTextField.
    PriceTextField = new DecimalTextField;
    PriceStepper = new TicketStepper;
    TakeProfitCheckBox = new QCheckBox;
    TakeProfitCheckBox->setObjectName(QStringLiteral("TakeProfitCheckBox"));
    TakeProfitPriceTextField = new DecimalTextField;
    TakeProfitStepper = new TicketStepper;
    StopLossCheckBox = new QCheckBox;
    StopLossPriceTextField = new DecimalTextField;
    StopLossStepper = new TicketStepper;
    DeviationCheckBox = new QCheckBox;
    DeviationCheckBox->setObjectName(QStringLiteral("DeviationCheckBox"));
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
        // Each hint is one point smaller than its font, but never below 7. A 9-point font becomes
        // 8, and 7.5 becomes 7. A font sized in pixels reports -1, which the maximum also turns
        // into 7.
        QFont small = hint->font();
        small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
        hint->setFont(small);
        hint->setMinimumWidth(150);
    }

    // r moves on after the last widget of each grid row. Row 0 holds order type and validity; row
    // 1 price and time in force; row 2 the price hint across four columns; row 3 take profit; row
    // 4 stop loss; row 5 deviation; row 6 the side boxes and the place button.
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
    // The two depth controllers are the models of the two views, each with the window as parent.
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
        // The depth tables are for display only: no selection, no focus and no grid lines.
        table->setFocusPolicy(Qt::NoFocus);
        table->setShowGrid(false);
        table->setFixedWidth(200);
        // The height fits kMaxLevels rows plus the header at 22 pixels each, plus 6. For example,
        // 5 levels would give 22 * 6 + 6 = 138 pixels.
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
    multiAccountSelectAllCheckBox->setObjectName(QStringLiteral("multiAccountSelectAllCheckBox"));
    multitradeTableView = new QTableView;
    multitradeTableView->setObjectName(QStringLiteral("multitradeTableView"));
    multitradeModel_ = new MultiTradeTableModel(this, this);
    // The editable header is installed before the model is set. doubleClickInTableViewHeader casts
    // the view's header to this type, and the header wired in wireControls is this one.
    auto *header = new EditableTableHeaderCell(Qt::Horizontal, multitradeTableView);
    multitradeTableView->setHorizontalHeader(header);
    multitradeTableView->setModel(multitradeModel_);
    multitradeTableView->verticalHeader()->hide();
    multitradeTableView->verticalHeader()->setDefaultSectionSize(22);
    multitradeTableView->setSelectionMode(QAbstractItemView::NoSelection);
    // Cells can be edited by double-click or by typing, even though nothing can be selected.
    multitradeTableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                         | QAbstractItemView::AnyKeyPressed);
    // The first three columns are fixed at 28, 70 and 80 pixels, and the last column takes what
    // remains of the 320-pixel table.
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
    // idClicked fires only on user clicks. The mode shortcuts set the radio themselves and call
    // the handler directly.
    connect(TradeTicketRadioGroup, &QButtonGroup::idClicked, this, [this] { TradeTicketRadioButtonClicked(); });
    connect(marketDepthChartButton, &QPushButton::clicked, this, &TradeTicketWindowController::toggleRightDrawer);
    connect(multitradeButton, &QPushButton::clicked, this, &TradeTicketWindowController::toggleLeftDrawer);
    connect(showConfirmationCheckBox, &QCheckBox::clicked, this,
            &TradeTicketWindowController::showConfirmationCheckBoxClicked);
    // Only the user's choices run the handlers: the window's own updates of the boxes do not.
    for (QComboBox *box : {AccountComboBox, SymbolComboBox, static_cast<QComboBox *>(QuantityComboBox),
                           OrderTypeComboBox, ValidityComboBox, TimeinforceComboBox})
        connect(box, &QComboBox::textActivated, this, [this, box](const QString &item) {
            // One lambda per box passes the box along, so a single handler serves all six boxes.
            comboBoxSelectionIsChanging(box, item);
        });
    // textEdited fires only when the user types. The setEditText calls made after quantity changes
    // therefore do not feed back into controlTextDidChange.
    connect(QuantityComboBox->lineEdit(), &QLineEdit::textEdited, this,
            [this] { controlTextDidChange(QuantityComboBox->lineEdit()); });
    connect(buyButton, &QPushButton::clicked, this, &TradeTicketWindowController::buyButtonClicked);
    connect(sellButton, &QPushButton::clicked, this, &TradeTicketWindowController::sellButtonClicked);
    connect(multiAccountSelectAllCheckBox, &QCheckBox::clicked, this,
            &TradeTicketWindowController::selectAllMultiAccountCheckBoxClicked);
    // The header is fetched after buildMultiAccountDrawer replaced it, so the double-click comes
    // from the editable header.
    connect(multitradeTableView->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &TradeTicketWindowController::doubleClickInTableViewHeader);
}

void TradeTicketWindowController::wireOrderForm()
{
    // textEdited, unlike textChanged, is not raised by setText. showForm can therefore rewrite the
    // fields without feeding the text back into the form, and stepInto calls controlTextDidChange
    // itself for the same reason.
    for (QLineEdit *field : {static_cast<QLineEdit *>(PriceTextField), static_cast<QLineEdit *>(TakeProfitPriceTextField),
                             static_cast<QLineEdit *>(StopLossPriceTextField), static_cast<QLineEdit *>(DeviationTextField)})
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
    // Each stepper writes into its own field, formatted with the form's decimals.
    connect(PriceStepper, &TicketStepper::stepped, this, [this] { stepInto(PriceStepper, PriceTextField); });
    connect(TakeProfitStepper, &TicketStepper::stepped, this,
            [this] { stepInto(TakeProfitStepper, TakeProfitPriceTextField); });
    connect(StopLossStepper, &TicketStepper::stepped, this,
            [this] { stepInto(StopLossStepper, StopLossPriceTextField); });
    connect(TakeProfitCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        // A bracket or deviation box updates the form and redraws it, then reloads the
        // multi-account table, as the order type, account and symbol boxes do.
        form_.setTakeProfitOn(on);
        showForm();
        tableReload();
    });
    connect(StopLossCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        form_.setStopLossOn(on);
        showForm();
        tableReload();
    });
    connect(DeviationCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        form_.setDeviationOn(on);
        showForm();
        tableReload();
    });
    // The side boxes act as the two buttons do in order mode: one side is always chosen.
    connect(BuyCheckBox, &QCheckBox::clicked, this, &TradeTicketWindowController::buyButtonClicked);
    connect(SellCheckBox, &QCheckBox::clicked, this, &TradeTicketWindowController::sellButtonClicked);
    connect(PlaceOrderButton, &QPushButton::clicked, this, &TradeTicketWindowController::placeOrderButtonClicked);
}

void TradeTicketWindowController::setTabOrder()
{
    // The tab order runs from the mode radios through the trade panel, the price buttons, the
    // order form and the confirmation box, and ends in the drawers.
    const QList<QWidget *> order{instantRadio, orderRadio, AccountComboBox, SymbolComboBox, QuantityComboBox,
                                 sellButton, buyButton, OrderTypeComboBox, ValidityComboBox, PriceTextField,
                                 TimeinforceComboBox, TakeProfitCheckBox, TakeProfitPriceTextField,
                                 StopLossCheckBox, StopLossPriceTextField, DeviationCheckBox, DeviationTextField,
                                 BuyCheckBox, SellCheckBox, PlaceOrderButton, showConfirmationCheckBox,
                                 multitradeButton, marketDepthChartButton, multiAccountSelectAllCheckBox,
                                 multitradeTableView};
    // Each widget is linked to the one before it. The 25 widgets give 24 links.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TradeTicketWindowController::addShortcuts()
{
    // Quick trading from the keyboard: the same actions as the buttons, confirmation included.
    const auto add = [this](const QKeySequence &keys, auto slot) {
        auto *shortcut = new QShortcut(keys, this);
        // A shortcut acts while any widget of this window has focus.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    // Each shortcut checks its button's enabled or visible state before acting, so a key cannot
    // reach an action the window is not offering. Ctrl+M works only while the multi-trade button
    // is shown.
    add(QKeySequence(Qt::CTRL | Qt::Key_B), [this] { if (buyButton->isEnabled()) buyButtonClicked(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { if (sellButton->isEnabled()) sellButtonClicked(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_1), [this] {
        // setChecked does not emit clicked or idClicked, so the mode handler is called directly.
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
    // The tooltips name the key combinations and are not translated.
    buyButton->setToolTip(QStringLiteral("Ctrl+B"));
    sellButton->setToolTip(QStringLiteral("Ctrl+S"));
    marketDepthChartButton->setToolTip(QStringLiteral("Ctrl+D"));
    multitradeButton->setToolTip(QStringLiteral("Ctrl+M"));
    PlaceOrderButton->setToolTip(QStringLiteral("Ctrl+Enter"));
}

void TradeTicketWindowController::updateLanguageStrings()
{
    // All translated texts are set here rather than at build time, so this method has to run after
    // buildWindow and again whenever the language changes.
    setWindowTitle(text(LanguageIds::k0109));
    instantRadio->setText(text(LanguageIds::k0341));
    orderRadio->setText(text(LanguageIds::k0342));
    TakeProfitCheckBox->setText(text(LanguageIds::k0233));
    StopLossCheckBox->setText(text(LanguageIds::k0234));
    DeviationCheckBox->setText(text(LanguageIds::k10848));
    PlaceOrderButton->setText(text(LanguageIds::k0123));
    showConfirmationCheckBox->setText(text(LanguageIds::k0343));
    // Each arrow points to the side its drawer opens on: depth to the right, multi-account to the
    // left.
    marketDepthChartButton->setText(QStringLiteral("%1 >>").arg(text(LanguageIds::k0288)));
    multitradeButton->setText(QStringLiteral("<< %1").arg(text(LanguageIds::k0482)));
    BuyCheckBox->setText(text(LanguageIds::k0009));
    SellCheckBox->setText(text(LanguageIds::k0010));
    buyButton->setCaption(text(LanguageIds::k0009));
    sellButton->setCaption(text(LanguageIds::k0010));
    multiAccountSelectAllCheckBox->setText(text(LanguageIds::k30126));
    // findChildren searches all descendants. The chart's parent is the centre widget, which also
    // holds the price strip's spread caption. The trade panel and order form also sit inside the
    // centre, so their captions are set twice with the same text. Only labels made by caption
    // carry a tag.
    for (QWidget *box : {static_cast<QWidget *>(tradeTicketBox), static_cast<QWidget *>(AdvancedTradeTicketBox),
                         TradeChart->parentWidget()})
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->property("tag").isValid())
                label->setText(appText(LanguageString::setLanguageKey(label->property("tag").toString())));
    // The three table models rebuild their header titles in the new language.
    buyMarketDepthTableController->setHeaderTitles();
    sellMarketDepthTableController->setHeaderTitles();
    multitradeModel_->setHeaderTitles();
}

void TradeTicketWindowController::applyTheme()
{
    // Only the widgets listed in the request are handed to AppTheme; of the text fields, only the
    // deviation field is listed.
    ThemeRequest request;
    request.windows = {this};
    request.textFields = {DeviationTextField};
    request.drawers = {rightDrawer, leftDrawer};
    request.tableViews = {buyMarketDepthTableView, sellMarketDepthTableView, multitradeTableView};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

