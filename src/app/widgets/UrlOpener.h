#pragma once
// How a window opens a web page in the user's browser: through the desktop's opener in the
// application, through whatever a test installs in its place.
#include <QUrl>
#include <functional>

namespace UrlOpener {

using Opener = std::function<bool(const QUrl &)>;

// Installs the opener; an empty one restores the desktop's.
void install(Opener opener);
// Opens the address; false when it could not be opened.
bool open(const QUrl &address);
// A valid http or https address with a host: the only kind an address from the server (a
// resource link, a headline) may be.
bool isWebAddress(const QUrl &address);
// Opens the address only when it is a web address; false, with nothing opened, otherwise.
bool openWebAddress(const QUrl &address);

} // namespace UrlOpener
