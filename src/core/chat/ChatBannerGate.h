#pragma once
// Decides which incoming chat texts, broker notices and offline-message counts become banners
// and desktop notifications. A busy room or a flood of rooms must not open a window per text:
// in each period a room has at most one banner of its own and the period at most
// kMaxBannersPerPeriod in all; what is held back is told at the end of the period as one banner
// per room ("3 new messages"), for as many rooms as the next period allows.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>

class ChatBannerGate : public QObject {
public:
    static constexpr int kMaxBannersPerPeriod = 3;

    // What a banner tells of; each is worded and timed its own way, and rooms of different
    // kinds never share a key.
    enum class Kind { ChatText, Notice, OfflineCount };

    // show(kind, title, text) puts up one banner; heldText(count) words the count of texts held back.
    using Show = std::function<void(Kind kind, const QString &title, const QString &text)>;
    using HeldText = std::function<QString(int64_t count)>;

    ChatBannerGate(std::chrono::milliseconds period, Show show, HeldText heldText, QObject *parent = nullptr);

    // One text of the room (its name, or any key that tells rooms of the kind apart). `count` is
    // how many messages the text stands for (an offline-message count tells of several).
    void textReceived(Kind kind, const QString &room, const QString &title, const QString &text, int64_t count = 1);

private:
    struct Held {
        Kind kind = Kind::ChatText;
        QString title;
        int64_t count = 0;
    };
    void periodEnded();
    bool admits(const QString &slot);

    Show show_;
    HeldText heldText_;
    QTimer period_;
    QSet<QString> bannered_;   // rooms with a banner this period
    QHash<QString, Held> held_; // texts held back this period, by room
    QStringList heldOrder_;     // rooms of held_, first held first
};
