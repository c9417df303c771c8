#include "session/DelimitedLoginDataLoader.h"

#include "session/LoginDataLayouts.h"
#include "session/LoginDataLog.h"
#include "protocol/WireRow.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>
#include <vector>

namespace {

// Calls `readRow` for every non-empty row of the list section that starts at `from`, and
// returns where the section ends: at the section separator that ends its last row, or at `end`.
// Each row is found in the pass that cuts its columns.
template <typename ReadRow>
const char16_t *forEachRow(const char16_t *from, const char16_t *const end, ReadRow readRow)
{
    for (;;) {
        const WireRow row(from, end);
        if (row.rowEnd() != from)
            readRow(row);
        if (row.rowEnd() == end || *row.rowEnd() == WireRow::kSectionSeparator)
            return row.rowEnd();
        from = row.rowEnd() + 1;
    }
}
template <typename ReadRow>
void forEachRow(QStringView section, ReadRow readRow)
{
    forEachRow(section.utf16(), section.utf16() + section.size(), readRow);
}

// An id as plain decimal text, the key form of the collections: what QString::number writes,
// without its general formatting machinery, since the settings section files one key per row.
template <typename Int>
QString decimalKey(Int id)
{
    static_assert(std::is_integral_v<Int> && sizeof(Int) <= sizeof(uint64_t));
    char16_t digits[24];
    char16_t *const end = digits + std::size(digits);
    char16_t *p = end;
    bool negative = false;
    uint64_t magnitude = uint64_t(id);
    if constexpr (std::is_signed_v<Int>) {
        negative = id < 0;
        if (negative)
            magnitude = 0 - magnitude;
    }
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), end - p);
}

// An instrument of the collection as linking needs it: its entry (entries stay put while
// linking, so they are pointed at), its id and its currency, side by side, so that the searches
// need not visit the records.
struct LinkedItem {
    const ItemDetailsPtr *item;
    int32_t id;
    int32_t currency;
};

// An instrument with a currency converts its P/L through the instrument whose InstrumentId is
// that currency; the first such instrument in code order wins, as a scan would find it.
// `inCodeOrder` holds the instrument collection in its order.
void linkCalculationItems(const std::vector<LinkedItem> &inCodeOrder)
{
    // Ids usually ascend with the codes: then each id is found by a search over the code order,
    // where it stands once.
    const bool idsAscend = std::adjacent_find(inCodeOrder.begin(), inCodeOrder.end(), [](const LinkedItem &a, const LinkedItem &b) {
                               return a.id >= b.id;
                           }) == inCodeOrder.end();
    if (idsAscend) {
        for (const LinkedItem &linked : inCodeOrder) {
            if (linked.currency <= 0)
                continue;
            const auto calculation = std::lower_bound(inCodeOrder.begin(), inCodeOrder.end(), linked.currency,
                                                      [](const LinkedItem &c, int32_t id) { return c.id < id; });
            ItemDetails &i = **linked.item;
            if (calculation != inCodeOrder.end() && calculation->id == linked.currency)
                i.CalculationItems = *calculation->item;
            else
                i.CalculationItems.reset();
        }
        return;
    }
    QHash<int32_t, const ItemDetailsPtr *> byInstrumentId;
    byInstrumentId.reserve(qsizetype(inCodeOrder.size()));
    for (const LinkedItem &linked : inCodeOrder) {
        const ItemDetailsPtr *&first = byInstrumentId[linked.id];
        if (!first)
            first = linked.item;
    }
    for (const LinkedItem &linked : inCodeOrder) {
        if (linked.currency <= 0)
            continue;
        ItemDetails &i = **linked.item;
        if (const ItemDetailsPtr *calculation = byInstrumentId.value(linked.currency))
            i.CalculationItems = *calculation;
        else
            i.CalculationItems.reset();
    }
}

// The first row of a single-record section (the text up to the first row separator).
WireRow firstRow(QStringView section)
{
    const qsizetype end = section.indexOf(DelimitedLoginDataLoader::MessageInnerTagSeperatorthr);
    return WireRow(end < 0 ? section : section.first(end));
}

} // namespace

void DelimitedLoginDataLoader::FillWireDetails(QStringView payload)
{
    if (payload.isNull())
        return;
    // The two long sections find their own end while reading their rows, which spares a pass
    // over most of the payload; the others are cut out first.
    const char16_t *from = payload.utf16();
    const char16_t *const end = from + payload.size();
    for (int index = 0;; ++index) {
        const char16_t *sectionEnd = nullptr;
        const LoginDataSection section{index};
        if (section == LoginDataSection::Items) {
            sectionEnd = readItemRows(from, end);
        } else if (section == LoginDataSection::GroupInstruments) {
            sectionEnd = readGroupInstrumentRows(from, end);
        } else {
            const qsizetype length = QStringView(from, end).indexOf(MessageInnerTagSeperatorfou);
            sectionEnd = length < 0 ? end : from + length;
            readSection(section, QStringView(from, sectionEnd));
        }
        if (sectionEnd == end)
            break;
        from = sectionEnd + 1;
    }
    if (skippedRows_ > 0)
        qCWarning(lcLoginData) << "delimited login data:" << skippedRows_ << "rows could not be filed";
}

void DelimitedLoginDataLoader::readSection(LoginDataSection section, QStringView text)
{
    using S = LoginDataSection;
    switch (section) {
    case S::UserInfo: FillWireUserInfoDetails(text); break;
    case S::ProductInfo: FillWireProductInfoDetails(text); break;
    case S::ItemTypes: FillWireItemType(text); break;
    case S::SessionSettings: FillWireSessionSettingCollection(text); break;
    case S::Items: FillWireItemDetails(text); break;
    case S::Groups: FillWireGroupDetails(text); break;
    case S::GroupInstruments: FillWireGroupInstruments(text); break;
    case S::Accounts: FillWireAccountDetails(text); break;
    case S::LoginInfo: FillWireLoginInfoDetails(text); break;
    case S::Resources: fillResourceDetails(text); break;
    case S::CurrencyList: fillCurrencyListDetails(text); break;
    case S::TradeCurrencies: fillTradeCurrencyDetails(text); break;
    default: break; // sections the session does not keep
    }
}

void DelimitedLoginDataLoader::FillWireUserInfoDetails(QStringView section)
{
    auto user = std::make_shared<UserInfo>();
    LoginDataLayouts::user().read(firstRow(section), *user);
    data_.userInfo = std::move(user);
}

void DelimitedLoginDataLoader::FillWireProductInfoDetails(QStringView section)
{
    const WireRow row = firstRow(section);
    if (row.has(0) && data_.userInfo)
        data_.userInfo->productID = uint64_t(int64_t(LenientText::intValue(row.at(0))));
}

void DelimitedLoginDataLoader::FillWireItemType(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        auto type = std::make_shared<ItemType>();
        LoginDataLayouts::itemType().read(row, *type);
        data_.ItemTypeCollection.insert(decimalKey(type->InstrumentTypeId), type);
    });
}

void DelimitedLoginDataLoader::FillWireSessionSettingCollection(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        auto settings = std::make_shared<SessionSettings>();
        SessionSettings &s = *settings;
        LoginDataLayouts::sessionSettings().read(row, s);
        // The take-profit/stop-loss right follows the last of the three order flags the row
        // reaches.
        if (row.has(4))
            s.allowNewTpSl = s.editLimitOrder;
        else if (row.has(3))
            s.allowNewTpSl = s.enterMarketOrder;
        else if (row.has(2))
            s.allowNewTpSl = s.enterLimitOrder;
        data_.SessionSettingCollection.insert(decimalKey(s.settingsID), settings);
    });
}

void DelimitedLoginDataLoader::FillWireItemDetails(QStringView section)
{
    readItemRows(section.utf16(), section.utf16() + section.size());
}

const char16_t *DelimitedLoginDataLoader::readItemRows(const char16_t *from, const char16_t *end)
{
    data_.instrumentsRead = true;
    // Thousands of instruments share a handful of types: each type's name, and its list in the
    // symbol types, is looked up once. The lists are entries of a map that nothing else copies
    // while the section loads, so they stay where they are.
    struct Type {
        QString name;
        QString *symbols = nullptr;
    };
    QHash<int32_t, Type> types;
    // Rows in strictly ascending code order (the rule) each file at the end of the collection,
    // so their own order is the collection's, and linking needs no walk over it.
    std::vector<LinkedItem> inCodeOrder;
    bool ascending = data_.ItemCollection.isEmpty();
    const char16_t *const sectionEnd = forEachRow(from, end, [&](const WireRow &row) {
        if (!row.has(2)) {
            ++skippedRows_;
            return;
        }
        auto item = std::make_shared<ItemDetails>();
        ItemDetails &i = *item;
        LoginDataLayouts::item().read(row, i);
        if (row.has(43)) {
            // An instrument without a tick size ticks in its last decimal place.
            if (i.TickSize == 0 && i.DecimalPlaces > 0)
                i.TickSize = 1.0 / std::pow(10.0, i.DecimalPlaces);
            if (i.priceTick == 0)
                i.priceTick = i.TickSize;
        }
        auto type = types.find(i.InstrumentTypeId);
        if (type == types.end())
            type = types.insert(i.InstrumentTypeId, {instrumentTypeName(data_, i.InstrumentTypeId)});
        i.InstrumentTypeName = type->name;
        if (listsInSymbolTypes(i)) {
            if (!type->symbols)
                type->symbols = &data_.symbolTypeCollection[i.InstrumentTypeName];
            addToSymbolList(*type->symbols, i);
        }
        // Filed empty and then handed the record, which saves the map a count on it.
        const qsizetype filedBefore = data_.ItemCollection.size();
        const auto filed = data_.ItemCollection.insert(data_.ItemCollection.cend(), i.Code, ItemDetailsPtr());
        filed.value() = std::move(item);
        // Still in ascending order while each code is new and files last.
        ascending = ascending && data_.ItemCollection.size() > filedBefore && filed == std::prev(data_.ItemCollection.end());
        if (ascending)
            inCodeOrder.push_back({&filed.value(), i.InstrumentId, i.CurrencyID});
    });
    if (!ascending) {
        inCodeOrder.clear();
        for (const ItemDetailsPtr &item : std::as_const(data_.ItemCollection))
            inCodeOrder.push_back({&item, item->InstrumentId, item->CurrencyID});
    }
    linkCalculationItems(inCodeOrder);
    return sectionEnd;
}

void DelimitedLoginDataLoader::FillWireGroupDetails(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        auto group = std::make_shared<GroupDetails>();
        GroupDetails &g = *group;
        LoginDataLayouts::group().read(row, g);
        data_.GroupDetailCollection.insert(decimalKey(g.GroupId), group);
    });
}

void DelimitedLoginDataLoader::FillWireGroupInstruments(QStringView section)
{
    readGroupInstrumentRows(section.utf16(), section.utf16() + section.size());
}

const char16_t *DelimitedLoginDataLoader::readGroupInstrumentRows(const char16_t *from, const char16_t *const end)
{
    const char16_t *const sectionStart = from;
    // Every group lists its settings for much the same instruments in the same order, so the
    // key text of the previous run's row at the same place is shared when it has the same id.
    struct Key {
        int32_t instrumentId;
        QString text;
    };
    std::vector<Key> keys, previousKeys;

    // The records are handed out in row order from blocks of kBlock, each block one allocation
    // that lives while any record in it is held. Blocks stay small, so the allocator reuses
    // their memory as it does any record's.
    static constexpr size_t kBlock = 128;
    std::vector<std::shared_ptr<GroupInstruments[]>> blocks;
    size_t filled = 0; // records handed out so far
    const auto record = [&blocks](size_t index) -> GroupInstruments & { return blocks[index / kBlock][index % kBlock]; };
    const auto recordPtr = [&blocks](size_t index) {
        const std::shared_ptr<GroupInstruments[]> &block = blocks[index / kBlock];
        return GroupInstrumentsPtr(block, &block[index % kBlock]);
    };

    // The last run of rows filed one by one into an empty collection: the collection as that left
    // it and where its rows stand. A later run into an empty collection with the same presize and
    // the same instrument ids in the same order would build the same table entry by entry, so it
    // takes a copy of that one and puts its own records in (see Plan). When a run first follows
    // it, the pattern becomes a copy without the records it was made with, so that later copies
    // neither take a count on those records nor give one back when their entries take their own;
    // `rowOfEntry` then gives, per entry in the collection's own order, the row of the run whose
    // record the entry takes.
    struct Pattern {
        QHash<QString, GroupInstrumentsPtr> collection;
        size_t runStart = 0; // the record of the run's first row, while the pattern holds records
        size_t size = 0;
        bool emptied = false;
        std::vector<uint32_t> rowOfEntry;
    } pattern;
    // Finds each entry's row from the block its record stands in, and lets go of the record.
    const auto emptyPattern = [&] {
        const size_t runStart = pattern.runStart;
        const size_t runEnd = runStart + pattern.size;
        std::vector<std::pair<uintptr_t, size_t>> blockStarts;
        for (size_t first = runStart - runStart % kBlock; first < runEnd; first += kBlock)
            blockStarts.emplace_back(uintptr_t(&record(first)), first);
        std::sort(blockStarts.begin(), blockStarts.end());
        pattern.rowOfEntry.clear();
        pattern.rowOfEntry.reserve(size_t(pattern.collection.size()));
        for (auto entry = pattern.collection.begin(); entry != pattern.collection.end(); ++entry) {
            const uintptr_t at = uintptr_t(entry.value().get());
            // The last block that starts at or before the record. The entries come in no order
            // of their rows, so the search runs without branches.
            const std::pair<uintptr_t, size_t> *block = blockStarts.data();
            for (size_t count = blockStarts.size(); count > 1;) {
                const size_t half = count / 2;
                block = block[half].first <= at ? block + half : block;
                count -= half;
            }
            pattern.rowOfEntry.push_back(uint32_t(block->second + (at - block->first) / sizeof(GroupInstruments) - runStart));
            entry.value().reset();
        }
        pattern.emptied = true;
    };

    // The rows of one group usually stand together: the group is looked up once per run of them.
    // The runs are filed once the section's end is known, in the order they came.
    struct Run {
        GroupDetailsPtr group;
        size_t start = 0; // its records, from start up to end
        size_t end = 0;
    };
    std::vector<Run> runs;
    std::vector<int32_t> instrumentIds; // of each record handed out, in row order
    // How each run is filed, planned once all runs are known: the presize of a run into an empty
    // collection (-1 for one that adds to a filled collection), whether it takes a copy of the
    // pattern, and whether a later run is filed one by one (and may share this run's key texts).
    struct Plan {
        qsizetype presize = -1;
        bool followsPattern = false;
        bool lastToFollow = false; // no later run follows the same pattern: this one takes it over
        bool keysShared = false;
    };
    const auto plan = [&](qsizetype budget) {
        std::vector<Plan> plans(runs.size());
        // The groups an earlier run of this section filed into: rows of groups that take turns
        // make as many runs as rows, so this is looked up, not searched.
        QSet<const GroupDetails *> filedGroups;
        qsizetype patternRun = -1;
        for (size_t k = 0; k < runs.size(); ++k) {
            const Run &run = runs[k];
            Plan &p = plans[k];
            const qsizetype filedBefore = filedGroups.size();
            filedGroups.insert(run.group.get());
            const bool empty = run.group->GroupInstrumentCollection.isEmpty() && filedGroups.size() > filedBefore;
            if (!empty)
                continue;
            p.presize = std::min(budget, data_.ItemCollection.size());
            budget -= p.presize;
            if (patternRun >= 0) {
                const Run &model = runs[size_t(patternRun)];
                p.followsPattern = p.presize == plans[size_t(patternRun)].presize &&
                                   run.end - run.start == model.end - model.start &&
                                   std::equal(instrumentIds.begin() + qsizetype(run.start), instrumentIds.begin() + qsizetype(run.end),
                                              instrumentIds.begin() + qsizetype(model.start));
            }
            if (!p.followsPattern)
                patternRun = qsizetype(k);
        }
        // Walking back, a follower is the last of its pattern's when no follower came after it
        // since the run that made the next pattern (or the end).
        bool followerLater = false;
        for (size_t k = runs.size(), later = 0; k-- > 0;) {
            Plan &p = plans[k];
            p.keysShared = later > 0;
            later += p.followsPattern ? 0 : 1;
            if (p.followsPattern) {
                p.lastToFollow = !followerLater;
                followerLater = true;
            } else if (p.presize >= 0) {
                followerLater = false; // a pattern of its own starts here
            }
        }
        return plans;
    };
    const auto fileRun = [&](const Run &run, const Plan &how) {
        const size_t runStart = run.start;
        const size_t size = run.end - run.start;
        QHash<QString, GroupInstrumentsPtr> &collection = run.group->GroupInstrumentCollection;
        if (how.followsPattern) {
            if (!pattern.emptied)
                emptyPattern();
            // A copy of the pattern, or the pattern itself for the last run to follow it.
            if (how.lastToFollow)
                collection = std::move(pattern.collection);
            else
                collection = pattern.collection;
            auto entry = collection.begin(); // a table of its own from here on
            for (const uint32_t row : pattern.rowOfEntry) {
                // The copied entry holds no record: its record is made in place.
                GroupInstrumentsPtr &value = (entry++).value();
                const std::shared_ptr<GroupInstruments[]> &block = blocks[(runStart + row) / kBlock];
                value.~GroupInstrumentsPtr();
                new (&value) GroupInstrumentsPtr(block, &block[(runStart + row) % kBlock]);
            }
            return;
        }
        if (how.presize >= 0)
            collection.reserve(how.presize);
        previousKeys.swap(keys);
        keys.clear();
        if (how.keysShared)
            keys.reserve(size);
        for (size_t position = 0; position < size; ++position) {
            const int32_t id = instrumentIds[runStart + position];
            const bool same = position < previousKeys.size() && previousKeys[position].instrumentId == id;
            QString key = same ? previousKeys[position].text : decimalKey(id);
            if (how.keysShared)
                keys.push_back({id, key});
            collection.emplace(std::move(key), recordPtr(runStart + position));
        }
        if (how.presize < 0)
            return;
        pattern.collection = collection;
        pattern.runStart = runStart;
        pattern.size = size;
        pattern.emptied = false;
    };
    const RecordLayout<GroupInstruments> &layout = LoginDataLayouts::groupInstruments();
    PreviousRow<GroupInstruments> previous;
    GroupDetailsPtr group;
    const char16_t *sectionEnd = end;
    for (;; from = from + 1) {
        // Each row is read into the next free record, which it keeps only when it is filed.
        if (filled % kBlock == 0 && blocks.size() == filled / kBlock)
            blocks.push_back(std::make_shared<GroupInstruments[]>(kBlock));
        GroupInstruments &s = record(filled);
        int columns = 0;
        const char16_t *const rowEnd = layout.readRow(from, end, s, columns, previous);
        if (rowEnd == from) { // an empty row
            s = GroupInstruments();
            previous.record = nullptr;
        } else {
            if (!group || group->GroupId != s.GroupId) {
                // Settings of a group the login data does not list have nowhere to go.
                group = data_.GroupDetailCollection.value(decimalKey(s.GroupId));
                if (group)
                    runs.push_back({group, filled, filled});
            }
            if (!group) {
                ++skippedRows_;
                s = GroupInstruments();
                previous.record = nullptr;
            } else {
                instrumentIds.push_back(s.InstrumentId);
                runs.back().end = ++filled;
            }
        }
        if (rowEnd == end || *rowEnd == WireRow::kSectionSeparator) {
            sectionEnd = rowEnd;
            break;
        }
        from = rowEnd;
    }
    // A group's settings are sized once for up to one per instrument instead of growing row by
    // row. A full row is far longer than 32 characters, so the sizes handed out stay within what
    // the section can fill, and a hostile section cannot make them outgrow its own size.
    const std::vector<Plan> plans = plan((sectionEnd - sectionStart) / 32 + 1);
    for (size_t k = 0; k < runs.size(); ++k)
        fileRun(runs[k], plans[k]);
    return sectionEnd;
}

void DelimitedLoginDataLoader::FillWireAccountDetails(QStringView section)
{
    data_.accountsRead = true;
    forEachRow(section, [this](const WireRow &row) {
        auto account = std::make_shared<AccountDetails>();
        AccountDetails &a = *account;
        LoginDataLayouts::account().read(row, a);
        data_.AccountDetailCollection.insert(decimalKey(a.AccountId), account);
    });
}

void DelimitedLoginDataLoader::FillWireLoginInfoDetails(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        if (!row.has(2)) {
            ++skippedRows_;
            return;
        }
        const int32_t code = LenientText::intValue(row.at(2));
        if (code <= 0 || !LoginInfoMessage::isEnumDefined(code))
            return; // a message the client has no use for
        auto message = std::make_shared<LoginInfoMessage>();
        row.read(0, message->DisplayMode);
        row.read(1, message->Message);
        message->ErrorCode = code;
        data_.loginInfoMessageCollection.insert(decimalKey(code), message);
    });
}

void DelimitedLoginDataLoader::fillResourceDetails(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        if (!row.has(3)) {
            ++skippedRows_;
            return;
        }
        auto resource = std::make_shared<ResourceDetails>();
        ResourceDetails &r = *resource;
        row.read(0, r.resourceId);
        row.read(1, r.caption);
        row.read(2, r.URL);
        row.read(3, r.iconResourceId);
        row.read(4, r.groupName);
        row.read(5, r.resourceType);
        row.read(6, r.productId);
        row.read(7, r.isNew);
        row.read(8, r.showFocus);
        row.read(9, r.enabled);
        row.read(10, r.extraData);
        data_.resourceCollection.insert(r.iconResourceId.isEmpty() ? r.caption : r.iconResourceId, resource);
    });
}

namespace {

void readCurrency(const WireRow &row, TradeCurrency &c)
{
    row.read(0, c.currencyID);
    row.read(1, c.currencyCode);
    row.read(2, c.instrumentID);
    row.read(3, c.bidRate);
    row.read(4, c.askRate);
    row.read(5, c.conversionMode);
}

} // namespace

void DelimitedLoginDataLoader::fillCurrencyListDetails(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        auto currency = std::make_shared<CurrenyList>();
        readCurrency(row, *currency);
        data_.tradeCurrencyCollection.insert(decimalKey(currency->currencyID), currency);
    });
}

void DelimitedLoginDataLoader::fillTradeCurrencyDetails(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        auto currency = std::make_shared<TradeCurrency>();
        readCurrency(row, *currency);
        row.read(6, currency->isDirect);
        row.read(7, currency->depositRate);
        data_.tradeCurrencyCollection.insert(decimalKey(currency->currencyID), currency);
    });
    linkTradeCurrencies();
}

void DelimitedLoginDataLoader::linkTradeCurrencies()
{
    for (const AccountDetailsPtr &account : std::as_const(data_.AccountDetailCollection))
        account->tradeCurrency = data_.tradeCurrencyCollection.value(decimalKey(account->currencyID));
}
