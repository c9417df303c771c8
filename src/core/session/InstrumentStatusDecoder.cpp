/*
 * Reads the instrument-status message and applies its trading-session setting to the named
 * instrument. decode only parses the fields; messageCrackerOnInstrumentStatusChange looks the code
 * up in the session's map and writes the field only when the id passes its checks.
 */
#include "session/InstrumentStatusDecoder.h"

#include "protocol/TagField.h"
#include "protocol/WireTags.h"
#include "support/LenientText.h"
#include "support/RateLimitedLog.h"

#include <QDebug>
#include <limits>

namespace {
// Warnings a server can cause once per message.
RateLimitedLog g_serverLog;
} // namespace

InstrumentStatusDecoder::Status InstrumentStatusDecoder::decode(const QStringList &fields)
{
    Status status;
    for (const QString &text : fields) {
        const TagField f = TagField::read(text);
        if (!f.hasValue)
            continue;
        // Each match overwrites, so a tag that occurs twice leaves its later value.
        if (f.tag == WireTag::ItemCode)
            status.code = f.value.toString();
        else if (f.tag == WireTag::TradeSessionSettingId)
            status.settingId = LenientText::scanInt64(f.value);
    }
    return status;
}

ItemDetails *InstrumentStatusDecoder::messageCrackerOnInstrumentStatusChange(const QStringList &fields,
                                                                             const ItemMap &items)
{
    const Status status = decode(fields);
    // An unknown code yields an empty pointer, which the check below rejects.
    const ItemDetailsPtr item = items.value(status.code);
    if (!item || !status.settingId || *status.settingId <= 0)
        return nullptr;
    // The setting id is stored as int32_t, so a value such as 3000000000 (above 2147483647) is
    // refused with a warning rather than cast.
    if (*status.settingId > std::numeric_limits<int32_t>::max()) {
        g_serverLog.warning(QStringLiteral("instrument status with an out-of-range session setting id ignored"));
        return nullptr;
    }
    item->CurrentTradeSessionSettingId = int32_t(*status.settingId);
    return item.get();
}
