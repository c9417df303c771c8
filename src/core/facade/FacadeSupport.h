#pragma once
// What the facades share inside the layer: the session they speak for, and the bridge from a
// named notification to a typed signal. Not for the windows.
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "session/WindowCommands.h"
#include "support/NotificationCenter.h"

#include <QString>
#include <utility>

namespace facade {

inline BusinessBase *session()
{
    return AppDelegate::shared().businessbase().get();
}

// Calls the handler on every post of the name, for as long as the owner lives.
template <typename Handler> void bridge(QObject *owner, const char *name, Handler handler)
{
    NotificationCenter::defaultCenter().addObserver(owner, QString::fromLatin1(name), std::move(handler));
}

} // namespace facade
