#pragma once
// The logging category of the session engine's diagnostic lines.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSession)
