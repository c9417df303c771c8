/*
 * Keeps one replaceable opener in a function-local static. open calls it when one is set and falls
 * back to QDesktopServices otherwise. openWebAddress checks isWebAddress before anything is
 * opened.
 */
#include "widgets/UrlOpener.h"

#include <QDesktopServices>

namespace UrlOpener {

namespace {
Opener &installed()
{
    // The opener is built on first use, by whichever of install or open runs first.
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

bool isWebAddress(const QUrl &address)
{
    // The scheme is compared in lower case, so "HTTPS" passes. The host check turns away addresses
    // such as "https:page".
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool openWebAddress(const QUrl &address)
{
    return isWebAddress(address) && open(address);
}

} // namespace UrlOpener
