// The offset of hedged positions (1052): one open position closed against open positions of the
// other side in the same account and instrument. Besides the rules of the account, group and
// trading session, every position of the list is checked against the open positions as they
// stand when the request is sent.
#include "orders/OrderMananger.h"

#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/SessionSettings.h"
#include "orders/OrderRuleText.h"
#include "protocol/RequestHeader.h"
#include "session/BusinessBase.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"
#include "support/MessageConstants.h"

#include <QSet>
#include <optional>

using namespace OrderRuleText;

namespace {

struct OffsetLeg {
    QString positionId;
    QString quantity;
};

struct OffsetList {
    OffsetLeg head;        // the position being offset and the total offset quantity
    QList<OffsetLeg> legs; // the opposite positions and their offset quantities
};

// Records "id 0x05 quantity 0x06" of one section; nothing when a record is not of that form.
std::optional<QList<OffsetLeg>> parseLegs(QStringView section)
{
    const QChar recordEnd(MessageInnerTagSeperatorthr);
    if (section.isEmpty() || !section.endsWith(recordEnd))
        return std::nullopt;
    QList<OffsetLeg> legs;
    for (QStringView record : section.chopped(1).split(recordEnd)) {
        const QList<QStringView> fields = record.split(QChar(MessageInnerTagSeperatortw));
        if (fields.size() != 2 || fields[0].isEmpty() || fields[1].isEmpty())
            return std::nullopt;
        legs.append({fields[0].toString(), fields[1].toString()});
    }
    return legs;
}

// The head section and the records, each section ended by 0x07.
std::optional<OffsetList> parseOffsetList(const QString &text)
{
    const QList<QStringView> sections = QStringView(text).split(QChar(MessageInnerTagSeperatorfou));
    if (sections.size() != 3 || !sections[2].isEmpty())
        return std::nullopt;
    const auto head = parseLegs(sections[0]);
    const auto legs = parseLegs(sections[1]);
    if (!head || head->size() != 1 || !legs)
        return std::nullopt;
    return OffsetList{head->first(), *legs};
}

// A quantity as the sheet writes or the user types it: digits with at most one point.
std::optional<double> quantityOf(const QString &text)
{
    for (QChar c : text)
        if (!c.isDigit() && c != u'.')
            return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

bool OrderMananger::validateOffsetPosition(const QString &itemCode, const QString &accountNo)
{
    return guarded(false, [&] {
        static const AccountDetails noAccount;
        const std::shared_ptr<AccountDetails> found = accountFor(accountNo);
        const AccountDetails &account = found ? *found : noAccount;
        const std::shared_ptr<ItemDetails> item = itemFor(itemCode);
        const std::shared_ptr<SessionSettings> settings = sessionSettingsFor(item.get());
        const char *refusal = nullptr;
        if (!settings)
            refusal = LanguageIds::k1049;
        else if (settings->settingsID > 1)
            refusal = LanguageIds::k1071;
        else if (account.tradingStatus == AccountDetails::Suspended)
            refusal = LanguageIds::k0334;
        else if (account.tradingStatus == AccountDetails::EquityHit)
            refusal = LanguageIds::k0333;
        else if (account.tradingStatus == AccountDetails::ViewOnly || account.tradingStatus == AccountDetails::Closed
                 || account.tradingStatus == AccountDetails::ClosePositionOnly)
            refusal = LanguageIds::k1072;
        else if (account.accountaccessType == AccountDetails::CLOSEONLY_AC
                 || account.accountaccessType == AccountDetails::VIEWTRADE_AC)
            refusal = LanguageIds::k1072;
        else if (const auto group = groupFor(found.get()); !group || !group->TradingEnabled)
            refusal = LanguageIds::k1072;
        else if (!groupInstrumentFor(found.get(), item.get()))
            refusal = LanguageIds::k1075;
        if (!refusal)
            return true;
        sendNotification(text(refusal), nullptr);
        return false;
    });
}

QString OrderMananger::offsetListRefusal(const QString &positions, const QString &itemCode,
                                         const QString &accountNo) const
{
    const std::optional<OffsetList> list = parseOffsetList(positions);
    if (!list)
        return text(LanguageIds::k30104);
    const auto held = [&](const QString &id) {
        const OrderPtr p = findOpenPosition(id);
        return p && p->AccountNumber == accountNo && p->ItemCode == itemCode ? p : nullptr;
    };
    const OrderPtr head = held(list->head.positionId);
    if (!head)
        return text(LanguageIds::k30101);
    double total = 0;
    QSet<QString> seen;
    for (const OffsetLeg &leg : list->legs) {
        const OrderPtr opposite = held(leg.positionId);
        if (!opposite || opposite->tradingMode == head->tradingMode)
            return text(LanguageIds::k30101);
        const std::optional<double> quantity = quantityOf(leg.quantity);
        if (!quantity || seen.contains(leg.positionId))
            return text(LanguageIds::k30104);
        seen.insert(leg.positionId);
        if (!(*quantity > 0))
            return text(LanguageIds::k20241);
        if (*quantity > number(opposite->RemainingQty))
            return text(LanguageIds::k20243);
        total += *quantity;
    }
    // The head carries the total the sheet computed; it must be the total of the records.
    if (decimal(list->head.quantity) != Decimal::fromDouble(total))
        return text(LanguageIds::k30104);
    if (total > number(head->RemainingQty))
        return text(LanguageIds::k20242);
    return QString();
}

bool OrderMananger::sendOffset(const QString &positions, const QString &itemCode, const QString &accountNo)
{
    if (!validateOffsetPosition(itemCode, accountNo))
        return false;
    const QString refusal = offsetListRefusal(positions, itemCode, accountNo);
    if (!refusal.isNull()) {
        sendNotification(refusal, nullptr);
        return false;
    }
    if (!hasServerTime(nullptr))
        return false;
    const BusinessBase &s = *session();
    const RequestHeader header{s.loginSettings() ? s.loginSettings()->userName : QString(), s.referenceId(),
                               s.serverClockText()};
    if (!sendRequest(nullptr, [&](MessageBase &b) {
            return OrderRequests::closeHedgedPositions(b, header, accountNo, itemCode, positions);
        }))
        return false;
    // What names the request should it not reach the server.
    auto record = std::make_shared<Order>();
    record->ItemCode = itemCode;
    record->AccountNumber = accountNo;
    record->TransactionDateTime = s.serverClockText();
    session()->watchSentRequest(UnansweredSends::Kind::Offset, record);
    return true;
}

void OrderMananger::PlaceOffsetOrder(const QString &positions, const QString &itemCode, const QString &accountNo,
                                     const Reply &reply)
{
    ReplyScope scope(*this, reply);
    guarded([&] { sendOffset(positions, itemCode, accountNo); });
}
