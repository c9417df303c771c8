#include "widgets/UrlOpener.h"

#include <QDesktopServices>

namespace UrlOpener {

namespace {
Opener &installed()
{
    static Opener opener;
    return opener;
}
} // namespace

void install(Opener opener)
{
    installed() = std::move(opener);
}

bool open(const QUrl &address)
{
    const Opener &opener = installed();
    return opener ? opener(address) : QDesktopServices::openUrl(address);
}

} // namespace UrlOpener
