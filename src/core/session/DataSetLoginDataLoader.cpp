/*
 * Fills the login-data collections from the data-set form's tables. FillTableDetails runs one
 * loader per table in a fixed order, so later tables can find what earlier ones filed: product
 * needs the user, instruments need their types, group settings need their groups. Each list loader
 * resolves its columns once per table and files each keyed row into the record already under that
 * key, or a new one. Group settings are gathered per group and filed in one go at the end.
 * skippedRows_ only grows across the loaders and is reported once by FillTableDetails.
 */
#include "session/DataSetLoginDataLoader.h"

#include "session/LoginDataLayouts.h"
#include "session/LoginDataLog.h"
#include "support/LenientText.h"

#include <map>
#include <vector>

namespace {

// The record filed under `key`, or a new one filed there first.
template <typename Record, typename Map>
std::shared_ptr<Record> recordFor(Map &collection, const QString &key)
{
    // operator[] files an empty pointer under a new key, and the check below fills it; a repeated
    // key gets the same record back, so a later row updates it in place.
    auto &slot = collection[key];
    if (!slot)
        slot = std::make_shared<Record>();
    return slot;
}

// The key column's text of every row of the table in document order, with the table's column
// slots resolved once; rows without the key are counted as skipped.
template <typename Record, typename Load>
int forEachKeyedRow(const DataSetTable &table, const RecordLayout<Record> &layout, QStringView keyColumn, Load load)
{
    // Column slots are looked up by name here once, not once per row.
    const ResolvedLayout<Record> resolved(layout, table);
    const qsizetype keySlot = table.columnIndex(keyColumn);
    int skipped = 0;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const DataSetRowView row = table.row(i);
        // A row with no value in the key column cannot be filed, so it is counted instead of
        // loaded.
        if (const std::optional<QStringView> key = row.at(keySlot))
            load(*key, row, resolved);
        else
            ++skipped;
    }
    return skipped;
}

// The key is the parsed number printed again, the same form FillGroupInstruments builds with
// QString::number when it looks a group up.
QString intKey(QStringView text)
{
    return QString::number(LenientText::intValue(text));
}

} // namespace

void DataSetLoginDataLoader::FillTableDetails(const DataSetTables &tables)
{
    using namespace LoginDataLayouts;
    // A table the tables do not hold is passed over; its collection keeps what it had.
    const auto load = [&tables, this](const char16_t *name, void (DataSetLoginDataLoader::*fill)(const DataSetTable &)) {
        if (const DataSetTable *table = tables.table(QStringView(name)))
            (this->*fill)(*table);
    };
    load(userTable, &DataSetLoginDataLoader::FillUserInfoDetails);
    load(productTable, &DataSetLoginDataLoader::FillProductInfoDetails);
    load(accountTable, &DataSetLoginDataLoader::FillAccountDetails);
    load(groupTable, &DataSetLoginDataLoader::FillGroupDetails);
    // Instrument types before instruments: FillItemDetails reads type names from
    // ItemTypeCollection.
    load(itemTypeTable, &DataSetLoginDataLoader::FillItemType);
    load(itemTable, &DataSetLoginDataLoader::FillItemDetails);
    // After groups: each settings row is filed only under a group already in
    // GroupDetailCollection.
    load(groupInstrumentTable, &DataSetLoginDataLoader::FillGroupInstruments);
    load(sessionSettingTable, &DataSetLoginDataLoader::FillSessionSettingCollection);
    // This form always loads the watchlist and applies the spreads, whatever tables it had.
    data_.instrumentsRead = true;
    data_.accountsRead = true;
    if (skippedRows_ > 0)
        qCWarning(lcLoginData) << "data-set login data:" << skippedRows_ << "rows could not be filed";
}

// A single-record table: its first row, or a row of no columns when the table has none.
void DataSetLoginDataLoader::FillUserInfoDetails(const DataSetTable &table)
{
    auto user = std::make_shared<UserInfo>();
    // An empty table still replaces userInfo with a default record.
    if (!table.isEmpty())
        ResolvedLayout<UserInfo>(LoginDataLayouts::user(), table).read(table.row(0), *user);
    data_.userInfo = std::move(user);
}

// The product row is not kept, but its id is: resource requests carry it, as they do after a
// login in the delimited form.
void DataSetLoginDataLoader::FillProductInfoDetails(const DataSetTable &table)
{
    // The id is stored on userInfo, so without a user record it has nowhere to go and is dropped.
    if (table.isEmpty() || !data_.userInfo)
        return;
    // Going through int64_t sign-extends a negative id, so -1 is stored as 2^64 - 1.
    if (const std::optional<QStringView> id = table.row(0).value(u"productId"))
        data_.userInfo->productID = uint64_t(int64_t(LenientText::intValue(*id)));
}

void DataSetLoginDataLoader::FillAccountDetails(const DataSetTable &table)
{
    skippedRows_ += forEachKeyedRow(table, LoginDataLayouts::account(), u"AccountId",
                                    [this](QStringView id, const DataSetRowView &row, const auto &layout) {
                                        layout.read(row, *recordFor<AccountDetails>(data_.AccountDetailCollection, intKey(id)));
                                    });
}

void DataSetLoginDataLoader::FillGroupDetails(const DataSetTable &table)
{
    skippedRows_ += forEachKeyedRow(table, LoginDataLayouts::group(), u"GroupId",
                                    [this](QStringView id, const DataSetRowView &row, const auto &layout) {
                                        layout.read(row, *recordFor<GroupDetails>(data_.GroupDetailCollection, intKey(id)));
                                    });
}

void DataSetLoginDataLoader::FillItemType(const DataSetTable &table)
{
    skippedRows_ += forEachKeyedRow(table, LoginDataLayouts::itemType(), u"InstrumentTypeId",
                                    [this](QStringView id, const DataSetRowView &row, const auto &layout) {
                                        layout.read(row, *recordFor<ItemType>(data_.ItemTypeCollection, intKey(id)));
                                    });
}

void DataSetLoginDataLoader::FillItemDetails(const DataSetTable &table)
{
    skippedRows_ += forEachKeyedRow(
        table, LoginDataLayouts::item(), u"Code", [this](QStringView code, const DataSetRowView &row, const auto &layout) {
            const auto item = recordFor<ItemDetails>(data_.ItemCollection, code.toString());
            ItemDetails &i = *item;
            layout.read(row, i);
            // Relies on the instrument-type table having been loaded first; otherwise the name
            // comes from whatever ItemTypeCollection held.
            i.InstrumentTypeName = instrumentTypeName(data_, i.InstrumentTypeId);
            addToSymbolTypes(data_, i);
            // This form carries no conversion instrument: one with a currency converts through itself.
            if (i.CurrencyID > 0)
                i.CalculationItems = item;
        });
}

void DataSetLoginDataLoader::FillGroupInstruments(const DataSetTable &table)
{
    const ResolvedLayout<GroupInstruments> resolved(LoginDataLayouts::groupInstruments(), table);
    const qsizetype groupSlot = table.columnIndex(u"groupid");
    const qsizetype instrumentSlot = table.columnIndex(u"InstrumentId");
    // Each group's settings by instrument, filed into the group's table once the whole table is
    // read, so rows in any order cost what rows in order cost.
    struct Pending {
        GroupDetailsPtr group;
        std::map<int32_t, GroupInstrumentsPtr> settings;
    };
    std::map<int32_t, Pending> byGroup;
    for (qsizetype r = 0; r < table.size(); ++r) {
        const DataSetRowView row = table.row(r);
        const std::optional<QStringView> groupId = row.at(groupSlot);
        const std::optional<QStringView> instrumentId = row.at(instrumentSlot);
        // A missing group id gives 0 only as a lookup key; the row is still skipped below.
        const int32_t groupKey = groupId ? LenientText::intValue(*groupId) : 0;
        auto pending = byGroup.find(groupKey);
        // The group is looked up once per group id; a group that is not loaded is looked up again
        // for each of its rows and each such row is skipped.
        if (groupId && pending == byGroup.end()) {
            if (GroupDetailsPtr group = data_.GroupDetailCollection.value(QString::number(groupKey)))
                pending = byGroup.emplace(groupKey, Pending{std::move(group), {}}).first;
        }
        if (!groupId || pending == byGroup.end() || !instrumentId) {
            ++skippedRows_;
            continue;
        }
        const int32_t id = LenientText::intValue(*instrumentId);
        // operator[] files an empty slot for a new instrument; the group's existing entry is taken
        // first, so a row updates those settings in place.
        GroupInstrumentsPtr &settings = pending->second.settings[id];
        if (!settings)
            settings = pending->second.group->GroupInstrumentCollection.value(id);
        if (!settings)
            settings = std::make_shared<GroupInstruments>();
        // Rows for the same group and instrument read into one record, so for each column the last
        // row that has it wins.
        resolved.read(row, *settings);
    }
    // std::map hands each group's entries over in ascending instrument id.
    for (auto &[groupKey, pending] : byGroup) {
        std::vector<GroupInstrumentTable::Entry> rows;
        rows.reserve(pending.settings.size());
        for (auto &[id, settings] : pending.settings)
            rows.push_back({id, std::move(settings)});
        pending.group->GroupInstrumentCollection.insertAll(std::move(rows));
    }
}

void DataSetLoginDataLoader::FillSessionSettingCollection(const DataSetTable &table)
{
    // These slots only tell whether a row has the flag column; a row without any of the three
    // leaves allowNewTpSl as it was.
    const qsizetype enterMarket = table.columnIndex(u"EnterMarketOrder");
    const qsizetype enterLimit = table.columnIndex(u"EnterLimitOrder");
    const qsizetype editLimit = table.columnIndex(u"EditLimitOrder");
    skippedRows_ += forEachKeyedRow(
        table, LoginDataLayouts::sessionSettings(), u"SettingsId",
        [&, this](QStringView id, const DataSetRowView &row, const auto &layout) {
            // Parsed as for the product id, so the key is the unsigned number printed again; a
            // negative id files under its 2^64 wrap-around.
            const uint64_t settingsID = uint64_t(int64_t(LenientText::intValue(id)));
            SessionSettings &s = *recordFor<SessionSettings>(data_.SessionSettingCollection, QString::number(settingsID));
            layout.read(row, s);
            // The take-profit/stop-loss right follows the first of these flags the row carries.
            if (row.at(enterMarket))
                s.allowNewTpSl = s.enterMarketOrder;
            else if (row.at(enterLimit))
                s.allowNewTpSl = s.enterLimitOrder;
            else if (row.at(editLimit))
                s.allowNewTpSl = s.editLimitOrder;
        });
}
