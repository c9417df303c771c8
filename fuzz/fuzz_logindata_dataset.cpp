// The data-set login data: any text walked as an XML data set and, when it is a well-formed
// document, its tables loaded into fresh collections.
#include "session/DataSetLoginDataLoader.h"

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto tables = DataSetReader::read(text);
    if (!tables)
        return 0;
    // Rows are numbered from 0 without gaps in every table.
    for (const DataSetTable &table : *tables) {
        for (qsizetype n = 0; n < table.size(); ++n) {
            if (!table.contains(QString::number(n)))
                __builtin_trap();
        }
    }
    LoginDataCollections collections;
    DataSetLoginDataLoader(collections).FillTableDetails(*tables);
    return 0;
}
