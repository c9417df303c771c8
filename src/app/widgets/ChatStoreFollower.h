#pragma once
// Runs a callback on every change one of the chat store's lists announces (a row in, out or
// changed, the list read again), and on each login. A new login brings a new chat store: the
// follower moves to its events, so a window made once keeps following the chat of the login
// it shows. A window that shows the list row by row takes the rows changed and the list read
// again apart.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class ChatFacade;
class StoreEvents;

class ChatStoreFollower : public QObject {
public:
    using Events = StoreEvents *(ChatFacade::*)() const;

    ChatStoreFollower(Events events, std::function<void()> changed, QObject *parent);
    // `reset` on a list read again and on each login; `rows` with the ids of rows in, out or
    // changed.
    ChatStoreFollower(Events events, std::function<void()> reset, std::function<void(const QStringList &ids)> rows,
                      QObject *parent);

private:
    // Binds to the current store's events when they are not the ones followed already.
    void follow();

    Events events_;
    std::function<void()> reset_;
    std::function<void(const QStringList &ids)> rows_;
    QPointer<StoreEvents> followed_;
};
