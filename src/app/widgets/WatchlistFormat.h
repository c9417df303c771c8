#pragma once
// What the watchlist table, the cards and the symbol chooser share: the look-up of a watched
// instrument, the texts of its live figures, the tick rule, the pictures of instrument types,
// the drag of an instrument code and the opening of the trade ticket.
#include "model/ItemDetails.h"
#include "widgets/CustomLabelStyle.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <optional>

class QMimeData;
class QPainter;
class QRectF;

namespace WatchlistFormat {

// Whether a user is logged in.
bool hasSession();
// The session's instrument filed under exactly this code; null when there is none.
ItemDetailsPtr instrument(const QString &code);
// The watched codes, in display order.
QStringList watchedCodes();
// What names one entry of the watchlist in a table: its code, and which of the list's entries
// of that code it is (a list may hold a code twice).
QString entryKey(const QString &code, int occurrence);

// Which way a price moved since a display last showed it.
enum class Tick { Unchanged = 0, Up = 1, Down = -1 };
// A price seen for the first time (no shown price yet), or one that cannot be compared, is
// unchanged: a display never calls a price risen only because it had not shown it before.
Tick tickOf(double current, std::optional<double> shown);

// The price with the instrument's decimals (two when it has none).
QString priceText(double value, int32_t decimals);
// The spread in price ticks, plain ("5", "2.5", "-2"); "0" when the instrument has no tick size.
QString spreadText(const ItemDetails &item);
// "HH:mm:ss" of the "MM/dd/yyyy HH:mm:ss" update time; "" when there is none.
QString timeText(const QString &updateTime);
// The same, reformatted only when the update time is not the one converted last: reading a date
// costs a look at the system's time zone, and most rows keep their time between two seconds.
struct TimeTextCache {
    QString source, text;
    bool valid = false;
    const QString &operator()(const QString &updateTime);
};
// The name of the current trading session; "" when its settings are unknown.
QString sessionName(const ItemDetails &item);
// The names of every trading session the login data lists: what the session column can show.
QStringList sessionNames();
// The colour of the current trading session, for sessions other than 0 and 1 that have one.
std::optional<QColor> sessionColour(const ItemDetails &item);
// The instrument's type name: its own, else the login data's name for its type id.
QString typeName(const ItemDetails &item);

// The resource path of a type's picture. Only the application's own pictures are used, through
// a fixed map of known type names; every other name, whatever it holds, gets "Others".
QString typeImagePath(const QString &typeName);
QPixmap typeImage(const QString &typeName);

// The highlighted price label of a price text, by the instrument's digit counts, in the given
// base font and text colour.
PriceAttributedText priceLabel(const ItemDetails &item, const QString &price, const QFont &font, const QColor &textColour);
// Width of the label as painted by paintPriceLabel.
double priceLabelWidth(const PriceAttributedText &label);
// Paints the label inside the rectangle, on one baseline, aligned left, right or centred.
void paintPriceLabel(QPainter *painter, const QRectF &rect, const PriceAttributedText &label, Qt::Alignment alignment);

// What a dragged row carries: the plain text of an instrument code of the session, nothing
// else. Null when the code is not one of the session's.
QMimeData *dragData(const QString &code);

// The colour of price labels in the theme: white in the dark theme, black in the light one,
// none (the view's own) in any other.
QColor priceTextColour(int theme);

// Opens the trade ticket on the instrument, or tells the user it can't be traded now.
void openTradeTicket(const QString &code);

} // namespace WatchlistFormat
