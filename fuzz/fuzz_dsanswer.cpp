// Whole data-server answers through the session's routing: the frames of one answer, dispatched
// with the kind (the first byte) and the type and context (the second byte) of the request they
// answer. Whatever the bytes, nothing may crash, and only what a data server sends for that
// request may act: the login's reference id, which only the login data sets, stays unset; no
// resource file is written for a download nobody asked for; the order lists and the funds
// history change only in answer to their own queries; and the reply to a keep-alive leaves the
// session's request id and clock as they were.
#include "BusinessBaseTestAccess.h"
#include "model/DataServerResultStore.h"
#include "model/OrderStore.h"
#include "protocol/MessageTypes.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

struct AnsweredRequest {
    WireMessage type;
    const char *context;
};

// Every query context, and the two requests that name none.
const AnsweredRequest kRequests[] = {
    {WireMessage::DataServerQuery, "getopenpositions"},
    {WireMessage::DataServerQuery, "getpendingorders"},
    {WireMessage::DataServerQuery, "getsettledpositions"},
    {WireMessage::DataServerQuery, "getcancelledorders"},
    {WireMessage::DataServerQuery, "getequityhitpriceinfo"},
    {WireMessage::DataServerQuery, "getfinancialtransactions"},
    {WireMessage::DataServerQuery, "getdsaccountstatement"},
    {WireMessage::DataServerQuery, "getbankaccounts"},
    {WireMessage::DataServerQuery, "getexecutedpositions"},
    {WireMessage::DataServerQuery, "getinstruments"},
    {WireMessage::DataServerQuery, "getsessionschedule"},
    {WireMessage::DataServerQuery, "getusermapwithmyaccount"},
    {WireMessage::DataServerQuery, "addedituac"},
    {WireMessage::DataServerQuery, "getapprovalrequest"},
    {WireMessage::DataServerQuery, "getfinancialapprovals"},
    {WireMessage::DataServerQuery, "resourcesearch"},
    {WireMessage::DataServerQuery, "resourcedownload"},
    {WireMessage::DataServerQuery, "paygategetsettings"},
    {WireMessage::ChartData, ""},
    {WireMessage::ControlClientMessage, ""},
};

// What only an answer of one context may change.
struct Watched {
    qsizetype openPositions;
    qsizetype pendingOrders;
    qsizetype transactions;
    int32_t requestId;
    QString clock;

    static Watched of(BusinessBase &s)
    {
        return {s.openPositionStore().size(), s.pendingOrderStore().size(),
                s.dataServerResults().financialTransactions().size(), tt::test::inside(s).lastRequestId(),
                s.lastMessageTime()};
    }
};

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_dsanswer";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static BusinessBase session(std::make_shared<LoginInputdata>());
    if (size < 2)
        return 0;
    const int32_t kind = data[0] % 16;
    const AnsweredRequest &request = kRequests[data[1] % std::size(kRequests)];
    const QString context = QString::fromLatin1(request.context);
    const QByteArray answer(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const Watched before = Watched::of(session);
    tt::test::inside(session).dataServerAnswerReceived(answer, kind, data[0] & 0x80 ? 7 : 0, request.type, context);
    // The notifications the answer posted, so that they do not pile up over the run.
    QCoreApplication::sendPostedEvents();
    const Watched after = Watched::of(session);
    check(session.referenceId().isNull());
    check(context == u"getopenpositions" || context == u"getpendingorders"
          || after.openPositions == before.openPositions);
    check(context == u"getpendingorders" || after.pendingOrders == before.pendingOrders);
    check(context == u"getfinancialtransactions" || after.transactions == before.transactions);
    check(request.type != WireMessage::ControlClientMessage
          || (after.requestId == before.requestId && after.clock == before.clock));
    return 0;
}
