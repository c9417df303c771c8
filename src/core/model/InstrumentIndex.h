#pragma once
// Hash look-ups over the session's instrument collection, by code and by instrument id. The
// collection is a sorted map, whose look-up compares codes that often share a prefix; the price
// stream and the once-a-second P/L refresh look instruments up thousands of times a second.
//
// The index keeps a shallow copy of the collection it was built from. Any write to the collection
// (a replaced record, a whole new map from the login data) detaches it from that copy, and the
// next look-up rebuilds the index: nobody has to tell the index that the collection changed.
#include "model/ItemDetails.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>

class InstrumentIndex {
public:
    using ItemMap = QMap<QString, ItemDetailsPtr>;

    explicit InstrumentIndex(const ItemMap &items) : items_(items) {}

    ItemDetails *byCode(QStringView code) const;
    // The first instrument with the id in the collection's order, as a walk over it would find.
    ItemDetails *byId(int64_t instrumentId) const;
    const ItemMap &items() const { return items_; }

private:
    // A code as a view into a key of builtFrom_, which keeps it alive until the next rebuild.
    // Codes are a few characters long: a plain comparison and a short multiplicative hash cost
    // a fraction of the general text functions, which every price tick would pay.
    struct CodeKey {
        QStringView code;
        friend bool operator==(CodeKey a, CodeKey b) noexcept
        {
            return a.code.size() == b.code.size() &&
                   (a.code.isEmpty() ||
                    std::memcmp(a.code.data(), b.code.data(), size_t(a.code.size()) * sizeof(QChar)) == 0);
        }
        friend size_t qHash(CodeKey key, size_t seed) noexcept
        {
            uint64_t h = uint64_t(seed) ^ uint64_t(key.code.size());
            for (const QChar c : key.code)
                h = (h ^ c.unicode()) * 0x100000001b3ULL;
            return size_t(h ^ (h >> 29));
        }
    };

    void ensure() const;

    const ItemMap &items_;
    mutable QHash<CodeKey, ItemDetailsPtr> byCode_;
    mutable QHash<int64_t, ItemDetailsPtr> byId_;
    mutable ItemMap builtFrom_;
    mutable bool built_ = false;
};
