#pragma once
// The price stream's texts: routing by prefix, decoding of a price text into a PriceUpdate and
// the update of the instrument it names.
//
// A price text holds fields separated by 0x04: code, time ("yyyyMMddHHmmss"), base price, then
// the offsets of last, bid, ask, high, low, open and previous close, and the decimal count d as
// its last field. A price is offset / 10^d + base, rounded to six decimals after the scaling and
// again after adding the base. A price field that does not begin with a number is not carried
// by the tick (0). A text without all eleven fields, without a numeric base or without a sound
// decimal count is dropped and logged: it would otherwise write made-up prices.
#include "model/InstrumentIndex.h"
#include "model/ItemDetails.h"
#include "model/PriceUpdate.h"
#include "support/WireTimeText.h"

#include <QString>
#include <QStringView>
#include <optional>

class PriceDecoder {
public:
    static constexpr char16_t MessageInnerTagSeperator = 0x04;
    static constexpr int kMaxDecimalCount = 15; // beyond that a double cannot hold the digits

    enum class Route { MarketDepth, InstrumentStatus, Broadcast, Price };
    enum class Fault { None, TooFewFields, NoBase, NoDecimalCount, BadDecimalCount };

    // The numbers of one price text, before any text is built. The views point into the text.
    struct Fields {
        QStringView code;
        QStringView time;
        double dotPosition = 0;
        double last = 0, bid = 0, ask = 0, high = 0, low = 0, open = 0, previousClose = 0;
    };

    // Where a text of the price stream goes; payload is what the receiver gets: the depth text
    // after "MD_", the framed message between the first and second ";" of "IS;", or the text.
    static Route route(QStringView text, QStringView *payload);

    static Fault parse(QStringView text, Fields &out);
    // The whole tick as a record; none (and a log line) for a text that is dropped.
    static std::optional<PriceUpdate> decode(QStringView text);
    static const char *faultText(Fault fault);

    // Applies the instrument's spread to the update (its bid and ask may change) and copies the
    // carried figures into the instrument.
    static void UpdateItemCollection(ItemDetails &item, PriceUpdate &update);
    static void UpdateItemCollection(const InstrumentIndex &instruments, PriceUpdate &update);

    // What the session runs for each price text: decode, find the instrument, spread, update.
    // Returns the updated instrument, or null when the text was dropped or names no instrument.
    // Builds no text for a tick of an unknown instrument and reuses the time text of the last tick.
    ItemDetails *PriceUpdateDecode(QStringView text, const InstrumentIndex &instruments);

    // x printed with six decimals ("%f") and read back.
    static double roundToSixDecimals(double x);

    // Texts dropped by PriceUpdateDecode.
    uint64_t droppedCount() const { return dropped_; }

    // How the price stream's reader folds texts that wait for the main thread (pure, callable
    // from any thread). The key of a price text is its code, of a depth text its "MD_" code
    // ";" prefix; other texts replace nothing (empty key).
    static QString coalescingKey(QStringView text);
    // A newer depth replaces an older one. A newer price text carrying all seven prices
    // replaces an older one; one carrying only some takes the rest from the older one when both
    // share their base and decimal count. Otherwise none: the older one stays as it is.
    static std::optional<QString> mergeTexts(const QString &older, const QString &newer);

private:
    WireTimeCache timeCache_;
    uint64_t dropped_ = 0;
};
