/*
 * Keeps the current account statement with the outcome of its answer and pairs each answer, in
 * order, with the oldest waiting request. Each change swaps in a new statement object rather than
 * editing the shown one.
 */
#include "model/AccountStatementStore.h"

AccountStatementStore::AccountStatementStore(QObject *parent)
    : QObject(parent), statement_(std::make_shared<AccountStatementInfo>())
{
}

void AccountStatementStore::requestSent(const Request &request)
{
    waiting_.append(request);
}

void AccountStatementStore::replace(std::shared_ptr<AccountStatementInfo> statement, Outcome outcome)
{
    // A null statement is replaced by an empty one, keeping statement() always dereferenceable.
    statement_ = statement ? std::move(statement) : std::make_shared<AccountStatementInfo>();
    outcome_ = outcome;
    // With no waiting request, the previous answered request stays.
    if (!waiting_.isEmpty())
        answered_ = waiting_.takeFirst();
    emit statementChanged();
}

void AccountStatementStore::requestFailed()
{
    replace(nullptr, Outcome::Refused);
}

void AccountStatementStore::replaceCancelledOrders(QList<OrderPtr> orders)
{
    // Empty, Error and Refused statements drop the orders, so failed statements stay empty.
    if (outcome_ != Outcome::Received && outcome_ != Outcome::None)
        return;
    // A copy, so a reader holding the statement it was shown keeps it whole.
    auto next = std::make_shared<AccountStatementInfo>(*statement_);
    next->cancelledOrderInfo = std::move(orders);
    statement_ = std::move(next);
    emit statementChanged();
}

void AccountStatementStore::clear()
{
    statement_ = std::make_shared<AccountStatementInfo>();
    outcome_ = Outcome::None;
    answered_.reset();
    // Emits nothing, so listeners only see the cleared state on the next change.
    waiting_.clear();
}
