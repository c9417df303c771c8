// The chat texts' rich-text reader over any bytes; and, for input that is UTF-8, the writer's
// document of the input read back as the input and one line feed.
#include "support/RKReader.h"
#include "support/RKWriter.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    int failure = -1;
    const QString text = RKReader::ConvertRTFtoString(bytes, &failure);
    if (failure < 0 || failure > RKReader::KeywordTooLong || (failure != RKReader::Success && !text.isEmpty()))
        std::abort();
    if (!bytes.isEmpty() && bytes.front() == '!') {
        // The rest as typed text: what the writer writes, the reader gives back.
        QString typed = QString::fromUtf8(bytes.sliced(1));
        const QString back = RKReader::ConvertRTFtoString(RKWriter::ConvertStringtoRTF(typed));
        typed.remove(u'\r');
        if (back != typed + u'\n')
            std::abort();
    }
    return 0;
}
