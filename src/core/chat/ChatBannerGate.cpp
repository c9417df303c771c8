#include "chat/ChatBannerGate.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {
// The key of a room among those of every kind.
QString slotOf(ChatBannerGate::Kind kind, const QString &room)
{
    return QString::number(int(kind)) + u':' + room;
}
} // namespace

ChatBannerGate::ChatBannerGate(std::chrono::milliseconds period, Show show, HeldText heldText, QObject *parent)
    : QObject(parent), show_(std::move(show)), heldText_(std::move(heldText))
{
    period_.setSingleShot(true);
    period_.setInterval(period);
    connect(&period_, &QTimer::timeout, this, &ChatBannerGate::periodEnded);
}

bool ChatBannerGate::admits(const QString &slot)
{
    if (!period_.isActive())
        period_.start();
    if (bannered_.contains(slot) || bannered_.size() >= kMaxBannersPerPeriod)
        return false;
    bannered_.insert(slot);
    return true;
}

void ChatBannerGate::textReceived(Kind kind, const QString &room, const QString &title, const QString &text,
                                  int64_t count)
{
    const QString slot = slotOf(kind, room);
    if (admits(slot)) {
        show_(kind, title, text);
        return;
    }
    Held &held = held_[slot];
    if (held.count == 0)
        heldOrder_.append(slot);
    held.kind = kind;
    held.title = title;
    // A server's counts are summed without overflowing.
    const int64_t added = std::max<int64_t>(count, 1);
    const int64_t headroom = std::numeric_limits<int64_t>::max() - held.count;
    held.count += std::min(added, headroom);
}

void ChatBannerGate::periodEnded()
{
    bannered_.clear();
    const QStringList waiting = std::exchange(heldOrder_, {});
    const QHash<QString, Held> held = std::exchange(held_, {});
    // The rooms beyond the next period's banners are already in the chat window; only their
    // banners are lost.
    for (const QString &slot : waiting) {
        if (!admits(slot))
            break;
        const Held &h = held.value(slot);
        show_(h.kind, h.title, heldText_(h.count));
    }
}
