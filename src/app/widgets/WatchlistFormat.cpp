/*
 * Gathers the helpers the watchlist needs: lookups through SessionFacade, texts made from an
 * instrument's fields, pictures and colours, and price labels that are built and painted. Static
 * maps keep loaded pictures and pixel-sized fonts between calls, and a TimeTextCache remembers its
 * caller's last formatted time. priceLabel returns runs that always carry their own font, which
 * priceLabelWidth and paintPriceLabel then measure and draw with.
 */
#include "widgets/WatchlistFormat.h"

#include "model/SessionSettings.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "support/Decimal.h"
#include "support/Formatter.h"
#include "widgets/AppTheme.h"
#include "widgets/WindowOpener.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QMimeData>
#include <QPainter>

namespace WatchlistFormat {

bool hasSession()
{
    return SessionFacade::shared().shell().hasSession();
}

ItemDetailsPtr instrument(const QString &code)
{
    return SessionFacade::shared().market().instrument(code);
}

QStringList watchedCodes()
{
    return SessionFacade::shared().market().watchlist();
}

QString entryKey(const QString &code, int occurrence)
{
    // The first entry of a code keeps the bare code and later ones append a 0x1f separator and
    // their count, e.g. "EURUSD" then "EURUSD" + separator + "1".
    return occurrence == 0 ? code : code + u'\x1f' + QString::number(occurrence);
}

Tick tickOf(double current, std::optional<double> shown)
{
    // With no price shown before, there is no tick, so a price's first display shows no change.
    if (!shown)
        return Tick::Unchanged;
    if (current > *shown)
        return Tick::Up;
    if (*shown > current)
        return Tick::Down;
    return Tick::Unchanged; // equal, or a NaN on either side
}

QString priceText(double value, int32_t decimals)
{
    return Formatter::formatDecimal(value, decimals);
}

QString spreadText(const ItemDetails &item)
{
    // A zero tick gives "0" and so avoids dividing by zero.
    if (item.priceTick == 0)
        return QStringLiteral("0");
    // Six decimals first, so that the floating-point noise of the division never shows.
    const std::optional<Decimal> ticks = Decimal::parse(QString::asprintf("%f", (item.Ask - item.Bid) / item.priceTick));
    return ticks ? ticks->toString() : QString();
}

QString timeText(const QString &updateTime)
{
    // Keeps only the time of day from a month/day/year timestamp, e.g. "09:05:07".
    return Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
        updateTime, QStringLiteral("MM/dd/yyyy HH:mm:ss"), QStringLiteral("HH:mm:ss"));
}

const QString &TimeTextCache::operator()(const QString &updateTime)
{
    // The valid flag makes the first call format whatever it is given. After that, the text is
    // formatted again only when the source string changes.
    if (!valid || updateTime != source) {
        source = updateTime;
        text = timeText(updateTime);
        valid = true;
    }
    return text;
}

namespace {
SessionSettingsPtr currentSession(const ItemDetails &item)
{
    return SessionFacade::shared().market().tradeSessionOf(item);
}
} // namespace

QString sessionName(const ItemDetails &item)
{
    const SessionSettingsPtr settings = currentSession(item);
    // An instrument with no trade session gets an empty name.
    return settings ? settings->settingsName : QString();
}

QStringList sessionNames()
{
    QStringList names;
    for (const SessionSettingsPtr &settings : SessionFacade::shared().market().allSessionSettings())
        if (settings)
                names << settings->settingsName;
    return names;
}

std::optional<QColor> sessionColour(const ItemDetails &item)
{
    const SessionSettingsPtr settings = currentSession(item);
    // No colour is given for a missing session, for sessions with id 0 or 1, or for a session that
    // has no colour set.
    if (!settings || settings->settingsID == 0 || settings->settingsID == 1 || !settings->sessionColor)
        return std::nullopt;
    const SessionColor &c = *settings->sessionColor;
    return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha);
}

QString typeName(const ItemDetails &item)
{
    // A type name that comes with the instrument takes precedence over a lookup by type id.
    if (!item.InstrumentTypeName.isEmpty())
        return item.InstrumentTypeName;
    return SessionFacade::shared().market().instrumentTypeName(item.InstrumentTypeId);
}

QString typeImagePath(const QString &typeName)
{
    // The server's text is only ever a key of this map, never part of a path.
    static const QHash<QString, QString> pictures{
        {QStringLiteral("Energy"), QStringLiteral(":/images/types/Energy.png")},
        {QStringLiteral("Metals"), QStringLiteral(":/images/types/Metals.png")},
        {QStringLiteral("Currencies"), QStringLiteral(":/images/types/Currencies.png")},
        {QStringLiteral("Forex"), QStringLiteral(":/images/types/Currencies.png")},
        {QStringLiteral("Indices"), QStringLiteral(":/images/types/Indices.png")},
        {QStringLiteral("Stocks"), QStringLiteral(":/images/types/Stocks.png")},
    };
    // Any other name, an empty one included, gets the Others picture. Forex and Currencies share
    // one picture.
    return pictures.value(typeName, QStringLiteral(":/images/types/Others.png"));
}

QPixmap typeImage(const QString &typeName)
{
    // The cache is keyed by path, so names that map to the same file share one loaded pixmap.
    static QHash<QString, QPixmap> loaded;
    const QString path = typeImagePath(typeName);
    auto it = loaded.find(path);
    if (it == loaded.end())
        it = loaded.insert(path, QPixmap(path));
    return *it;
}

QColor priceTextColour(int theme)
{
    if (theme == AppTheme::Dark)
        return QColor::fromRgbF(1, 1, 1, 0.9f);
    if (theme == AppTheme::Light)
        return QColor(Qt::black); // a paler grey left the prices faint on the light rows
    // Any other theme gets an invalid QColor.
    return QColor();
}

PriceAttributedText priceLabel(const ItemDetails &item, const QString &price, const QFont &font, const QColor &textColour)
{
    // The label's sizes count points of the platform the preference came from, where a point
    // is one logical pixel: the base font goes in with its pixel size as points, and every run
    // comes back with its points as pixels, so the plain cells and the prices keep one scale.
    QFont base = font;
    // For example, a 13-pixel font goes in at 13 points. A font already sized in points goes in
    // unchanged.
    if (font.pixelSize() > 0)
        base.setPointSizeF(font.pixelSize());
    PriceHighlightSettings settings;
    settings.kFont = base;
    settings.kPrice = price;
    // The digit lengths are passed as text.
    settings.kMostSignificantDigitLength = QString::number(item.mostSignificantDigitLength);
    settings.kLeastSignificantDigitLength = QString::number(item.leastSignificantDigitLength);
    settings.kTextColor = textColour;
    PriceAttributedText label = CustomLabelStyle::getPriceHighlightAttributedStringWithSettings(settings);
    // Every shown price asks for the same few fonts each second: the pixel-sized fonts are made
    // once per run font, so that drawing never resolves a new font.
    static QHash<QString, QFont> pixelFonts;
    for (PriceTextRun &run : label.runs) {
        const QFont &f = run.font ? *run.font : base;
        // The cache is keyed by QFont::key, so fonts that differ in family, size or style get
        // separate entries.
        const QString key = f.key();
        auto it = pixelFonts.constFind(key);
        if (it == pixelFonts.cend()) {
            QFont pixel = f;
            // For example, 13.4 points becomes 13 pixels. The size never falls below 1 pixel.
            pixel.setPixelSize(std::max(1, qRound(f.pointSizeF())));
            // Once the cache holds more than 64 fonts, it is emptied before the new font is added.
            if (pixelFonts.size() > 64)
                pixelFonts.clear();
            it = pixelFonts.insert(key, pixel);
        }
        // Runs that had no font leave with the pixel-sized base font, so drawing them never falls
        // back to the application font.
        run.font = *it;
    }
    return label;
}

double priceLabelWidth(const PriceAttributedText &label)
{
    double width = 0;
    for (const PriceTextRun &run : label.runs)
        width += QFontMetricsF(run.font ? *run.font : QApplication::font()).horizontalAdvance(run.text);
    return width;
}

void paintPriceLabel(QPainter *painter, const QRectF &rect, const PriceAttributedText &label, Qt::Alignment alignment)
{
    double ascent = 0, descent = 0;
    for (const PriceTextRun &run : label.runs) {
        const QFontMetricsF m(run.font ? *run.font : QApplication::font());
        ascent = std::max(ascent, m.ascent() + run.baselineOffset);
        descent = std::max(descent, m.descent());
    }
    const double width = priceLabelWidth(label);
    double x = rect.left();
    // AlignRight and AlignHCenter are honoured, and anything else starts at the left edge. The
    // label is always centred vertically, whatever the alignment.
    if (alignment & Qt::AlignRight)
        x = rect.right() - width;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;
    // The baseline is found as in PriceButton: the line box from the tallest ascent to the deepest
    // descent is centred in the rectangle.
    const double baseline = rect.top() + (rect.height() - (ascent + descent)) / 2 + ascent;
    // save and restore keep the font and pen changes made here away from the caller's painter. An
    // invalid label colour leaves the caller's pen in use.
    painter->save();
    if (label.color.isValid())
        painter->setPen(label.color);
    for (const PriceTextRun &run : label.runs) {
        const QFont f = run.font ? *run.font : QApplication::font();
        painter->setFont(f);
        painter->drawText(QPointF(x, baseline - run.baselineOffset), run.text);
        x += QFontMetricsF(f).horizontalAdvance(run.text);
    }
    painter->restore();
}

QMimeData *dragData(const QString &code)
{
    // An empty code, or a code the market does not know, gives no drag data.
    if (code.isEmpty() || !instrument(code))
        return nullptr;
    auto *mime = new QMimeData;
    mime->setText(code);
    return mime;
}

void openTradeTicket(const QString &code)
{
    // With no current window opener, nothing happens.
    if (WindowOpener *opener = WindowOpener::current())
        opener->openTradeTicket(code);
}

} // namespace WatchlistFormat
