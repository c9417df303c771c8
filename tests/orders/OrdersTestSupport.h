/*
 * Builds, for each test, a small session holding the instrument GOLD, the account 1001 in group 5
 * and the trading-session settings 1, each filed under the key the others use to find it. An order
 * manager is then made on that session. Tests change the market through the shared pointers kept
 * as fields, because the session's stores and login data hold those same objects. Each request the
 * manager sends is read back by opening the envelope inside the sent message into parallel lists
 * of tags and values. Every refusal or other message that reaches the reply callback collects in
 * notices.
 */
#pragma once
// A small market for the order manager's tests: one session with one instrument, one account,
// its group and the trading session, an order manager on that session, and the requests it
// sends opened from their envelopes.
#include "FrameFields.h"
#include "BusinessBaseTestAccess.h"
#include "TestSession.h"
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "model/OrderInfo.h"
#include "model/SessionSettings.h"
#include "orders/OrderMananger.h"
#include "protocol/Envelope.h"
#include "protocol/MessageBase.h"
#include "protocol/RequestMessage.h"
#include "session/BusinessBase.h"
#include "support/LanguageString.h"
#include "support/LoginInputdata.h"
#include "transport/ConnectionBase.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace tt::test {

// Looks the id up in the loaded language table, so expectations compare against whatever text the
// manager itself would show rather than a fixed literal.
inline QString text(const char *id)
{
    return LanguageString::stringForKey(QString::fromLatin1(id));
}

// One sent request: its tags in wire order and their values.
struct SentRequest {
    // Tags and values are parallel lists: the value of tags[i] is values[i], in the order the
    // fields appeared on the wire.
    QList<int64_t> tags;
    QStringList values;

    // Only the first occurrence of a repeated tag is found. An absent tag gives a null QString, so
    // isNull tells "not sent" apart from "sent empty".
    QString value(int64_t tag) const
    {
        const qsizetype i = tags.indexOf(tag);
        return i < 0 ? QString() : values[i];
    }
    bool has(int64_t tag) const { return tags.contains(tag); }
};

// One call of the reply callback. The order may be null, as for "AbortModal" after a close.
struct Notice {
    QString text;
    OrderPtr order;
};

// Owns the session through TestSession, so everything built here lives exactly as long as one test
// case's desk.
class OrderDesk : public TestSession {
public:
    // Without the server's time the session has had no ping reply yet.
    explicit OrderDesk(bool serverTime = true) : TestSession(std::make_shared<LoginInputdata>())
    {
        // The reference id, the request id and the server time are received before the market and
        // the manager exist. With a request id of 41 the next request goes out as 42. With
        // serverTime false a placement is refused with k30102 and nothing is sent.
        login->userName = QStringLiteral("trader01");
        session->connection()->isNetworkAvailable = true;
        receiveReferenceId(QStringLiteral("7301"));
        receiveRequestId(41);
        if (serverTime)
            receiveServerTime(QStringLiteral("20240305140709"));
        buildMarket();
        // Made last and given the raw session pointer, which stays valid because the desk owns the
        // session and destroys the manager with itself.
        manager = std::make_unique<OrderMananger>(session.get());
    }

    // ---- The market ------------------------------------------------------------------------------
    std::unique_ptr<OrderMananger> manager;
    // These are the very objects filed in the stores and login data, so assigning through them
    // changes what the manager reads on its next call.
    std::shared_ptr<ItemDetails> item = std::make_shared<ItemDetails>();
    std::shared_ptr<AccountDetails> account = std::make_shared<AccountDetails>();
    std::shared_ptr<GroupDetails> group = std::make_shared<GroupDetails>();
    std::shared_ptr<GroupInstruments> settings = std::make_shared<GroupInstruments>();
    std::shared_ptr<SessionSettings> trading = std::make_shared<SessionSettings>();

    // A second account of the same user in the same group.
    std::shared_ptr<AccountDetails> addAccount(int32_t id)
    {
        // A copy of the main account, so it keeps group 5, the trading status, the access type and
        // the margins. Only the id changes, and it is filed under its decimal form.
        auto a = std::make_shared<AccountDetails>(*account);
        a->AccountId = id;
        tt::test::inside(*session).accountStore().insert(QString::number(id), a);
        return a;
    }

    // Appends to the open-position store, so the store keeps call order. Tests rely on this when
    // they take row 0, row 1 or the last row. OrderQty is set equal to the remaining quantity, so
    // a position starts as never partly closed.
    OrderPtr addPosition(const QString &id, int32_t side, const QString &remaining, const QString &accountNo = "1001",
                         int32_t delivery = 1, const QString &code = "GOLD")
    {
        auto p = std::make_shared<Order>();
        p->OpenPositionId = id;
        p->tradingMode = side;
        p->RemainingQty = remaining;
        p->OrderQty = remaining;
        p->AccountNumber = accountNo;
        p->ItemCode = code;
        p->deliveryMode = delivery;
        p->orderType = 1;
        p->OrderPrice = QStringLiteral("100.00");
        tt::test::inside(*session).openPositionStore().append(p);
        return p;
    }

    // Same as addPosition but for the pending store. A bracketOf of "0" is the default for an
    // order with no parent position.
    OrderPtr addPending(const QString &id, int32_t side, const QString &remaining, const QString &bracketOf = "0",
                        const QString &accountNo = "1001", int32_t delivery = 1)
    {
        auto p = std::make_shared<Order>();
        p->PendingOrderId = id;
        p->tradingMode = side;
        p->RemainingQty = remaining;
        p->OrderQty = remaining;
        p->AccountNumber = accountNo;
        p->ItemCode = QStringLiteral("GOLD");
        p->deliveryMode = delivery;
        p->orderType = 2;
        p->OrderPrice = QStringLiteral("99.00");
        p->RefPositionIdOfBracket = bracketOf;
        tt::test::inside(*session).pendingOrderStore().append(p);
        return p;
    }

    // ---- Requests ------------------------------------------------------------------------------------
    static OrderInfo market(int32_t side, const QString &quantity)
    {
        // A buy or sell market order for one lot size given as text. The deviation of -1 goes out
        // literally as "-1" in the new-order request.
        OrderInfo info;
        info.itemCode = QStringLiteral("GOLD");
        info.tradingMode = side;
        info.accountNo = 1001;
        info.orderType = 1;
        info.quantity = quantity;
        info.deliveryMode = 1;
        info.timeinForce = 5;
        info.deviation = -1;
        return info;
    }

    static OrderInfo pendingOrder(int32_t type, int32_t side, const QString &quantity, const QString &price)
    {
        // Starts from a market order and only swaps the type and the price, so account, delivery
        // and time in force stay as in market().
        OrderInfo info = market(side, quantity);
        info.orderType = type;
        info.price = price;
        return info;
    }

    // The close of a position as the close sheet describes it.
    static OrderInfo close(const Order &position, const QString &quantity)
    {
        // Takes the opposite side of the position (0 becomes 1, anything else becomes 0). It also
        // copies the position's account, instrument, remaining quantity and delivery, and names
        // the position in orderNo. The three prices are set to empty, non-null strings.
        OrderInfo info = market(position.tradingMode == 0 ? 1 : 0, quantity);
        info.accountNo = position.AccountNumber.toInt();
        info.itemCode = position.ItemCode;
        info.previousQuantity = position.RemainingQty;
        info.deliveryMode = position.deliveryMode;
        info.timeinForce = 0;
        info.orderNo = position.OpenPositionId;
        info.price = info.limitPrice = info.stopPrice = QStringLiteral("");
        info.isCloseNew = true;
        return info;
    }

    // ---- What came back ----------------------------------------------------------------------------
    std::vector<Notice> notices;
    // Records every call, and passing it to the manager also counts as "a window asked", which
    // keeps refusals off the broadcast notification.
    OrderMananger::Reply reply = [this](const QString &message, const OrderPtr &order) {
        notices.push_back({message, order});
    };

    // Null when nothing came back, which lets tables use a null QString for "accepted".
    QString lastNotice() const { return notices.empty() ? QString() : notices.back().text; }

    SentRequest request(size_t index) const
    {
        SentRequest r;
        // The field starting with "27=" holds the wrapped payload. If it occurs more than once,
        // the last one wins.
        const QStringList outer = tt::test::bodyFields(sent.at(index).message.toUtf8());
        QString payload;
        for (const QString &f : outer)
            if (f.startsWith(u"27="))
                payload = f.mid(3);
        // Opened with the key the session holds now, so a request sent before a key change would
        // not open here. On failure an empty SentRequest is returned.
        const auto inner = Envelope::open(payload, tt::test::inside(*session).currentMessageKey());
        if (!inner)
            return r;
        for (const QString &field : tt::test::bodyFields(*inner)) {
            // Splits only at the first '=', so a value may itself contain '=' characters.
            const qsizetype eq = field.indexOf(u'=');
            r.tags.append(field.left(eq).toLongLong());
            r.values.append(field.mid(eq + 1));
        }
        return r;
    }
    SentRequest lastRequest() const { return request(sent.size() - 1); }

private:
    void buildMarket()
    {
        // Id 7 matches settings->InstrumentId and the group's collection key "7", which is how the
        // group settings are found from the instrument. Prices are two-decimal: a buy market order
        // records 100.50 and a sell records 100.00.
        item->InstrumentId = 7;
        item->Code = QStringLiteral("GOLD");
        item->DecimalPlaces = 2;
        item->TickSize = 0.05;
        item->Bid = 100.0;
        item->Ask = 100.5;
        item->Last = 100.25;
        item->High = 101.0;
        item->Low = 99.0;
        item->ContractSize = 100;
        // Given as month/day/year with time. Records show it as a digit run, year first, down to
        // the second.
        item->UpdateTime = QStringLiteral("03/05/2024 14:07:00");
        item->CurrentTradeSessionSettingId = 1;
        item->availableOrderTypes = 0x01 | 0x02 | 0x04 | 0x40 | 0x80;
        item->instrumentTradingStatus = 1;
        item->isAvailableForTrading = true;
        tt::test::inside(*session).instrumentStore().insert(item->Code, item);

        // Filed under "1", the same value as the item's CurrentTradeSessionSettingId, which is how
        // the item finds its session settings.
        trading->settingsID = 1;
        trading->allowNewMarket = trading->allowNewContigent = trading->allowNewTpSl = true;
        editLoginData([&](LoginDataCollections &ld) { ld.SessionSettingCollection.insert(QStringLiteral("1"), trading); });

        settings->InstrumentId = 7;
        settings->MinOrderQty = 1;
        settings->MaxOrderQty = 100;
        // A step of 0.5 with a minimum of 1 lets quantities such as 1.5 and 2.5 pass the quantity
        // rules.
        settings->OrderQtyStep = 0.5;
        settings->LimitMinPips = 2;
        settings->StopMinPips = 4;
        settings->AllowShortSelling = true;
        settings->availableOrderSettings = 0x03;
        settings->InitialMargin = 1000;
        settings->IntradayOrderMargin = 500;
        settings->BTSTOrderMargin = 800;
        settings->LiquidationMargin = 50;
        settings->margincalculationMode = 1;
        settings->isAvailableForTrading = true;
        group->GroupId = 5;
        group->TradingEnabled = true;
        group->GroupInstrumentCollection.insert(QStringLiteral("7"), settings);
        editLoginData([&](LoginDataCollections &ld) { ld.GroupDetailCollection.insert(QStringLiteral("5"), group); });

        account->AccountId = 1001;
        // "5" is the key the group is filed under in the login data, linking the account to its
        // group settings.
        account->GroupId = QStringLiteral("5");
        account->tradingStatus = AccountDetails::Normal;
        account->accountaccessType = AccountDetails::TRADE_AC;
        account->availableOrderTypes = 0x01 | 0x40 | 0x80;
        account->AvailableMargin = 1e6;
        account->Equity = 1e6;
        account->HedgeModeId = 1;
        tt::test::inside(*session).accountStore().insert(QStringLiteral("1001"), account);
    }
};

} // namespace tt::test
