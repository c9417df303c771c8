#include "chat/ChatBannerGate.h"

#include <utility>

ChatBannerGate::ChatBannerGate(std::chrono::milliseconds period, Show show, HeldText heldText, QObject *parent)
    : QObject(parent), show_(std::move(show)), heldText_(std::move(heldText))
{
    period_.setSingleShot(true);
    period_.setInterval(period);
    connect(&period_, &QTimer::timeout, this, &ChatBannerGate::periodEnded);
}

bool ChatBannerGate::admits(const QString &room)
{
    if (!period_.isActive())
        period_.start();
    if (bannered_.contains(room) || bannered_.size() >= kMaxBannersPerPeriod)
        return false;
    bannered_.insert(room);
    return true;
}

void ChatBannerGate::textReceived(const QString &room, const QString &title, const QString &text)
{
    if (admits(room)) {
        show_(title, text);
        return;
    }
    Held &held = held_[room];
    if (held.count++ == 0)
        heldOrder_.append(room);
    held.title = title;
}

void ChatBannerGate::periodEnded()
{
    bannered_.clear();
    const QStringList rooms = std::exchange(heldOrder_, {});
    const QHash<QString, Held> held = std::exchange(held_, {});
    // The rooms beyond the next period's banners are already in the chat window; only their
    // banners are lost.
    for (const QString &room : rooms) {
        if (!admits(room))
            break;
        const Held &h = held.value(room);
        show_(h.title, heldText_(h.count));
    }
}
