#pragma once
// The logging category of the login-data loaders and the data-set walk.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLoginData)
