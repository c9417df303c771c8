#pragma once
// The account statement of a login: the statement last answered, how that answer ended, and the
// account and period it was asked for. Each answer to a statement request replaces the whole
// statement, its cancelled orders included, so nothing of an earlier statement ever shows under
// a later one's account and period; the period's cancelled orders, which come in an answer of
// their own after it, then fill the new statement's cancelled list. Requests are answered in the
// order they were sent, so each answer or failure belongs to the oldest request still waiting.
// Everything here runs on the main thread.
#include "model/AccountStatementInfo.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class AccountStatementStore : public QObject {
    Q_OBJECT
public:
    // How the answer behind the statement ended.
    enum class Outcome {
        None,     // nothing asked for yet
        Received, // a statement data set (which may hold no rows)
        Empty,    // an empty answer
        Error,    // "ERROR", or text that is no data set
        Refused,  // the data server gave no answer
    };

    struct Request {
        int32_t accountId = 0;
        QDateTime from;
        QDateTime to;
    };

    explicit AccountStatementStore(QObject *parent = nullptr);

    // Never null: an empty statement before the first answer and after a failed one.
    const AccountStatementInfo &statement() const { return *statement_; }
    std::shared_ptr<const AccountStatementInfo> sharedStatement() const { return statement_; }
    Outcome outcome() const { return outcome_; }
    // The request the statement answers; none before the first answer.
    const std::optional<Request> &answeredRequest() const { return answered_; }
    qsizetype waitingRequests() const { return waiting_.size(); }

    // For the session's readers.
    void requestSent(const Request &request);
    // The statement answering the oldest waiting request, with how its answer ended.
    void replace(std::shared_ptr<AccountStatementInfo> statement, Outcome outcome);
    // The oldest waiting request will have no answer: an empty statement stands for it.
    void requestFailed();
    // The cancelled orders of the statement's period. Dropped under a failed statement, which
    // stays empty.
    void replaceCancelledOrders(QList<OrderPtr> orders);
    void clear();

signals:
    // The statement was replaced (by an answer or a failure) or its cancelled orders were.
    void statementChanged();

private:
    std::shared_ptr<AccountStatementInfo> statement_;
    Outcome outcome_ = Outcome::None;
    std::optional<Request> answered_;
    QList<Request> waiting_;
};
