// Chart answers (message 1041's text): the parser and the store that files them. Whatever the
// text, the bars' lists are of one length, and an answer is filed whole with its status.
#include "model/ChartBars.h"
#include "model/ChartDataStore.h"

#include <QString>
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
    static ChartDataStore store;
    if (store.fileAnswer(1, text) != !a.key.isEmpty())
        std::abort();
    const ChartDataStore::Entry *e = a.key.isEmpty() ? nullptr : store.entry(a.key);
    if (e && e->status == ChartAnswerStatus::Loaded && (!e->bars || e->bars->empty()))
        std::abort();
    return 0;
}
