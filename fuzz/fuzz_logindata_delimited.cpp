// The delimited login data: any text cut into sections, rows and columns and loaded into fresh
// collections, as message 33 or 47 would carry it once inflated.
#include "session/DelimitedLoginDataLoader.h"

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
    LoginDataCollections collections;
    DelimitedLoginDataLoader loader(collections);
    loader.FillWireDetails(text);
    // Every filed record must be reachable under the key it was filed by.
    for (auto it = collections.ItemCollection.cbegin(); it != collections.ItemCollection.cend(); ++it) {
        if (it.value()->Code != it.key())
            __builtin_trap();
    }
    for (const auto &account : std::as_const(collections.AccountDetailCollection)) {
        if (account->tradeCurrency && !collections.tradeCurrencyCollection.contains(QString::number(account->currencyID)))
            __builtin_trap();
    }
    return 0;
}
