#pragma once
// The session object of one login: it owns the connection, the one request builder and every
// live collection, and it is where every inbound message is dispatched. The
// application delegate makes a new one for each login (and each demo registration).
//
// Threads: the object lives on the main thread. The TCP socket, the ping timer and the windows run
// there; the ZeroMQ channels hand their messages to it by queued calls, so inbound processing and
// request building are serialised by the main event loop.
//
// The implementation is spread over BusinessBase_<topic>.cpp files; the header keeps the same
// topics, one block each.
#include "model/AccountStatementStore.h"
#include "model/ChartDataStore.h"
#include "model/AccountStore.h"
#include "model/DataServerResultStore.h"
#include "model/InstrumentStore.h"
#include "model/JournalStore.h"
#include "model/OrderSort.h"
#include "model/OrderStore.h"
#include "protocol/DataServerAnswer.h"
#include "protocol/DataServerRequests.h"
#include "protocol/DataSetReader.h"
#include "protocol/FrameReassembler.h"
#include "protocol/MessageTypes.h"
#include "protocol/RequestHeader.h"
#include "session/PriceClock.h"
#include "session/PriceStreamState.h"
#include "session/SessionPart.h"
#include "session/UnansweredSends.h"
#include "support/ServerClock.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTime>
#include <QTimer>
#include <QVariantMap>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ConnectionBase;
class MessageBase;
struct RequestMessage;
class LoginInputdata;
struct InboundMessage;
struct LoginDataCollections;

// Records of the live collections (model/, funds/, chat/).
class UserInfo;
class AccountDetails;
class GroupDetails;
class ItemType;
class ItemDetails;
class SessionSettings;
class LoginInfoMessage;
class TradeCurrency;
class UserAccountMaps;
class Order;
class ResourceDetails;
class PayGateSetting;
class SearchInfo;
class PriceUpdate;
class LiveOrderBook;
class ProfitLossCalculator;

class BusinessBase : public QObject {
    // The routing table of inbound messages calls the handlers below; the tests reach the
    // session's inside through their own access class.
    friend struct InboundRouteTable;
    friend class BusinessBaseTestAccess;
    // The session's own helpers, which work on its collections for it; the chat, a layer
    // above, seals its requests with the session's common header.
    friend class ChatSession;
    friend class SessionOrderEvents;
    friend class SessionFillEvents;
    friend struct AnswerReaders;

public:
    // Takes the login settings of the application delegate; they must outlive the session.
    BusinessBase();
    explicit BusinessBase(std::shared_ptr<LoginInputdata> logindata);
    ~BusinessBase() override;

    BusinessBase(const BusinessBase &) = delete;
    BusinessBase &operator=(const BusinessBase &) = delete;

    // ---- Connection and sending (BusinessBase.cpp) -------------------------------------------
    // Opens the TCP connection to the server of the login settings. The live flag is not used.
    void StreamingConnection(bool live, bool Demoregistration);
    // The id a new request carries: the last id received plus one, in 64 bits so that the
    // largest 32-bit id does not wrap. Requestid itself is not moved.
    int64_t nextRequestId() const { return int64_t(Requestid) + 1; }
    // Closes the TCP connection without reporting it as a failure.
    void disconnectServer();
    // The trader logs out: the connection is closed (the server gets a short grace to take what
    // was sent). Once it has ended and what the server had not answered has been told, and the
    // trader has dismissed that alert if there was one, `afterwards` runs. A second logout while
    // one is under way does nothing.
    void logOut(std::function<void()> afterwards);
    // Message 37. The new password is kept until the answer (38): an acceptance that does not
    // echo the password still leaves the next login and the lock screen with the new one.
    void changeMyPassword(const QString &oldPassword, const QString &newPassword);

    // ---- Layers above the session (BusinessBase_inbound.cpp, BusinessBase_login.cpp) -------------
    // Requests a layer above adds to those sent once a login is accepted, before the instruments'
    // details are asked for, in the order added.
    void addLoginAcceptedRequests(std::function<void()> send);

    // ---- Reopening the ZeroMQ channels (BusinessBase_zmq.cpp) --------------------------------------
    // The network is back: new price-stream and data-server sockets on the login's host, and
    // every instrument subscribed again. Nothing happens while the TCP connection is down.
    void reconnectZMQandSubscribeAllItems();

    // ---- Ping and network status (BusinessBase_ping.cpp) ------------------------------------------
    void calculateNetworkSpeed(const QDateTime &date);

    // ---- Data-server requests (BusinessBase_dataserver.cpp) ----------------------------------------
    void requestFinancialTransactions(const SearchInfo &search);
    // {"AccountId": the id as text, "FromDate", "ToDate": dates}.
    void requestAccountStatement(const QVariantMap &period);
    void requestCancelledOrderHistoryForAccount(const QVariantMap &period);
    void requestExecutedPosition(const SearchInfo &search);
    void requestSessionSchedule(uint64_t marketId);
    void requestUserMapWithMyAccount(int32_t accountId);
    // Asks for the bank accounts of the account; returns the query's serial number, which the
    // record of its answer carries (with the account id) in the results' bank details.
    uint64_t requestBankDetails(const AccountDetails &account);
    void requestEditUserAccountAccessByClient(const UserAccountMaps &map);
    // Raises Requestid past every chart request id given out before (ChartDataStore::
    // nextRequestId), asks for the bars under it and files the request with the chart store,
    // which matches the answer by that id. Returns the id, 0 when nothing was sent (no code or
    // interval, no connection).
    uint64_t requestChartBars(const QString &itemCode, const QString &interval, int32_t bars);
    // The payment gateways' settings, asked for by the deposit window when the session has none.
    void requestGetAllPayGateSettings();

    // ---- Resource links and files (BusinessBase_resourcefiles.cpp) ------------------------------
    // Downloads every file of the resource search whose name holds the icon id (case-sensitive)
    // and is not in the resource folder yet; an empty id asks for nothing.
    void requestFileResourceForExtension(const QString &iconResourceId);
    // The links to show: by key in file-browser order, without those whose caption holds "#".
    QList<std::shared_ptr<ResourceDetails>> getResourceCollection() const;

    // ---- Access rights, market sessions, executed orders (BusinessBase_dsqueries.cpp) --------------
    bool canShowAERights() const;
    bool isUserMappedWithAccount(uint64_t accountId) const;
    QList<std::shared_ptr<UserAccountMaps>> getUserMappedWithAccount(uint64_t accountId) const;
    void updateUserAccountMaps(const UserAccountMaps &edited);
    bool checkMarketSessionSchedulesIsAvailable(uint64_t marketId) const;
    // Day of the week -> "start - stop" of each session shown that day.
    QMap<uint64_t, QStringList> getMarketSessionSchedulesCollection(uint64_t marketId) const;
    static QString getDaysOfTheWeekName(uint64_t dayId);
    void setExecutedPositionState(bool searching);
    void clearExecutedOrderSearchCollection();
    QList<std::shared_ptr<Order>> getExecutedOrderCollection() const;

    // ---- Queries over the live collections (BusinessBase_queries.cpp) -----------------------------
    // The name of the instrument type, or a null text when no such type is loaded.
    QString getInstrumentTypeName(int32_t instrumentTypeId) const;
    // (type name, its "CODE:Name" entries in load order), one pair per type, by type name.
    QList<QPair<QString, QStringList>> getSymbolTypes() const;
    // The code of the first instrument with the id, else "".
    QString getItemCode(int32_t instrumentId) const;
    // The id of the instrument with exactly this code, else 0.
    uint64_t getItemIdForItemCode(const QString &code) const;
    // Orders are hidden when their account is suspended or closed, or its access is view-market
    // or none; the orders of an account missing from the map are shown.
    bool canShowOrder(const Order &order) const;
    // New lists of the shown records, in collection order; the records themselves are shared.
    QList<std::shared_ptr<Order>> getOpenOrderCollection() const;
    QList<std::shared_ptr<Order>> getPendingOrderCollection() const;
    QList<std::shared_ptr<Order>> getCancelledOrderCollection() const;
    QList<std::shared_ptr<Order>> getSettledOrderCollection() const;
    // Accounts are shown with trading status 1, 2, 4 or 5 and access type 1, 2 or 3.
    bool canShowAccount(const AccountDetails &account) const;
    QList<std::shared_ptr<AccountDetails>> getAccountCollection() const;
    // Every instrument the price stream must carry: the watchlist and the codes of the visible
    // open positions and pending orders, each once.
    QStringList getAllItems() const;

    // ---- Watchlist persistence and subscriptions (BusinessBase_watchlist.cpp) ----------------------
    // The codes that name a loaded instrument, in the given order (duplicates stay).
    QStringList UpdateItemonWatchList(const QStringList &codes) const;
    // The watchlist editor's new list: stored, subscriptions moved from the old list, then
    // "WatchlistUpdateNotification" after the current main-thread work.
    void SaveItemstoWatchList(const QStringList &codes);

    // ---- Parts of the session in the layers above it (BusinessBase_inbound.cpp) --------------------
    // A layer above the session (funds) adds its part once per session and registers the message
    // types it handles; the routing table keeps their log lines. The part lives as long as the
    // session; a second registration of a type replaces the first.
    using InboundHandler = std::function<void(const InboundMessage &)>;
    void setInboundHandler(WireMessage type, InboundHandler handler);
    void addPart(std::unique_ptr<SessionPart> part) { parts_.push_back(std::move(part)); }
    // The part of that type; null before its layer added it.
    template <typename Part> Part *part() const
    {
        for (const std::unique_ptr<SessionPart> &p : parts_)
            if (auto *found = dynamic_cast<Part *>(p.get()))
                return found;
        return nullptr;
    }

    // ---- Price stream, depth and instrument status (BusinessBase_prices.cpp) -----------------------
    // Whether the prices shown are live; liveChanged() says when that changes.
    const PriceStreamState &priceStreamState() const { return priceStreamState_; }
    // The one-second clock of the live figures (BusinessBase_pl.cpp): windows refresh from its beats.
    const PriceClock &priceClock() const { return *priceClock_; }

    // ---- P/L, commission, currency conversion and account figures (BusinessBase_pl.cpp) ------------
    // Also what AccountDetails::calculateAccountDetails takes to refresh an account's positions.
    ProfitLossCalculator &profitLoss();

    // ---- Stores of the live collections -------------------------------------------------------------
    // Each owns its list and announces row-level changes; the table models subscribe to them.
    // Only the session's handlers change them.
    // Ids: open positions by OpenPositionId, pending orders by PendingOrderId (an order this
    // client placed and the server has not listed yet by "request:<RequestId>"), settlements by
    // SettlementId, cancelled orders by CancelledOrderId (a cancellation reported live by its
    // pending order's id), the executed-order search by the OpenPositionId its rows carry,
    // accounts by the account id as decimal text.
    const OrderStore &openPositionStore() const { return openPositions_; }
    const OrderStore &pendingOrderStore() const { return pendingOrders_; }
    const OrderStore &settledOrderStore() const { return settledOrders_; }
    const OrderStore &cancelledOrderStore() const { return cancelledOrders_; }
    const OrderStore &executedOrderStore() const { return executedOrders_; }
    // Positions with nothing left open, kept for the settlements and executions that still refer
    // to them.
    const OrderStore &closedPositionStore() const { return closedPositions_; }
    const AccountStore &accountStore() const { return accounts_; }
    // Instruments by code (by instrument id through byId()); journal lines by sequence number.
    const InstrumentStore &instrumentStore() const { return instruments_; }
    const JournalStore &journalStore() const { return journal_; }
    // The data server's answers that are not order lists: funds history, bank details, resources,
    // payment gateways, approvals, account maps and market session schedules.
    const DataServerResultStore &dataServerResults() const { return dataServerResults_; }
    // The same store as the session's parts above it fill it (the funds session's approval
    // messages); windows read the const one.
    DataServerResultStore &editableDataServerResults() { return dataServerResults_; }
    // The chart answers of the login, shared by every chart.
    const ChartDataStore &chartDataStore() const { return chartData_; }
    // The account statement last answered, with the request it answers.
    const AccountStatementStore &accountStatementStore() const { return accountStatement_; }

    // ---- Session state -----------------------------------------------------------------------------
    // The login settings the session was made with, its connection and its one request builder.
    LoginInputdata *loginSettings() const { return logindata.get(); }
    ConnectionBase *connection() const { return conn.get(); }
    MessageBase *requestBuilder() const { return messageBase.get(); }
    // The logged-in user; null before the login data.
    const std::shared_ptr<UserInfo> &user() const { return userInfo; }
    // Tag 19 of the login data, sent back in tag 19 of every request.
    const QString &referenceId() const { return Referenceid; }
    // The server's time at the latest ping reply, and the same as "yyyyMMddHHmmss".
    const QDateTime &serverClock() const { return serverDate; }
    const QString &serverClockText() const { return ServerTime; }
    // 0 excellent .. 3 poor, from the latest ping reply.
    int32_t networkSpeedLevel() const { return networkspeedStatus; }
    // The reference collections of the login data, keyed by the decimal id text (instrument
    // types' watchable entries by type name).
    const QMap<QString, std::shared_ptr<GroupDetails>> &groups() const { return GroupDetailCollection; }
    const QMap<QString, std::shared_ptr<ItemType>> &instrumentTypes() const { return ItemTypeCollection; }
    const QMap<QString, std::shared_ptr<SessionSettings>> &sessionSettings() const { return SessionSettingCollection; }
    const QMap<QString, std::shared_ptr<TradeCurrency>> &tradeCurrencies() const { return tradeCurrencyCollection; }
    // The watchlist's codes, in the user's order.
    const QStringList &watchlist() const { return selectedSymbols; }
    // The depth rows of one side of an instrument, best first.
    QStringList marketDepth(const QString &itemCode, bool buySide) const
    {
        return (buySide ? buyMarketDepthDataCollection : sellMarketDepthDataCollection).value(itemCode);
    }
    // The margin of each hedged instrument and delivery ("CODE#delivery"), as last worked out.
    const QMap<QString, QString> &hedgeMargins() const { return HedgeMarginCollection; }
    void setHedgeMargin(const QString &key, const QString &margin) { HedgeMarginCollection.insert(key, margin); }
    // The account chosen in the main window's account list (0: none yet).
    int32_t selectedAccount() const { return currentAccountSelected; }
    void selectAccount(int32_t accountId) { currentAccountSelected = accountId; }
    bool isExecutedPositionSearching() const { return isExecutedPositionSearch; }
    // The funds history searched last goes, before a new search.
    void clearFinancialTransactions() { dataServerResults_.replaceFinancialTransactions({}); }
    // An order this client has sent waits among the pending orders until the server answers it.
    // It is the last request sent: should the connection end first, the order leaves the list
    // again, is journaled as not sent or as sent and not confirmed, and the trader is told in one
    // alert (UnansweredSends).
    void addSentOrder(const OrderPtr &order);
    // The last request sent to the trading server was another order request, named by the record:
    // should the connection end before it left the terminal, it is journaled as not sent and told
    // in the same alert.
    void watchSentRequest(UnansweredSends::Kind kind, const OrderPtr &record);
    // How many requests to the trading server could not be sent so far (not connected, too many
    // bytes not yet written): a sender compares the count before and after its send.
    uint64_t refusedTradingSends() const { return refusedTradingSends_; }
    void addJournalLine(const QString &line) { journal_.append(line); }
    // Tag 21 of the latest inbound message.
    const QString &lastMessageTime() const { return serverTime; }
    // The common header of a request: 23 user name, 19 reference id, 21 now.
    RequestHeader requestHeader() const;

private:
    // ---- Connection and sending (BusinessBase.cpp) -------------------------------------------
    // TCP frames go to the socket, data-server frames (isZMQ) to the request/reply queue.
    void sendMessage(const RequestMessage &request);
    // The data-server keep-alive (1002); marshalled to the main thread when called elsewhere.
    void requestControlClientConnectMessage();

    // ---- Inbound reassembly and dispatch (BusinessBase_inbound.cpp) ------------------------------
    // Reassembles text into frames, each handled at once.
    void ProcessMessage(const QString &text);
    // One frame without its start and end characters, handled at once with what its envelopes
    // hold; or its fields.
    void NewMessage(const QString &frame);
    void NewMessage(const QStringList &fields);
    // A frame of the connection: queued behind those still waiting and handled in a later turn of
    // the event loop. Each turn handles frames for a short time slice and unpacks a bounded
    // amount; meanwhile the connection reads nothing more.
    void queueConnectionFrame(const FrameReassembler::Frame &frame);
    void ProcessNewMessage(const QStringList &fields, WireMessage type, MessageBase &message);
    // The seven table notifications once, after the current turn of the event loop, however
    // many messages ask for them before it ends.
    void scheduleTableRefresh();
    // Cuts the histories that grow for the whole session (the journal, the closed positions and
    // finished orders kept for later look-ups) back to their newest entries.
    void boundHistories();
    // Base64, a 4-byte prefix, then a zlib or gzip stream; null text when anything fails, and
    // then why in `refusal`.
    static QString decompressData(const QString &text, QString *refusal = nullptr);
    // The key that opens envelopes and seals requests now: the session key once derived.
    QString currentMessageKey() const;
    // An envelope's frames are handled next, before any other frame waiting.
    void openEncryptedEnvelope(const QString &payload);   // message 76, tag 27
    void openCompressedEnvelope(const QString &payload);  // message 105, tag 1050

    // ---- Reopening the ZeroMQ channels (BusinessBase_zmq.cpp) --------------------------------------
    // A channel thread ended by itself: logged, and that channel alone is reopened after a pause
    // that doubles with each stop in a row, while the TCP connection is up. The other goes on:
    // reopening the data server would give up the answer it is reading.
    enum class ZmqChannel { PriceStream, DataServer };
    void zmqChannelStopped(ZmqChannel channel, const QString &reason);
    // The channel worked again (an answer, a price): the next stop pauses briefly again.
    void zmqChannelWorked() { zmqRestartsInARow_ = 0; }

    // ---- Login sequence and session key (BusinessBase_login.cpp) ---------------------------------
    QString GenerateNewEncryptionKey() const;
    void loginDataReceived(const InboundMessage &m);   // 33
    // Whether a login-data message may be handled: the first one while the login is awaited.
    // Any other is dropped before it is read (and counted): the collections it would replace
    // are the windows' from the acceptance on, and its key would replace the session's.
    bool takesLoginData();
    void loginAccepted(const InboundMessage &m);       // 18
    void loginRefused(const InboundMessage &m);        // 47
    // The login's answer was longer than the connection takes.
    void loginDataTooLarge();
    void loggedInElsewhere(const InboundMessage &m);   // 44
    void reloginRequested();                           // 1028

    // ---- Ping and network status (BusinessBase_ping.cpp) ------------------------------------------
    // The timer pings this session's own connection only: it starts at the acceptance while the
    // connection is up and stops when that connection ends.
    void startPingTimer();
    void stopPingTimer();
    bool isPinging() const;
    void pingToserver();
    // The answer's ping went at `pingSentAt` (steadyMsecs), when that is known.
    void postnetworkspeedNotification(const QString &text, std::optional<qint64> pingSentAt = std::nullopt);
    void pingReplyReceived(const InboundMessage &m);   // 1019
    // 0 below one second, 1 below two, 2 up to three seconds, 3 otherwise (also a negative
    // or unknown delay).
    static int32_t networkLevelForDelay(double seconds);

    // ---- Account summary, user info and demo user (BusinessBase_account.cpp) ---------------------
    void UpdateAccountDetails(const QStringList &fields, const QString &accountId);
    void UpdateUserInfo(const QStringList &fields);
    void DemoUserCreationResponse(const QStringList &fields);

    // ---- Data-server requests (BusinessBase_dataserver.cpp) ----------------------------------------
    // Each fills the request builder and queues one plain frame for the request/reply channel,
    // which carries the query's kind back with the answer. A query missing a value is not sent.
    void requestOpenPosition();
    void requestPendingOrders();
    void requestSettledOrders();
    void requestCancelledOrders();
    void requestEquityPriceinfo(int32_t accountId);
    void requestAdvancedInstrumentInfo();
    // One resource search per type, in list order ("CAL", "ICO" at login).
    void requestResourceSearchForTypes(const QStringList &resourceTypes);
    void requestApprovalRequest();
    void requestFinancialApprovals();
    // Sends Requestid as it stands: the chart has raised it and waits for an answer under it.
    void requestChartData(const QString &itemCode, const QString &interval, int32_t noOfData);

    // ---- Data-server answers (BusinessBase_dsanswers.cpp) -----------------------------------------
    // One answer of the request/reply channel, with the kind, request id, message type and context
    // of the request it answers; its frames go through the inbound dispatch like any message, those
    // of the one type the data server answers such a request with alone, and of a query's answer
    // only those naming the query's own context. The channel has read the answer on its own
    // thread; the bytes of one are read here.
    void dataServerAnswerReceived(const DataServerAnswer &answer, int32_t dsrequestType, uint64_t requestId,
                                  WireMessage requestType = WireMessage::DataServerQuery,
                                  const QString &requestContext = QString());
    void dataServerAnswerReceived(const QByteArray &answer, int32_t dsrequestType, uint64_t requestId,
                                  WireMessage requestType = WireMessage::DataServerQuery,
                                  const QString &requestContext = QString());
    // A data-server request that will have no answer (no answer in time, a channel that
    // stopped, a disconnection, an answer over the size cap): the windows waiting for it are
    // told through "DataServerRequestFailedNotification", an access change also through
    // "EditUserAccountAccessFailureNotification".
    void dataServerRequestFailed(const QByteArray &message, int32_t dsrequestType, uint64_t requestId);
    // The kind of the request whose answer is being dispatched (0 outside such an answer), and
    // the id a chart answer is for: its request's own id, else the session's Requestid.
    int32_t answeredDataServerKind() const;
    uint64_t answeredChartRequestId() const;
    // Messages of data-server answers dropped for not being what the data server sends for
    // the request they answer (another type, or an answer of another context).
    uint64_t droppedDataServerMessages() const { return droppedDataServerMessages_; }
    // Compressed envelopes refused for unpacking, with the others of their frame, past what one
    // frame of the connection may hold; and inner frames dropped for growing past it.
    uint64_t refusedEnvelopeContents() const { return refusedEnvelopes_ + inDataBuffer.oversizedCount(); }
    // Login-data messages dropped for coming after the login's own or after its answer.
    uint64_t droppedLoginData() const { return droppedLoginData_; }
    // Order records refused because their list was full: of data-server answers and of the
    // trading server's order messages.
    uint64_t refusedOrderRecords() const;
    // Message 1024: tag 159, tag 1050 and tag 151, routed by the context (and, for the two
    // cancelled-order lists, by the kind of the request).
    void processDSResponse(const QString &payload, const QString &compressedData, const QString &context,
                           int32_t dsrequestType);
    void processHistoryData(const QString &payload, const QString &compressedData, const QString &context,
                            int32_t dsrequestType);
    // The statement answer read into a new statement that replaces the store's, then
    // "AccountStatementNotification".
    void ParseAccountStatement(const QString &payload);
    // The rows of a cancelled-order answer for a statement's period.
    QList<OrderPtr> readStatementCancelledOrders(const QString &payload, const QString &compressedData,
                                                 int32_t dsrequestType);
    // Message 1041: tag 17 and the id of the chart request it answers. In a data-server answer
    // the text was read into its bars on the channel's thread (answerChart_) and is not carried.
    void fillChartData(const QString &text, uint64_t requestId);
    // A downloaded resource: unpacked and saved under its name in the resource folder (a name
    // that is not one plain file name is refused); calendar files are also merged.
    void saveFileWithName(const QString &name, const QString &fileData);

    // ---- Resource links and files (BusinessBase_resourcefiles.cpp) ------------------------------
    void requestFileResourceDownload(const FileResource &resource);
    // Every link of the login data whose key names a calendar (".ics") has its file in the folder.
    bool checkFilesDownloadedAtPath(const QString &folder) const;
    // The answer to a download request: the files it asked for, unpacked and written on the
    // resource writer's thread; anything else is dropped. The file's bytes are the ones read on
    // the channel's thread when there are such; else its Base64 text (compressedData) is read.
    void receiveResourceDownload(const QString &payload, const QString &compressedData, int32_t dsrequestType);
    // A download request (its record, tag 159) that will have no answer.
    void resourceDownloadFailed(const QString &record);

    // ---- Queries over the live collections (BusinessBase_queries.cpp) -----------------------------
    QList<std::shared_ptr<Order>> getOpenOrderCollectionCopy() const;
    // Sort the collection in place for every later reader; no list (nullopt) leaves it as it is.
    void sortOpenOrderCollection(const std::optional<QList<SortDescriptor>> &descriptors);
    void sortPendingOrderCollection(const std::optional<QList<SortDescriptor>> &descriptors);
    void sortCancelledOrderCollection(const std::optional<QList<SortDescriptor>> &descriptors);
    void sortSettledOrderCollection(const std::optional<QList<SortDescriptor>> &descriptors);

    // ---- Watchlist persistence and subscriptions (BusinessBase_watchlist.cpp) ----------------------
    // Once per login, after the instruments are stored: the user's stored list without the codes
    // the server no longer offers, or the first instrument type's watchable instruments.
    void LoadItemstoWatchlist();
    // Marks the named instruments as on the watchlist.
    void UpdateItemonAddRemoveList(const QStringList &codes);
    void watchlistUpdateNotification();
    // The settings key of a user's watchlist: the name as typed, with "%", "/" and "\\" written
    // as %25, %2F and %5C so that no name opens a settings group or reaches another key.
    static QString watchlistSettingsKey(const QString &userName);

    // ---- Notifications to the windows (BusinessBase_notifications.cpp) ----------------------------
    // Each runs on the main thread; handlers hand them over with a queued call.
    void HistoryDataUpdateNotification();
    void LoginSuccessNotification();
    void appUpdateNotification(const QString &message);
    void passwordChangeNotification();
    void passwordChangeFailureNotification();
    void demoUserCreationNotification(const QString &login);
    void demoUserCreationFailureNotification();
    void MarginCallNotification(const QString &accountId);

    // ---- Order support (BusinessBase_orders_support.cpp) -------------------------------------------
    // 1052: the answer to an offset of hedged positions. "CloseHedgePositionNotification" (object:
    // this session) carries the answer's account (tag 34) and instrument (tag 12) under "34" and
    // "12", and for a refused offset (a reason code in tag 74 other than 0) the reason's text
    // under "17", so that the offset sheet can tell its own answer and a refusal from a success.
    void CloseHedgedPositions(const QString &accountNo = QString(), const QString &itemCode = QString(),
                              const QString &reasonCode = QString());

    // ---- Live orders and positions (BusinessBase_orders.cpp) ---------------------------------------
    void orderStatusReceived(const InboundMessage &m);          // 62
    void positionReportReceived(const InboundMessage &m);       // 67
    void FillSettledOrderCollection(const QStringList &fields); // 66
    static QString GetOrderRejectionReason(int32_t reasonCode);
    // The handlers of the order messages, over this session's collections.
    LiveOrderBook &orderBook();

    // ---- Price stream, depth and instrument status (BusinessBase_prices.cpp) -----------------------
    // One text of the price stream, routed by its prefix: prices, depth, instrument status.
    void ZMQNewMessage(const QString &text);
    void PriceUpdateDecode(const QString &text);
    void UpdateItemCollection(PriceUpdate &update);
    // Replaces the instrument's book and names the instrument to the next beat when it changed.
    void MarketDepthDecode(QStringView text);
    void messageCrackerOnInstrumentStatusChange(const QStringList &fields);
    void instrumentStatusReceived(const InboundMessage &m);     // 1049
    // Price-stream texts dropped for not being what the stream carries, malformed or cut short.
    uint64_t droppedPriceStreamMessages() const;
    bool isPriceStreamLive() const { return priceStreamState_.isLive(); }
    // Copies the groups' spread settings into the instruments and spreads their loaded prices.
    // The login-data loaders call it once the collections are filled; it also tells the
    // instrument look-ups that the instrument collection was (re)loaded.
    void SetAllSymbolsSpread();
    const InstrumentIndex &instrumentIndex() const { return instruments_.index(); }

    // ---- P/L, commission, currency conversion and account figures (BusinessBase_pl.cpp) ------------
    static double CalculateFloatingPL(const ItemDetails *item, int32_t side, double quantity, double orderPrice,
                                      double currentPrice);
    double calculateCurrencyConversionForValue(double amount, const Order &position);
    // The account's P/L from the stored P/L of its shown positions, then its equity figures.
    void calcAccountDetails(int32_t accountId);
    static double calcCommission(const QString &orderedQty, const QString &remainingQty, double commission);
    // Sets the position's P/L in the instrument's terms (not for an account in the equity-hit state).
    void CalcPL(Order &position);
    static double currencyConversion(double amount, double price, double isDirect);
    // The one-second refresh: every shown position's P/L computed afresh and converted into its
    // account's currency (equity-hit accounts keep theirs), then every account's figures.
    void refreshOpenPositionsAndAccounts();

    // ---- Login data loaders (BusinessBase_logindata.cpp) -------------------------------------------
    // Each returns false when the payload could not be loaded at all; the session is then left
    // as it was. A payload is taken over whole or not at all.
    bool FillWireDetails(const QString &text);
    bool loadInto(const std::function<void(LoginDataCollections &)> &load);
    bool parseXml(const QString &text);
    void FillTableDetails();

    // ---- Session state -----------------------------------------------------------------------------
    // By icon id, else caption.
    const QMap<QString, std::shared_ptr<ResourceDetails>> &resources() const { return resourceCollection; }
    // The last request id received (tags 20 and 33).
    int32_t lastRequestId() const { return Requestid; }
    // When the latest ping was sent.
    const QDateTime &lastPingTime() const { return pingTime; }
    // A level as a window may meet it, any number included (the ping reply sets 0..3).
    void setNetworkSpeedLevel(int32_t level) { networkspeedStatus = level; }
    const QMap<QString, QString> &symbolTypeLists() const { return symbolTypeCollection; }
    const QMap<QString, std::shared_ptr<LoginInfoMessage>> &loginInfoMessages() const
    {
        return loginInfoMessageCollection;
    }
    // The login data's collections as a loader begins them (sharing the records), and a whole set
    // taken over in their place: the accounts and instruments go to their stores.
    LoginDataCollections loginDataCollections() const;
    void adoptLoginData(LoginDataCollections &&data);
    // The watchlist as the session has it now, without storing it or moving subscriptions.
    void setWatchlist(const QStringList &codes) { selectedSymbols = codes; }
    // The data set of the login data last read in its data-set form (empty after the delimited form).
    const DataSetTables &loginDataTables() const { return TableDataCollection; }
    // The calendars merged so far while their files arrive; emptied once the merged file is saved.

    // ---- Fields ------------------------------------------------------------------------------------
    std::shared_ptr<LoginInputdata> logindata;
    std::unique_ptr<ConnectionBase> conn;
    std::unique_ptr<MessageBase> messageBase;

    // Session identity and clocks.
    std::shared_ptr<UserInfo> userInfo;
    QString Referenceid;          // tag 19 of the login data; sent back in tag 19
    int32_t Requestid = 0;        // last request id received (tags 20 and 33)
    QString serverTime;           // tag 21 of the latest inbound message
    QDateTime serverDate;         // server time of the latest ping reply
    QString ServerTime;           // serverDate as "yyyyMMddHHmmss"
    QDateTime pingTime;           // when the latest ping was sent
    int32_t networkspeedStatus = 0;
    // When each ping not yet answered went (steadyMsecs), the oldest first. The server answers
    // the pings in their order, so an answer is the one to the oldest; past the limit a ping is
    // not kept, and later answers then count from pings before their own.
    std::deque<qint64> pingsAwaitingAnswer_;
    static constexpr size_t kMostPingsAwaitingAnswer = 3600;
    std::optional<qint64> serverDatePingSentAt_; // when the ping whose answer gave serverDate went
    // The status bar's clock, kept here from the same answers read at the same moment, so that
    // what the trader sends is told with the time he saw when he sent it.
    ServerClock shownClock_;
    QTime shownTimeOfDay() const;

    // Reference collections from the login data (maps keyed by the decimal id text).
    QMap<QString, std::shared_ptr<GroupDetails>> GroupDetailCollection;
    QMap<QString, std::shared_ptr<ItemType>> ItemTypeCollection;
    QMap<QString, QString> symbolTypeCollection;
    QMap<QString, std::shared_ptr<SessionSettings>> SessionSettingCollection;
    QMap<QString, std::shared_ptr<LoginInfoMessage>> loginInfoMessageCollection;
    QMap<QString, std::shared_ptr<TradeCurrency>> tradeCurrencyCollection;

    bool isExecutedPositionSearch = false;

    // Market data and windows' selections.
    QStringList selectedSymbols;
    QMap<QString, QStringList> buyMarketDepthDataCollection;
    QMap<QString, QStringList> sellMarketDepthDataCollection;
    QMap<QString, QString> HedgeMarginCollection;
    int32_t currentAccountSelected = 0;

    // The data set of the login data being read.
    DataSetTables TableDataCollection;

    // Funds and resources.
    QMap<QString, std::shared_ptr<ResourceDetails>> resourceCollection;    // by icon id, else caption
    // Names of the files asked for and not yet answered or failed.
    QSet<QString> askedDownloads_;
    // Writes downloaded files one job after the other, off the main thread.
    QThreadPool resourceWriter_;
    QStringList linkedCalendars() const;

    // Inbound state.
    // The unfinished tail of the envelopes' reassembly, kept across envelopes up to what one frame
    // of the connection may hold.
    FrameReassembler inDataBuffer;

    OrderStore openPositions_{&OrderStore::openPositionId};
    OrderStore closedPositions_{&OrderStore::openPositionId};
    OrderStore pendingOrders_{&OrderStore::pendingOrderId};
    // What was sent and not yet answered, told when the connection ends (connectionEnded).
    UnansweredSends unanswered_;
    uint64_t lastTradingSend_ = 0;
    uint64_t refusedTradingSends_ = 0;
    std::function<void()> afterLogOut_;
    bool going_ = false; // the session is being destroyed: its lists are no longer shown
    void connectionEnded(uint64_t firstUnacknowledged, uint64_t firstNotSent);
    void tellUnanswered(const QStringList &lines);
    OrderStore finishedOrders_{&OrderStore::pendingOrderId};
    OrderStore settledOrders_{&OrderStore::settlementId};
    OrderStore cancelledOrders_{&OrderStore::cancelledOrderId};
    OrderStore executedOrders_{&OrderStore::openPositionId};
    AccountStore accounts_;
    InstrumentStore instruments_;
    JournalStore journal_;
    DataServerResultStore dataServerResults_;
    ChartDataStore chartData_;
    AccountStatementStore accountStatement_;

    // Where a frame came from: how many envelopes it came in, and what the compressed envelopes
    // of the connection's frame that held them may still unpack (shared by every frame they held;
    // none before that frame opens one).
    struct InboundContext {
        int depth = 0;
        std::shared_ptr<qsizetype> unpackable;
    };
    // A frame waiting to be handled, one the connection read or one an envelope held: its
    // bytes, decoded when its turn comes.
    struct InboundFrame {
        FrameReassembler::Frame bytes;
        InboundContext context;
    };
    // In the order they are handled: an envelope's frames go first, so they are handled before
    // the frames that came after the envelope.
    std::deque<InboundFrame> inbound_;
    InboundContext inboundContext_; // of the frame being handled
    QTimer inboundTurn_;            // the next turn of the queue
    uint64_t unpackedBytes_ = 0;    // unpacked by compressed envelopes so far
    uint64_t refusedEnvelopes_ = 0;
    bool loginDataAwaited_ = true;
    uint64_t droppedLoginData_ = 0;
    bool tableRefreshPending_ = false;
    // The price stream's framed instrument status, reassembled apart from the TCP frames.
    FrameReassembler priceStatusBuffer_{64 * 1024};
    uint64_t droppedPriceStreamMessages_ = 0;
    uint64_t droppedDataServerMessages_ = 0;
    uint64_t refusedOrderRecords_ = 0;
    // The journal says once per login that the order lists are full and how many records they
    // refused: after the first refusal, once a second has passed without another (at most ten
    // seconds after the first), so that the line counts the burst that filled the list.
    void noteRefusedOrderRecords();
    void journalRefusedOrderRecords();
    QTimer refusedLineTimer_;
    QElapsedTimer firstRefusal_;
    uint64_t refusedNoted_ = 0;
    bool refusedLineWritten_ = false;
    // The instruments of the order lists, subscribed once the answers being read are all in.
    bool orderItemsSubscriptionPending_ = false;
    void scheduleOrderItemsSubscription();
    PriceStreamState priceStreamState_;
    QList<std::function<void()>> loginAcceptedRequests_;
    std::unique_ptr<PriceClock> priceClock_;
    void makePriceClock();
    int zmqRestartsInARow_ = 0;
    bool priceStreamRestartPending_ = false;
    bool dataServerRestartPending_ = false;
    void priceStreamStatusReceived(QStringView payload);

    // The order book, price decoder, instrument index and P/L calculator over the collections
    // above (BusinessBase_live.cpp); made on first use.
    struct LiveState;
    LiveState &live();
    std::shared_ptr<LiveState> live_;

    // Wires the connection's reports and questions to this session.
    void connectTransport();
    void handleInboundTurn();
    // Takes the first waiting frame out and handles it.
    void handleNextInboundFrame();
    // The message of one frame, handled where the current context says it came from.
    void dispatchFrame(const QStringList &fields);
    bool envelopeTooDeep() const;
    // What the compressed envelopes of the current frame's outermost frame may still unpack.
    qsizetype &envelopeShare();
    // An opened envelope's content, reassembled into frames that are handled next.
    void queueEnvelopeContent(QByteArray content);
    // New price-stream and data-server sockets on the login's host and the user's ports.
    void connectZMQChannels();
    void connectZMQChannel(ZmqChannel channel);
    void readSessionTags(const QStringList &fields, WireMessage type);
    bool loadLoginData(const InboundMessage &m, bool xmlFormAllowed);
    std::shared_ptr<LoginInfoMessage> firstLoginInfoMessage() const;
    void sendLoginAcceptedRequests();
    void applyTradingStatus(AccountDetails &account, int32_t status);
    void applyMarginStatus(AccountDetails &account, int32_t status);
    QList<std::shared_ptr<Order>> visibleOrders(const QList<std::shared_ptr<Order>> &orders) const;
    // A data-server query of the context under the next request id.
    DataServerRequests::Query dataServerQuery(const char *context) const;
    using PeriodQuery = void (*)(MessageBase &, const DataServerRequests::Query &, const QString &account,
                                 const QString &fromDate, const QString &toDate);
    void requestForPeriod(PeriodQuery send, const char *context, const QVariantMap &period);

    // The request whose answer is being dispatched.
    struct AnsweredRequest {
        int32_t dsrequestType = 0;
        uint64_t requestId = 0;
        // The one type such a request is answered with, and the query's context (tag 151), which
        // each of its answer's frames names.
        DataServerAnswer::Expected expected;
        // Records of its frames read into a keyed result set so far.
        qsizetype keyedRecordsRead = 0;
    };
    std::optional<AnsweredRequest> answeredRequest_;
    // The chart answer read from the data-server frame being dispatched; null for any other.
    const ChartAnswer *answerChart_ = nullptr;
    // The file (tag 1050) read as bytes from the data-server frame being dispatched; null when
    // the frame carries none.
    const QByteArray *answerPacked_ = nullptr;
    // Whether a message may act as part of the answer being dispatched; counts and logs the ones
    // that may not. A keep-alive reply is let through by none: it acts on nothing.
    bool admitsDataServerMessage(const MessageBase &message);
    // Bank-account queries still waiting for their answers, oldest first: the data server
    // answers one query at a time, in the order asked.
    struct BankDetailsQuery {
        uint64_t serial = 0;
        int32_t accountId = 0;
    };
    QList<BankDetailsQuery> pendingBankDetailsQueries_;
    uint64_t bankDetailsSerial_ = 0;
    std::optional<BankDetailsQuery> takeBankDetailsQuery();
    QStringList symbolTypeEntries(const QString &list) const;
    QString symbolTypeEntryCode(const QString &entry) const;
    QStringList defaultWatchlist() const;
    void storeWatchlist(const QStringList &codes) const;
    // The codes, then those of the visible open positions and pending orders, each once.
    QStringList withOrderItems(QStringList codes) const;

    QTimer pingTimer_;
    std::optional<QString> requestedPassword_; // the new password of the change awaiting its answer

    QHash<WireMessage, InboundHandler> inboundHandlers_;
    // Last, so that the parts go first, while everything they refer to is still there.
    std::vector<std::unique_ptr<SessionPart>> parts_;
};
