/*
 * Follows whichever StoreEvents the chat facade returns through the member pointer it was given.
 * After each login it rebinds to the new store's events and then calls reset, so the window
 * reloads from the new store.
 */
#include "widgets/ChatStoreFollower.h"

#include "facade/ChatFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "model/StoreEvents.h"

ChatStoreFollower::ChatStoreFollower(Events events, std::function<void()> changed, QObject *parent)
    : ChatStoreFollower(events, changed, [changed](const QStringList &) { changed(); }, parent)
{
}

ChatStoreFollower::ChatStoreFollower(Events events, std::function<void()> reset,
                                     std::function<void(const QStringList &ids)> rows, QObject *parent)
    : QObject(parent), events_(events), reset_(std::move(reset)), rows_(std::move(rows))
{
    follow();
    connect(&SessionFacade::shared().shell(), &ShellFacade::loginSuccess, this, [this] {
        follow();
        reset_();
    });
}

void ChatStoreFollower::follow()
{
    // The same events object keeps its connections. A different one first drops every connection
    // from the old one to this follower, so no callback fires twice. A null store leaves the
    // follower unbound until the next login.
    StoreEvents *events = (SessionFacade::shared().chat().*events_)();
    if (events == followed_)
        return;
    if (followed_)
        disconnect(followed_, nullptr, this, nullptr);
    followed_ = events;
    if (!events)
        return;
    const auto rows = [this](const QStringList &ids) { rows_(ids); };
    connect(events, &StoreEvents::rowsInserted, this, rows);
    connect(events, &StoreEvents::rowsUpdated, this, rows);
    connect(events, &StoreEvents::rowsRemoved, this, rows);
    connect(events, &StoreEvents::storeReset, this, [this] { reset_(); });
}
