// The chat store's bound on the texts it keeps: past 32 MiB the oldest text of any room goes
// first, and what a room's own bound or a room filed anew took away is neither counted nor
// taken twice.
#include "model/ChatStore.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace {

void append(ChatStore &store, const QString &key, const QString &text)
{
    store.appendMessage(key, ChatMessage{text, QString(), QString(), QString()});
}

QStringList heads(const ChatStore &store, const QString &key)
{
    QStringList out;
    for (int i = 0; i < store.messageCount(key); ++i)
        out << store.messageAt(key, i)->msg.left(3);
    return out;
}

} // namespace

TEST(ChatStoreBound, TheOldestTextsOfAnyRoomGoFirstPastThirtyTwoMiB)
{
    ChatStore store;
    for (const char *key : {"A", "B", "C"})
        store.putRoom(key, std::make_shared<ChatRoom>());
    for (int i = 0; i <= 1000; ++i)
        append(store, "A", QStringLiteral("a%1").arg(i));
    ASSERT_EQ(store.messageCount("A"), 1000) << "a room keeps its newest 1,000 texts";
    const auto big = [](char c, int i) { return QString(c) + QString::number(i).rightJustified(2, u'0') + QString(1000000 - 3, u'.'); };
    append(store, "C", big('c', 0));
    for (int i = 0; i < 8; ++i)
        append(store, "B", big('b', i));
    store.putRoom("C", std::make_shared<ChatRoom>());
    append(store, "C", "c-new");
    for (int i = 8; i < 17; ++i)
        append(store, "B", big('b', i));

    EXPECT_EQ(store.messageCount("A"), 0);
    EXPECT_EQ(heads(store, "C"), QStringList{"c-n"}) << "the replaced room's text is no longer the store's to drop";
    QStringList newest;
    for (int i = 1; i < 17; ++i)
        newest << QStringLiteral("b%1").arg(i, 2, 10, QChar(u'0'));
    EXPECT_EQ(heads(store, "B"), newest) << "only the oldest went, and the replaced room gave its bytes back";
    qsizetype bytes = 0;
    for (const char *key : {"A", "B", "C"})
        for (int i = 0; i < store.messageCount(key); ++i)
            bytes += 2 * store.messageAt(key, i)->msg.size();
    EXPECT_LE(bytes, 32 * 1024 * 1024);
}
