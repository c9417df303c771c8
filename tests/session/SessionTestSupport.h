#pragma once
// Frames and sessions for the session engine's tests.
#include "protocol/Envelope.h"
#include "protocol/FrameCodec.h"
#include "protocol/MessageBase.h"
#include "protocol/RequestMessage.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace tt::test {

using Fields = QList<std::pair<int64_t, QString>>;

inline QString frameOf(const Fields &fields)
{
    QString body;
    for (const auto &[tag, value] : fields)
        body += QString::number(tag) + u'=' + value + u'\x03';
    return FrameCodec::frame(body);
}

// Base64 of a 4-byte prefix and the zlib stream of the text, as the server packs payloads.
QString packedPayload(const QString &text);

// A session on its own login settings, whose finished requests are kept instead of sent.
struct TestSession {
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    std::unique_ptr<BusinessBase> session;
    std::vector<RequestMessage> sent;

    TestSession()
    {
        login->userName = QStringLiteral("trader01");
        login->password = QStringLiteral("s3cret-pw");
        login->IPAddress = QStringLiteral("127.0.0.1");
        session = std::make_unique<BusinessBase>(login);
        session->messageBase->sender = [this](const RequestMessage &r) { sent.push_back(r); };
    }

    BusinessBase &operator*() { return *session; }
    BusinessBase *operator->() { return session.get(); }

    // Feeds one whole frame through the engine's reassembly.
    void feed(const Fields &fields) { session->ProcessMessage(frameOf(fields)); }

    // The fields of the last request sent, opened from its envelope when it has one.
    QStringList lastRequestFields() const;
};

} // namespace tt::test
