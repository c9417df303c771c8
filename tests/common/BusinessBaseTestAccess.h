/*
 * Gives a test direct reach into one BusinessBase. A wrapper is built around a reference to the
 * session. It forwards calls to the session's handlers, login steps and answers, and returns the
 * session's stores by reference, so a test can seed a store and then run one handler against it.
 * Two macros generate the forwarding members, one for instance members and one for static members.
 * A few hand-written wrappers take QStringList parameters so that braced lists compile. The
 * wrapper holds only the reference, so it is built on the spot through tt::test::inside and must
 * not outlive the session.
 */
#pragma once
// The tests' way into the session: the handlers the routing table calls, the steps of the login
// and the answers, and the stores with write access, so that a unit test can drive one step
// alone. Only tests include it; the session befriends it and nothing else of theirs.
#include "session/BusinessBase.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

class BusinessBaseTestAccess {
public:
    // Stores the reference and copies nothing, so every forwarded call and every returned store
    // belongs to this one session.
    explicit BusinessBaseTestAccess(BusinessBase &session) : s_(session) {}

// Each forwards to the session's own member of the same name, default arguments included.
#define TT_SESSION_MEMBER(name)                                                                    \
    template <typename... Args>                                                                    \
    decltype(auto) name(Args &&...args)                                                            \
    {                                                                                              \
        return s_.name(std::forward<Args>(args)...);                                               \
    }
// The static form calls BusinessBase's static member through the class, so it works without any
// session state. It is still reached through a wrapper object or through the class name of the
// wrapper.
#define TT_SESSION_STATIC(name)                                                                    \
    template <typename... Args>                                                                    \
    static decltype(auto) name(Args &&...args)                                                     \
    {                                                                                              \
        return BusinessBase::name(std::forward<Args>(args)...);                                    \
    }

    // decltype(auto) passes the member's return type through unchanged. A member that returns a
    // reference to session state therefore yields that same reference, and a value return stays a
    // value. Perfect forwarding keeps the value category of each argument, and default arguments
    // of the session member stay usable because the call is written out inside the body.
    TT_SESSION_MEMBER(CalcPL)
    TT_SESSION_MEMBER(resources)
    TT_SESSION_MEMBER(CloseHedgedPositions)
    TT_SESSION_MEMBER(FillTableDetails)
    TT_SESSION_MEMBER(FillWireDetails)
    TT_SESSION_MEMBER(GenerateNewEncryptionKey)
    TT_SESSION_MEMBER(HistoryDataUpdateNotification)
    TT_SESSION_MEMBER(LoadItemstoWatchlist)
    TT_SESSION_MEMBER(LoginSuccessNotification)
    TT_SESSION_MEMBER(MarginCallNotification)
    TT_SESSION_MEMBER(MarketDepthDecode)
    TT_SESSION_MEMBER(NewMessage)
    TT_SESSION_MEMBER(ParseAccountStatement)
    TT_SESSION_MEMBER(PriceUpdateDecode)
    TT_SESSION_MEMBER(ProcessMessage)
    TT_SESSION_MEMBER(ProcessNewMessage)
    TT_SESSION_MEMBER(SetAllSymbolsSpread)
    TT_SESSION_MEMBER(UpdateItemCollection)
    TT_SESSION_MEMBER(ZMQNewMessage)
    TT_SESSION_MEMBER(adoptLoginData)
    TT_SESSION_MEMBER(answeredChartRequestId)
    TT_SESSION_MEMBER(answeredDataServerKind)
    TT_SESSION_MEMBER(appUpdateNotification)
    TT_SESSION_MEMBER(boundHistories)
    TT_SESSION_MEMBER(checkFilesDownloadedAtPath)
    TT_SESSION_MEMBER(connectionEnded)
    TT_SESSION_MEMBER(currentMessageKey)
    TT_SESSION_MEMBER(dataServerAnswerReceived)
    TT_SESSION_MEMBER(dataServerRequestFailed)
    TT_SESSION_MEMBER(demoUserCreationFailureNotification)
    TT_SESSION_MEMBER(demoUserCreationNotification)
    TT_SESSION_MEMBER(droppedDataServerMessages)
    TT_SESSION_MEMBER(droppedLoginData)
    TT_SESSION_MEMBER(droppedPriceStreamMessages)
    TT_SESSION_MEMBER(refusedEnvelopeContents)
    TT_SESSION_MEMBER(fillChartData)
    TT_SESSION_MEMBER(getOpenOrderCollectionCopy)
    TT_SESSION_MEMBER(instrumentIndex)
    TT_SESSION_MEMBER(instrumentStatusReceived)
    TT_SESSION_MEMBER(isPinging)
    TT_SESSION_MEMBER(isPriceStreamLive)
    TT_SESSION_MEMBER(lastMessageTime)
    TT_SESSION_MEMBER(lastPingTime)
    TT_SESSION_MEMBER(lastRequestId)
    TT_SESSION_MEMBER(loggedInElsewhere)
    TT_SESSION_MEMBER(loginAccepted)
    TT_SESSION_MEMBER(loginDataCollections)
    TT_SESSION_MEMBER(loginDataReceived)
    TT_SESSION_MEMBER(loginDataTables)
    TT_SESSION_MEMBER(loginInfoMessages)
    TT_SESSION_MEMBER(loginRefused)
    TT_SESSION_MEMBER(openCompressedEnvelope)
    TT_SESSION_MEMBER(openEncryptedEnvelope)
    TT_SESSION_MEMBER(orderBook)
    TT_SESSION_MEMBER(orderStatusReceived)
    TT_SESSION_MEMBER(parseXml)
    TT_SESSION_MEMBER(passwordChangeFailureNotification)
    TT_SESSION_MEMBER(passwordChangeNotification)
    TT_SESSION_MEMBER(pingReplyReceived)
    TT_SESSION_MEMBER(pingToserver)
    TT_SESSION_MEMBER(positionReportReceived)
    TT_SESSION_MEMBER(postnetworkspeedNotification)
    TT_SESSION_MEMBER(processDSResponse)
    TT_SESSION_MEMBER(processHistoryData)
    TT_SESSION_MEMBER(readStatementCancelledOrders)
    TT_SESSION_MEMBER(refreshOpenPositionsAndAccounts)
    TT_SESSION_MEMBER(refusedOrderRecords)
    TT_SESSION_MEMBER(reloginRequested)
    TT_SESSION_MEMBER(requestAdvancedInstrumentInfo)
    TT_SESSION_MEMBER(requestApprovalRequest)
    TT_SESSION_MEMBER(requestCancelledOrders)
    TT_SESSION_MEMBER(requestChartData)
    TT_SESSION_MEMBER(requestControlClientConnectMessage)
    TT_SESSION_MEMBER(requestEquityPriceinfo)
    TT_SESSION_MEMBER(requestFileResourceDownload)
    TT_SESSION_MEMBER(requestFinancialApprovals)
    TT_SESSION_MEMBER(requestOpenPosition)
    TT_SESSION_MEMBER(requestPendingOrders)
    TT_SESSION_MEMBER(requestSettledOrders)
    TT_SESSION_MEMBER(saveFileWithName)
    TT_SESSION_MEMBER(scheduleTableRefresh)
    TT_SESSION_MEMBER(sendMessage)
    TT_SESSION_MEMBER(requestHeader)
    TT_SESSION_MEMBER(setNetworkSpeedLevel)
    TT_SESSION_MEMBER(sortCancelledOrderCollection)
    TT_SESSION_MEMBER(sortOpenOrderCollection)
    TT_SESSION_MEMBER(sortPendingOrderCollection)
    TT_SESSION_MEMBER(sortSettledOrderCollection)
    TT_SESSION_MEMBER(startPingTimer)
    TT_SESSION_MEMBER(stopPingTimer)
    TT_SESSION_MEMBER(symbolTypeLists)
    TT_SESSION_MEMBER(watchlistUpdateNotification)
    TT_SESSION_MEMBER(zmqChannelStopped)
    TT_SESSION_MEMBER(zmqChannelWorked)

    TT_SESSION_STATIC(GetOrderRejectionReason)
    TT_SESSION_STATIC(calcCommission)
    TT_SESSION_STATIC(currencyConversion)
    TT_SESSION_STATIC(decompressData)
    TT_SESSION_STATIC(networkLevelForDelay)
    TT_SESSION_STATIC(watchlistSettingsKey)

    // Brace-initialised lists do not pass through the forwarding above.
    void setWatchlist(const QStringList &codes) { s_.setWatchlist(codes); }
    // A braced list such as {"a", "b"} has no type that the forwarding template can deduce. Naming
    // QStringList here lets the braced list convert at the call.
    void messageCrackerOnInstrumentStatusChange(const QStringList &fields) { s_.messageCrackerOnInstrumentStatusChange(fields); }
    void requestResourceSearchForTypes(const QStringList &types) { s_.requestResourceSearchForTypes(types); }
    void UpdateItemonAddRemoveList(const QStringList &codes) { s_.UpdateItemonAddRemoveList(codes); }
    // The same treatment with two parameters: the fields as a list and the account id as a plain
    // string.
    void UpdateAccountDetails(const QStringList &fields, const QString &accountId) { s_.UpdateAccountDetails(fields, accountId); }
    void UpdateUserInfo(const QStringList &fields) { s_.UpdateUserInfo(fields); }
    void DemoUserCreationResponse(const QStringList &fields) { s_.DemoUserCreationResponse(fields); }
    // Any further member that a test calls with braced lists needs a hand-written wrapper like
    // these. The macros alone do not make such calls compile.
    void FillSettledOrderCollection(const QStringList &fields) { s_.FillSettledOrderCollection(fields); }

#undef TT_SESSION_MEMBER
#undef TT_SESSION_STATIC

    // The connection took the last send to the trading server under this ticket, as it numbers
    // every send it takes.
    void tradingSendTaken(uint64_t ticket) { s_.lastTradingSend_ = ticket; }

    // The stores as the session's handlers write them.
    OrderStore &openPositionStore() { return s_.openPositions_; }
    // Each store accessor returns the session's own member by reference, so a test writes directly
    // into what the handlers later read. There is no snapshot: changes the session makes
    // afterwards are seen through the same reference.
    OrderStore &pendingOrderStore() { return s_.pendingOrders_; }
    OrderStore &settledOrderStore() { return s_.settledOrders_; }
    OrderStore &cancelledOrderStore() { return s_.cancelledOrders_; }
    OrderStore &executedOrderStore() { return s_.executedOrders_; }
    OrderStore &closedPositionStore() { return s_.closedPositions_; }
    OrderStore &finishedOrderStore() { return s_.finishedOrders_; }
    // The chat tests insert AccountDetails here before a queue request; without an entry the queue
    // request is refused.
    AccountStore &accountStore() { return s_.accounts_; }
    InstrumentStore &instrumentStore() { return s_.instruments_; }
    JournalStore &journalStore() { return s_.journal_; }
    DataServerResultStore &dataServerResults() { return s_.dataServerResults_; }
    ChartDataStore &chartDataStore() { return s_.chartData_; }
    // These are write handles. A test that fills a store out of step with the session's handlers
    // can leave it in a state that those handlers never produce.
    AccountStatementStore &accountStatementStore() { return s_.accountStatement_; }

private:
    // Non-owning. A wrapper copied or kept past the session's lifetime would dangle.
    BusinessBase &s_;
};

namespace tt::test {
// Returns a wrapper by value. A call chain such as inside(*s).accountStore() binds straight to the
// session's store, and the temporary wrapper vanishes at the end of the expression while the
// reference it returned stays valid as long as the session does.
inline BusinessBaseTestAccess inside(BusinessBase &session)
{
    return BusinessBaseTestAccess(session);
}
} // namespace tt::test
