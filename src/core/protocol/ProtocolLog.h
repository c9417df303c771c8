#pragma once
// The logging category of the wire protocol's diagnostic lines.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcProtocol)
