#pragma once
// The account statement for the windows: the statement last answered (with the request it
// answers and how its answer ended), the request for an account and period, and the event of
// each answer.
#include "model/AccountStatementStore.h"

#include <QDateTime>
#include <QObject>
#include <cstdint>

class StatementFacade : public QObject {
    Q_OBJECT
public:
    explicit StatementFacade(QObject *parent = nullptr);

    // Null before a login.
    const AccountStatementStore *store() const;

    // Asks for the statement of the account over the period, then for the period's cancelled
    // orders. Only the session's own accounts can be asked for: any other number sends nothing
    // and answers false.
    bool requestStatement(int32_t accountId, const QDateTime &from, const QDateTime &to);

signals:
    // "AccountStatementNotification": the statement or its cancelled orders were replaced.
    void accountStatement();
};
