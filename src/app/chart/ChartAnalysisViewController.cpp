/*
 * Builds a scrolling grid with one row per entry of a static table: a checkbox plus the
 * indicator's numeric fields and colour wells, filled with the table's starting values. Each row
 * is stored in rows_ at its indicator's enum value. A click on a checkbox goes to checkBoxChanged,
 * which unchecks the other rows whose tag is outside the overlay range, copies the clicked row's
 * current values into data_, and tells the delegate, if one is set, that the indicator went on or
 * off. A well keeps its colour in a "colour" property, which both the colour picker and
 * fillDictionary read.
 */
#include "chart/ChartAnalysisViewController.h"

#include "AppTexts.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/CustomTextField.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One control of a row. A non-null labelId gives a labelled text field starting at start; a null
// one gives a colour well starting at colour.
struct Parameter {
    const char *key;
    const char *labelId; // null: a colour well, labelled by its tooltip
    const char *start;   // a field's starting text
    QColor colour = {};  // a well's starting colour
};

// The tag is copied onto the checkbox and decides whether the row counts as an overlay; most rows
// carry 0.
struct RowSpec {
    ChartIndicator indicator;
    const char *name; // the row's controls' object names start with it
    const char *nameId;
    int tag;
    std::vector<Parameter> parameters;
};

// The table is built once on first use, and its order is the order of the grid's rows and of each
// row's controls.
const std::vector<RowSpec> &rowSpecs()
{
    using I = ChartIndicator;
    namespace L = LanguageIds;
    static const std::vector<RowSpec> specs{
        {I::SMA, "SMA", L::k33113, ChartAnalysisViewController::kSmaTag,
         {{PERIOD_KEY, L::k33101, "14"}, {LINE_COLOR_KEY, nullptr, nullptr, QColor(30, 144, 255)}}},
        {I::EMA, "EMA", L::k33114, ChartAnalysisViewController::kEmaTag,
         {{PERIOD_KEY, L::k33101, "21"}, {LINE_COLOR_KEY, nullptr, nullptr, QColor(255, 165, 0)}}},
        {I::BollingerBands, "BollingerBands", L::k33115, ChartAnalysisViewController::kBollingerTag,
         {{PERIOD_KEY, L::k33101, "20"}, {DEVIATION_KEY, L::k33102, "2"},
          {LINE_COLOR_KEY, nullptr, nullptr, QColor(218, 112, 214)}}},
        {I::MACD, "MACD", L::k33116, 0,
         {{FAST_PERIOD_KEY, L::k33103, "12"}, {SLOW_PERIOD_KEY, L::k33104, "26"}, {SIGNAL_PERIOD_KEY, L::k33105, "9"}}},
        {I::MACDHistogram, "MACDHistogram", L::k33117, 0,
         {{FAST_PERIOD_KEY, L::k33103, "12"}, {SLOW_PERIOD_KEY, L::k33104, "26"}, {SIGNAL_PERIOD_KEY, L::k33105, "9"}}},
        {I::ROC, "ROC", L::k33118, 0, {{PERIOD_KEY, L::k33101, "12"}}},
        {I::StdDev, "StdDev", L::k33119, 0, {{PERIOD_KEY, L::k33101, "20"}}},
        {I::CCI, "CCI", L::k33120, 0, {{PERIOD_KEY, L::k33101, "14"}}},
        {I::RSI, "RSI", L::k33121, 0, {{PERIOD_KEY, L::k33101, "14"}}},
        {I::Stochastic, "Stochastic", L::k33122, 0,
         {{K_PERIOD_KEY, L::k33106, "5"}, {D_PERIOD_KEY, L::k33107, "3"}, {SLOWING_KEY, L::k33108, "3"}}},
        {I::DeMarker, "DeMarker", L::k33123, 0, {{PERIOD_KEY, L::k33101, "14"}}},
        {I::Momentum, "Momentum", L::k33124, 0, {{PERIOD_KEY, L::k33101, "14"}}},
        {I::Williams, "Williams", L::k33125, 0, {{PERIOD_KEY, L::k33101, "14"}}},
        {I::BearsPower, "BearsPower", L::k33126, 0, {{PERIOD_KEY, L::k33101, "13"}}},
        {I::BullsPower, "BullsPower", L::k33127, 0, {{PERIOD_KEY, L::k33101, "13"}}},
        {I::RVI, "RVI", L::k33128, 0, {{PERIOD_KEY, L::k33101, "10"}}},
        {I::TRIX, "TRIX", L::k33129, 0, {{PERIOD_KEY, L::k33101, "14"}}},
        {I::ATR, "ATR", L::k33130, 0, {{PERIOD_KEY, L::k33101, "14"}}},
        {I::AwesomeOscillator, "AwesomeOscillator", L::k33131, 0, {}},
        {I::AcceleratorOscillator, "AcceleratorOscillator", L::k33132, 0, {}},
        {I::Alligator, "Alligator", L::k33133, ChartAnalysisViewController::kAlligatorTag,
         {{JAWS_PERIOD_KEY, L::k33109, "13"}, {TEETH_PERIOD_KEY, L::k33110, "8"}, {LIPS_PERIOD_KEY, L::k33111, "5"},
          {JAWS_LINE_COLOR_KEY, nullptr, nullptr, QColor(30, 144, 255)},
          {TEETH_LINE_COLOR_KEY, nullptr, nullptr, QColor(255, 0, 0)},
          {LIPS_LINE_COLOR_KEY, nullptr, nullptr, QColor(0, 200, 0)}}},
        {I::Aroon, "Aroon", L::k33134, 0, {{PERIOD_KEY, L::k33101, "14"}}},
        {I::AroonOscillator, "AroonOscillator", L::k33135, 0, {{PERIOD_KEY, L::k33101, "14"}}},
    };
    return specs;
}

QString text(const char *id)
{
    return appText(QString::fromLatin1(id));
}

// The range is inclusive and judged only by the value of the tag, not by which row carries it.
bool isOverlayTag(int tag)
{
    return tag >= ChartAnalysisViewController::kSmaTag && tag <= ChartAnalysisViewController::kAlligatorTag;
}

} // namespace

ChartAnalysisViewController::ChartAnalysisViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartAnalysisViewController"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("scrollView"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll_);

    contentBox_ = new QWidget;
    contentBox_->setObjectName(QStringLiteral("contentBox"));
    auto *grid = new QGridLayout(contentBox_);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int r = 0;
    for (const RowSpec &spec : rowSpecs()) {
        // Each spec fills the slot of its indicator's enum value, so two specs naming one
        // indicator would share a slot.
        Row &row = rows_[std::size_t(spec.indicator)];
        const QString name = QString::fromLatin1(spec.name);
        row.checkBox = new QCheckBox(text(spec.nameId), contentBox_);
        row.checkBox->setObjectName(name);
        // The tag is stored as a dynamic property so the reset methods can classify the boxes they
        // find with findChildren.
        row.checkBox->setProperty("tag", spec.tag);
        grid->addWidget(row.checkBox, r, 0);
        auto *params = new QHBoxLayout;
        params->setSpacing(4);
        for (const Parameter &p : spec.parameters) {
            const QString key = QString::fromLatin1(p.key);
            // keys keeps the table's order, which the hashes of fields and wells lose, so
            // fillDictionary reads the values in that order.
            row.keys << key;
            if (p.labelId) {
                // Controls created without a parent are reparented to contentBox_ once this layout
                // is added to the grid.
                params->addWidget(new QLabel(text(p.labelId)));
                auto *field = new CustomTextField;
                // The object name is the row name, a dot and the trimmed key, while the maps below
                // are keyed by the untrimmed key.
                field->setObjectName(name + u'.' + key.trimmed());
                field->setText(QString::fromLatin1(p.start));
                // Wide enough for six zeros plus 8 pixels.
                field->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 8);
                row.fields.insert(key, field);
                params->addWidget(field);
            } else {
                auto *well = new QToolButton;
                well->setObjectName(name + u'.' + key.trimmed());
                well->setToolTip(text(LanguageIds::k33112));
                well->setFixedSize(22, 18);
                setWellColour(well, p.colour);
                // The picker opens at the well's current colour; a cancelled dialog returns an
                // invalid colour and leaves the well as it was.
                connect(well, &QToolButton::clicked, this, [this, well] {
                    const QColor chosen = QColorDialog::getColor(well->property("colour").value<QColor>(), this);
                    if (chosen.isValid())
                        setWellColour(well, chosen);
                });
                row.wells.insert(key, well);
                params->addWidget(well);
            }
        }
        params->addStretch(1);
        grid->addLayout(params, r, 1);
        const ChartIndicator indicator = spec.indicator;
        // clicked fires only on user clicks, so unchecking boxes with setChecked elsewhere never
        // re-enters checkBoxChanged.
        connect(row.checkBox, &QCheckBox::clicked, this, [this, indicator] { checkBoxChanged(indicator); });
        ++r;
    }
    // The stretch on the empty row below the last one keeps the rows packed at the top.
    grid->setRowStretch(r, 1);
    scroll_->setWidget(contentBox_);
}

void ChartAnalysisViewController::applyTheme(int theme)
{
    ThemeRequest request;
    request.scrollAreas = {scroll_};
    AppTheme::applyTheme(request, theme);
}

int ChartAnalysisViewController::widthShowingWholeRows() const
{
    // The width is the content's hint plus one vertical scroll bar plus the frame on both sides.
    // With NoFrame the frame adds 0, so a 300 px content hint and a 15 px bar give 315.
    return contentBox_->sizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width()
           + 2 * scroll_->frameWidth();
}

void ChartAnalysisViewController::setWellColour(QToolButton *well, const QColor &colour)
{
    // The swatch is a 16 by 10 pixmap filled with the colour and shown as the well's icon at that
    // size.
    well->setProperty("colour", colour);
    QPixmap swatch(16, 10);
    swatch.fill(colour);
    well->setIcon(QIcon(swatch));
    well->setIconSize(swatch.size());
}

void ChartAnalysisViewController::resetCheckBoxSelection(QCheckBox *spared)
{
    // Only direct children are searched; the checkboxes are created on contentBox_ itself.
    for (QCheckBox *box : contentBox_->findChildren<QCheckBox *>(Qt::FindDirectChildrenOnly)) {
        if (isOverlayTag(box->property("tag").toInt()) || box == spared)
            continue;
        // The boxes cleared here do not reach checkBoxChanged, so no indicatorOff is sent for
        // them.
        if (box->isChecked())
            box->setChecked(false);
    }
}

void ChartAnalysisViewController::resetOverlayCheckBoxes()
{
    for (QCheckBox *box : contentBox_->findChildren<QCheckBox *>(Qt::FindDirectChildrenOnly))
        if (isOverlayTag(box->property("tag").toInt()))
            box->setChecked(false);
}

void ChartAnalysisViewController::fillDictionary(const Row &row)
{
    // Clearing first leaves data_ with only this row's values: field text as a QString, well
    // colour as a QColor.
    data_.clear();
    for (const QString &key : row.keys) {
        if (CustomTextField *f = row.fields.value(key))
            data_.insert(key, f->text());
        else if (QToolButton *w = row.wells.value(key))
            data_.insert(key, w->property("colour"));
    }
}

void ChartAnalysisViewController::checkBoxChanged(ChartIndicator indicator)
{
    const Row &row = rows_[std::size_t(indicator)];
    // This runs for non-overlay boxes both when they are checked and when they are unchecked;
    // overlay boxes never clear others.
    if (!isOverlayTag(row.checkBox->property("tag").toInt()))
        resetCheckBoxSelection(row.checkBox);
    if (row.checkBox->checkState() == Qt::Checked) {
        // The two oscillators have no parameters and are sent nullptr. The others get a pointer to
        // data_, which the next fill clears.
        const bool takesParameters =
            indicator != ChartIndicator::AwesomeOscillator && indicator != ChartIndicator::AcceleratorOscillator;
        if (takesParameters)
            fillDictionary(row);
        if (delegate_)
            delegate_->indicatorOn(indicator, takesParameters ? &data_ : nullptr);
        return;
    }
    // An unchecked box only reports the indicator off; data_ keeps its last values.
    if (delegate_)
        delegate_->indicatorOff(indicator);
}
