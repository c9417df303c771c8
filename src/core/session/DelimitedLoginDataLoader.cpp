#include "session/DelimitedLoginDataLoader.h"

#include "session/LoginDataLayouts.h"
#include "session/LoginDataLog.h"
#include "protocol/WireRow.h"
#include "support/RecordBlocks.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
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

// Calls `readRecord` for every non-empty row of the list section that starts at `from`, read
// through `layout` into a record from `newRecord`, with the number of columns the row has;
// returns where the section ends, as forEachRow does.
template <typename Record, typename NewRecord, typename ReadRecord>
const char16_t *forEachRecord(const RecordLayout<Record> &layout, const char16_t *from, const char16_t *const end,
                              NewRecord newRecord, ReadRecord readRecord)
{
    for (;;) {
        std::shared_ptr<Record> record = newRecord();
        int columns = 0;
        const char16_t *const rowEnd = layout.readRow(from, end, *record, columns);
        if (rowEnd != from)
            readRecord(std::move(record), columns);
        if (rowEnd == end || *rowEnd == WireRow::kSectionSeparator)
            return rowEnd;
        from = rowEnd + 1;
    }
}

// An instrument with a currency converts its P/L through the instrument whose InstrumentId is
// that currency; the first such instrument in code order wins, as a scan would find it.
void linkCalculationItems(const QMap<QString, ItemDetailsPtr> &items)
{
    // The instruments in id order (a stable sort keeps those of one id in code order), searched
    // for each currency: relies on the ids usually ascending with the codes, so the list seldom
    // needs sorting; saves a table of the ids.
    struct Linked {
        int32_t id;
        int32_t currency;
        const ItemDetailsPtr *item;
    };
    std::vector<Linked> byId;
    byId.reserve(size_t(items.size()));
    for (const ItemDetailsPtr &item : items)
        byId.push_back({item->InstrumentId, item->CurrencyID, &item});
    const auto idBefore = [](const Linked &a, const Linked &b) { return a.id < b.id; };
    if (!std::is_sorted(byId.begin(), byId.end(), idBefore))
        std::stable_sort(byId.begin(), byId.end(), idBefore);
    for (const Linked &linked : byId) {
        if (linked.currency <= 0)
            continue;
        const auto calculation = std::lower_bound(byId.begin(), byId.end(), Linked{linked.currency, 0, nullptr}, idBefore);
        const bool found = calculation != byId.end() && calculation->id == linked.currency;
        (*linked.item)->CalculationItems = found ? *calculation->item : ItemDetailsPtr();
    }
}

// Files group settings into their groups' tables, row by row in the order they come. Each
// group's rows are gathered first and filed in one go at the end (see GroupInstrumentTable).
class GroupSettingsFiler {
public:
    // `presizeBudget`: how many entries the groups' lists may be sized for in all (see file()).
    GroupSettingsFiler(LoginDataCollections &data, qsizetype presizeBudget) : data_(data), presizeBudget_(presizeBudget) {}
    // False when the row's group is not loaded: its settings have nowhere to go.
    bool file(GroupInstrumentsPtr settings)
    {
        // The rows of one group stand together: the group is looked up once per run of them.
        if (!current_ || currentId_ != settings->GroupId)
            startGroup(settings->GroupId);
        if (!current_)
            return false;
        current_->rows.push_back({settings->InstrumentId, std::move(settings)});
        return true;
    }

    // Files the gathered rows into their groups' tables.
    void finish()
    {
        for (auto &[id, pending] : pending_)
            pending.group->GroupInstrumentCollection.insertAll(std::move(pending.rows));
        pending_.clear();
        current_ = nullptr;
    }

private:
    struct Pending {
        GroupDetailsPtr group;
        std::vector<GroupInstrumentTable::Entry> rows;
    };

    void startGroup(int32_t groupId)
    {
        currentId_ = groupId;
        current_ = nullptr;
        const auto known = pending_.find(groupId);
        if (known != pending_.end()) {
            current_ = &known->second;
            return;
        }
        GroupDetailsPtr group = data_.GroupDetailCollection.value(QString::number(groupId));
        if (!group)
            return;
        current_ = &pending_.emplace(groupId, Pending{std::move(group), {}}).first->second;
        // A group's list is sized once, for one entry per instrument, instead of growing row by
        // row: relies on a group listing each instrument once; saves copying it as it grows. The
        // sizes handed out stay within one entry per 32 characters of the text (a row is far
        // longer), so a hostile section cannot make the lists outgrow the payload itself.
        const qsizetype size = std::min(presizeBudget_, data_.ItemCollection.size());
        current_->rows.reserve(size_t(size));
        presizeBudget_ -= size;
    }

    LoginDataCollections &data_;
    qsizetype presizeBudget_;
    std::map<int32_t, Pending> pending_; // by group id
    Pending *current_ = nullptr;
    int32_t currentId_ = 0;
};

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
    // The two long sections find their own end while reading their rows: relies on their rows
    // being walked anyway; saves a search for the end over most of the payload. The others are
    // cut out first.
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
        data_.ItemTypeCollection.insert(QString::number(type->InstrumentTypeId), type);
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
        data_.SessionSettingCollection.insert(QString::number(s.settingsID), settings);
    });
}

void DelimitedLoginDataLoader::FillWireItemDetails(QStringView section)
{
    readItemRows(section.utf16(), section.utf16() + section.size());
}

const char16_t *DelimitedLoginDataLoader::readItemRows(const char16_t *from, const char16_t *end)
{
    data_.instrumentsRead = true;
    // Each type's name, and its list in the symbol types, is looked up once: relies on thousands
    // of instruments sharing a handful of types; saves two map searches per instrument. The lists
    // are entries of a map that nothing else changes while the section loads, so they stay put.
    struct Type {
        QString name;
        QString *symbols = nullptr;
    };
    QHash<int32_t, Type> types;
    const char16_t *const sectionEnd = forEachRecord(LoginDataLayouts::item(), from, end, &std::make_shared<ItemDetails>, [&](ItemDetailsPtr item, int columns) {
        if (columns <= 2) {
            ++skippedRows_;
            return;
        }
        ItemDetails &i = *item;
        if (columns > 43) {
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
        // Filed with the end as the hint: relies on the codes coming in ascending order, as the
        // server sends them; saves a search of the map per instrument (any order still files right).
        // The map copies what it is given, so it is given an empty pointer and then the record,
        // which saves a count on the record.
        data_.ItemCollection.insert(data_.ItemCollection.cend(), i.Code, ItemDetailsPtr()).value() = std::move(item);
    });
    linkCalculationItems(data_.ItemCollection);
    return sectionEnd;
}

void DelimitedLoginDataLoader::FillWireGroupDetails(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        auto group = std::make_shared<GroupDetails>();
        GroupDetails &g = *group;
        LoginDataLayouts::group().read(row, g);
        data_.GroupDetailCollection.insert(QString::number(g.GroupId), group);
    });
}

void DelimitedLoginDataLoader::FillWireGroupInstruments(QStringView section)
{
    readGroupInstrumentRows(section.utf16(), section.utf16() + section.size());
}

const char16_t *DelimitedLoginDataLoader::readGroupInstrumentRows(const char16_t *from, const char16_t *const end)
{
    GroupSettingsFiler filer(data_, (end - from) / 32 + 1);
    const char16_t *const sectionEnd = forEachRecord(LoginDataLayouts::groupInstruments(), from, end, RecordBlocks<GroupInstruments>(),
                         [&](GroupInstrumentsPtr settings, int) {
        if (!filer.file(std::move(settings)))
            ++skippedRows_;
    });
    filer.finish();
    return sectionEnd;
}

void DelimitedLoginDataLoader::FillWireAccountDetails(QStringView section)
{
    data_.accountsRead = true;
    forEachRow(section, [this](const WireRow &row) {
        auto account = std::make_shared<AccountDetails>();
        AccountDetails &a = *account;
        LoginDataLayouts::account().read(row, a);
        data_.AccountDetailCollection.insert(QString::number(a.AccountId), account);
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
        data_.loginInfoMessageCollection.insert(QString::number(code), message);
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
        data_.tradeCurrencyCollection.insert(QString::number(currency->currencyID), currency);
    });
}

void DelimitedLoginDataLoader::fillTradeCurrencyDetails(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        auto currency = std::make_shared<TradeCurrency>();
        readCurrency(row, *currency);
        row.read(6, currency->isDirect);
        row.read(7, currency->depositRate);
        data_.tradeCurrencyCollection.insert(QString::number(currency->currencyID), currency);
    });
    linkTradeCurrencies();
}

void DelimitedLoginDataLoader::linkTradeCurrencies()
{
    for (const AccountDetailsPtr &account : std::as_const(data_.AccountDetailCollection))
        account->tradeCurrency = data_.tradeCurrencyCollection.value(QString::number(account->currencyID));
}
