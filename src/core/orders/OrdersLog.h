#pragma once
// The order manager's log category.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcOrders)
