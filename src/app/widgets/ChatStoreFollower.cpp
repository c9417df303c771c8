#include "widgets/ChatStoreFollower.h"

#include "facade/ChatFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "model/StoreEvents.h"

ChatStoreFollower::ChatStoreFollower(Events events, std::function<void()> changed, QObject *parent)
    : QObject(parent), events_(events), changed_(std::move(changed))
{
    follow();
    connect(&SessionFacade::shared().shell(), &ShellFacade::loginSuccess, this, [this] {
        follow();
        changed_();
    });
}

void ChatStoreFollower::follow()
{
    StoreEvents *events = (SessionFacade::shared().chat().*events_)();
    if (events == followed_)
        return;
    if (followed_)
        disconnect(followed_, nullptr, this, nullptr);
    followed_ = events;
    if (!events)
        return;
    const auto changed = [this] { changed_(); };
    connect(events, &StoreEvents::rowsInserted, this, changed);
    connect(events, &StoreEvents::rowsUpdated, this, changed);
    connect(events, &StoreEvents::rowsRemoved, this, changed);
    connect(events, &StoreEvents::storeReset, this, changed);
}
