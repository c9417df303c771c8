#pragma once
// The instrument-status message (type 1049): tag 12 names the instrument, tag 574 the
// trading-session setting now in force for it.
#include "model/ItemDetails.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class InstrumentStatusDecoder {
public:
    using ItemMap = QMap<QString, ItemDetailsPtr>;

    struct Status {
        QString code;                  // null when the message has no tag 12
        std::optional<int64_t> settingId; // none when tag 574 is missing or not a number
    };

    static Status decode(const QStringList &fields);
    // Sets the instrument's CurrentTradeSessionSettingId when the message names a known
    // instrument and a setting id above 0 that fits the field; otherwise changes nothing.
    // Returns the instrument changed, or null.
    static ItemDetails *messageCrackerOnInstrumentStatusChange(const QStringList &fields, const ItemMap &items);
};
