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
    // Every row's text of every column lies within its table.
    for (const QString &name : tables->names()) {
        const DataSetTable &table = *tables->table(name);
        for (qsizetype n = 0; n < table.size(); ++n) {
            const DataSetRowView row = table.row(n);
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (row.slotAt(c) < 0 || row.slotAt(c) >= table.columnNames().size())
                    __builtin_trap();
                (void)row.textAt(c).size();
            }
        }
    }
    LoginDataCollections collections;
    DataSetLoginDataLoader(collections).FillTableDetails(*tables);
    return 0;
}
