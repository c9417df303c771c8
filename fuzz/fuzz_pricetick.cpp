// Price texts of the price stream: routing, decoding and the update of an instrument with each
// spread rule. Every decoded price must be a finite number.
#include "session/PriceDecoder.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Builds four instruments once, with Spreadtype 0, 1, 2 and 3 in turn, so each input is tried
// against each spread rule through whichever instrument its payload names.
InstrumentIndex::ItemMap makeItems()
{
    InstrumentIndex::ItemMap items;
    const char *codes[] = {"GOLD", "EURUSD", "OIL", "X"};
    int type = 0;
    for (const char *code : codes) {
        auto item = std::make_shared<ItemDetails>();
        item->Code = code;
        item->Spreadtype = type++;
        item->BidSpread = 2;
        item->AskSpread = 3;
        item->priceTick = 0.25;
        // The counter has already been incremented here: GOLD (1) and OIL (3) get a tick size of
        // 0.01, and EURUSD (2) and X (4) get zero, so both a set and a zero tick size are
        // exercised.
        item->TickSize = type % 2 ? 0.01 : 0;
        items.insert(item->Code, item);
    }
    return items;
}

void requireFinite(double value)
{
    if (!std::isfinite(value))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // These statics persist across inputs. PriceUpdateDecode changes the ItemDetails objects held
    // in items, so each input starts from the prices the earlier ones left.
    static InstrumentIndex::ItemMap items = makeItems();
    static const InstrumentIndex index(items);
    static PriceDecoder decoder;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringView payload;
    // Only text that routes as a price goes on; route also sets payload to the part that decode
    // and PriceUpdateDecode read.
    if (PriceDecoder::route(text, &payload) != PriceDecoder::Route::Price)
        return 0;
    if (const std::optional<PriceUpdate> u = PriceDecoder::decode(payload)) {
        for (double price : {u->Last, u->Bid, u->Ask, u->High, u->Low, u->Open, u->PreviousClose, u->DotPosition})
            requireFinite(price);
    }
    // A null result means no instrument in the index matched, and there is nothing to check.
    if (ItemDetails *item = decoder.PriceUpdateDecode(payload, index)) {
        for (double price : {item->Last, item->Bid, item->Ask, item->High, item->Low, item->Open, item->PrevClose})
            requireFinite(price);
    }
    return 0;
}
