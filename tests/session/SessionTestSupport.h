#pragma once
// The session engine's tests: the shared session fixture and the server's payload packing.
#include "TestSession.h"
#include "protocol/Envelope.h"
#include "protocol/MessageBase.h"

#include <QString>

namespace tt::test {

// Base64 of a 4-byte prefix and the zlib stream of the text, as the server packs payloads.
QString packedPayload(const QString &text);

} // namespace tt::test
