// Whole data-server answers through the session's routing: the frames of one answer, dispatched
// with the kind of the request they answer (the first byte). Whatever the bytes, nothing may
// crash, and only what a data server sends may act: the login's reference id, which only the
// login data sets, stays unset, and no resource file is written for a download nobody asked for.
#include "BusinessBaseTestAccess.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"

#include <QByteArray>
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_dsanswer";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static BusinessBase session(std::make_shared<LoginInputdata>());
    if (size < 1)
        return 0;
    const int32_t kind = data[0] % 16;
    const QByteArray answer(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    tt::test::inside(session).dataServerAnswerReceived(answer, kind, data[0] & 0x80 ? 7 : 0);
    // The notifications the answer posted, so that they do not pile up over the run.
    QCoreApplication::sendPostedEvents();
    if (!session.referenceId().isNull())
        std::abort();
    return 0;
}
