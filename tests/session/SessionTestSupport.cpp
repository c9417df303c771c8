#include "SessionTestSupport.h"

#include "BrokerTcpServer.h"
#include "FrameFields.h"

#include "protocol/Base64.h"
#include "protocol/FrameReassembler.h"

namespace tt::test {

namespace {

QString valueOf(const QStringList &fields, const QString &prefix)
{
    for (const QString &f : fields)
        if (f.startsWith(prefix))
            return f.mid(prefix.size());
    return QString();
}

} // namespace

QString packedPayload(const QString &text)
{
    return BrokerTcpServer::compressPayload(text);
}

QStringList TestSession::lastRequestFields() const
{
    if (sent.empty())
        return {};
    const RequestMessage &r = sent.back();
    const QStringList outer = bodyFields(r.message.toUtf8());
    if (r.isZMQ || valueOf(outer, QStringLiteral("10=")) != u"76")
        return outer;
    const bool initial = valueOf(outer, QStringLiteral("1153=")) == u"2";
    const QString key = initial ? login->SecurityKey : session->currentMessageKey();
    const auto inner = Envelope::open(valueOf(outer, QStringLiteral("27=")), key);
    return inner ? bodyFields(*inner) : QStringList();
}

} // namespace tt::test
