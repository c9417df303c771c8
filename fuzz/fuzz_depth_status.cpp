// Market-depth texts and instrument-status messages of the price stream. The first byte chooses
// the decoder; the status message's fields are separated by 0x03 as on the wire.
#include "session/InstrumentStatusDecoder.h"
#include "session/MarketDepthDecoder.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        MarketDepthDecoder::DepthMap buy, sell;
        const bool stored = MarketDepthDecoder::MarketDepthDecode(text, buy, sell);
        // A text is stored whole or not at all.
        if (stored != (buy.size() == 1 && sell.size() == 1) || buy.keys() != sell.keys())
            std::abort();
        return 0;
    }
    static InstrumentStatusDecoder::ItemMap items = [] {
        InstrumentStatusDecoder::ItemMap map;
        auto gold = std::make_shared<ItemDetails>();
        gold->Code = "GOLD";
        map.insert("GOLD", gold);
        return map;
    }();
    const QStringList fields = text.split(QChar(0x03));
    ItemDetails *changed = InstrumentStatusDecoder::messageCrackerOnInstrumentStatusChange(fields, items);
    if (changed && changed->CurrentTradeSessionSettingId <= 0)
        std::abort();
    return 0;
}
