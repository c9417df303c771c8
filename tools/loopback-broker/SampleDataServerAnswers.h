#pragma once
// What the loopback broker's data server answers: for every query context a realistic answer
// built from the sample login data (delimited records, the statement as an XML data set, the
// resource download in several parts) and the chart-data text for message 1040. A context can
// be switched to a failure: an empty answer, "ERROR", a last row cut short, or no answer at all.
#include "BrokerDataServer.h"
#include "BrokerLedger.h"
#include "BrokerMarket.h"
#include "SampleLoginData.h"

#include <QString>
#include <QStringList>
#include <memory>

class SampleDataServerAnswers {
public:
    enum class Failure { EmptySet, Error, TruncatedRow, NoAnswer };

    explicit SampleDataServerAnswers(SampleLoginData data = SampleLoginData::standard());

    // Answers every context and message 1040 on the server.
    void install(BrokerDataServer &server) const;
    // Answers the context on the server with the failure from now on.
    void fail(BrokerDataServer &server, const QString &context, Failure failure) const;

    // The answer payloads (tag 159). `request` carries the query's own tags (34 account, 581
    // market, 159 resource...).
    QString payload(const BrokerDataServer::Request &request) const;
    QString openPositions() const;
    // The sample's open positions as the broker's market holds them, so that they can be closed,
    // edited and offset.
    QList<BrokerMarket::Position> marketPositions() const;
    // The ids of the orders, positions and settlements the answers list, which a market serving
    // beside them must not give out again.
    QStringList recordIds() const;
    QString pendingOrders() const;
    QString settledPositions() const;
    // Every account's cancelled orders, or only those of the account named, from the ledger.
    QString cancelledOrders(const QString &accountId = QString()) const;
    QString equityHitPrices(const QString &accountId) const;
    QString financialTransactions(const QString &accountId) const;
    QString bankAccounts(const QString &accountId) const;
    QString executedPositions() const;
    QString instruments() const;
    QString sessionSchedule(const QString &marketId) const;
    QString userMap(const QString &accountId) const;
    QString approvalRequests() const;
    QString financialApprovals() const;
    QString resourceSearch() const;
    QString payGateSettings() const;
    // A fixed statement of one account as an XML data set, whatever the period (the answers
    // use the ledger's for the accounts it keeps); `extraRows` more rows spread over the
    // position, order and transaction tables.
    QString statement(const QString &accountId, int extraRows = 0) const;
    // "<CH~code^interval~points>dates#times#closes#highs#lows#opens<END>", oldest bar first: one
    // bar per interval up to now, walking back from the instrument's bid with its decimals (at
    // most 100,000 bars). For the mini-tick interval "BA" the highs are bids and the lows asks.
    QString chartData(const QString &itemCode, const QString &interval, int points) const;
    // The text of a downloaded file, and its packed form as tag 1050 carries it: a calendar
    // (".ics") is one VCALENDAR with one event.
    static QString resourceFileText(const QString &name);
    // The absolute path among the names of the resource search.
    static constexpr char kAbsoluteResourceName[] = "/tmp/loopback-broker-x.ics";

    // The whole answer of a request: the frame 1024 (or 1041) with the request's tag 20 echoed.
    BrokerDataServer::Reply answer(const BrokerDataServer::Request &request) const;

    const SampleLoginData &data() const { return data_; }
    // The books the statement, the funds history and the cancelled orders are answered from,
    // shared by every copy of these answers.
    const std::shared_ptr<BrokerLedger> &ledger() const { return ledger_; }

private:
    SampleLoginData data_;
    std::shared_ptr<BrokerLedger> ledger_;
};
