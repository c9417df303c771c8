// Chart answers (message 1041's text): the parser and the store that files them. Whatever the
// text, the bars' lists are of one length, an answer is filed whole with its status and only in
// answer to a request, and the store keeps within its count and byte budget.
#include "model/ChartBars.h"
#include "model/ChartDataStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <memory>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ChartAnswer a = parseChartAnswer(text);
    const ChartBars &b = a.bars;
    const std::size_t n = b.size();
    if (b.time.size() != n || b.open.size() != n || b.high.size() != n || b.low.size() != n || b.bid.size() != n ||
        b.ask.size() != n)
        std::abort();
    if ((a.status == ChartAnswerStatus::Loaded) != (n > 0))
        std::abort();
    // A store per input: each request leaves a time-out timer behind, which goes with its store
    // once the deferred deletions are run (no event loop runs here).
    static int argc = 1;
    static char name[] = "fuzz_chartanswer";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    auto owned = std::make_unique<ChartDataStore>();
    ChartDataStore &store = *owned;
    struct Done {
        std::unique_ptr<ChartDataStore> &store;
        ~Done()
        {
            store.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    } done{owned};
    // Only an answer to a request is filed: under its header's key, else the request's.
    if (store.fileAnswer(1, text))
        std::abort();
    store.requestSent(1, QStringLiteral("FUZZ^1"));
    const QString key = a.key.isNull() ? QStringLiteral("FUZZ^1") : a.key;
    if (store.fileAnswer(1, text) != !key.isEmpty())
        std::abort();
    const ChartDataStore::Entry *e = key.isEmpty() ? nullptr : store.entry(key);
    if (e && e->status == ChartAnswerStatus::Loaded && (!e->bars || e->bars->empty() || e->bars->size() > kMaxBarsPerAnswer))
        std::abort();
    if (store.size() > ChartDataStore::kKeptAnswers || (store.size() > 1 && store.bytes() > ChartDataStore::kByteBudget))
        std::abort();
    return 0;
}
