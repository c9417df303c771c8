#pragma once
// Runs a callback on every change one of the chat store's lists announces (a row in, out or
// changed, the list read again), and on each login. A new login brings a new chat store: the
// follower moves to its events, so a window made once keeps following the chat of the login
// it shows.
#include <QObject>
#include <QPointer>
#include <functional>

class ChatFacade;
class StoreEvents;

class ChatStoreFollower : public QObject {
public:
    using Events = StoreEvents *(ChatFacade::*)() const;

    ChatStoreFollower(Events events, std::function<void()> changed, QObject *parent);

private:
    // Binds to the current store's events when they are not the ones followed already.
    void follow();

    Events events_;
    std::function<void()> changed_;
    QPointer<StoreEvents> followed_;
};
