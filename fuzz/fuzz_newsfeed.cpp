// The news pane's feed reader over any body a news host may send: nothing may crash, and every
// item it reads is a map of element names to their texts.
#include "news/NewsFeed.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const NewsItem &item : NewsFeed::parse(body))
        for (auto it = item.cbegin(); it != item.cend(); ++it)
            if (it.key().isEmpty())
                std::abort();
    return 0;
}
