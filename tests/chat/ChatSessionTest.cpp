// The chat side of a session fed frames as the server writes them: the contact list, statuses and
// queues, rooms and their texts, recent conversations, offline messages and histories, and the
// requests and notices that follow.
#include "NotificationRecorder.h"
#include "BusinessBaseTestAccess.h"
#include "TestSession.h"
#include "TestWait.h"

#include "../support/RecordingPresenter.h"
#include "FrameFields.h"
#include "model/AccountDetails.h"
#include "protocol/Envelope.h"
#include "chat/ChatSession.h"
#include "support/ChatNotificationNames.h"
#include "support/RKReader.h"
#include "support/RKWriter.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using tt::test::TestSession;

namespace {

// Field separator that record() places between the fields of one record. It is not placed after
// the last field.
const QString Us = QStringLiteral("\x05");
// Record terminator that records() appends after every record. It comes after the last record too,
// so an empty list gives an empty string.
const QString Rs = QStringLiteral("\x06");

// For example, {"a", "b"} becomes "a", Us, "b". A single field is returned unchanged, and an empty
// list gives an empty string.
QString record(const QStringList &fields)
{
    return fields.join(Us);
}

// Each record is followed by Rs. Two records therefore give record1 Rs record2 Rs.
QString records(const QList<QStringList> &list)
{
    QString out;
    for (const QStringList &r : list)
        out += record(r) + Rs;
    return out;
}

// The TCP requests the session sent, each as its inner fields.
QList<QStringList> sentRequests(const TestSession &s)
{
    QList<QStringList> out;
    for (const RequestMessage &r : s.sent) {
        // ZMQ requests are left out entirely, so every index into the result counts TCP requests
        // only.
        if (r.isZMQ)
            continue;
        // The outer frame is split into tag=value fields first; tag 27, if present, carries the
        // enveloped payload.
        const QStringList outer = tt::test::bodyFields(r.message.toUtf8());
        QString payload;
        // If tag 27 occurs more than once, the last occurrence wins. If it is absent, payload
        // stays empty.
        for (const QString &f : outer)
            if (f.startsWith("27="))
                payload = f.mid(3);
        // The payload is opened with the session's current message key. When opening yields
        // nothing, the outer fields are returned instead, so requests without an envelope still
        // appear in the list.
        const auto inner = Envelope::open(payload, tt::test::inside(*s).currentMessageKey());
        out.append(inner ? tt::test::bodyFields(*inner) : outer);
    }
    return out;
}

// Matches on the prefix tag followed by '=', so the tag "10" never matches a field "100=..." and
// returns the first match only. An absent tag gives a null QString, which compares equal to "".
QString valueOf(const QStringList &fields, const QString &tag)
{
    for (const QString &f : fields)
        if (f.startsWith(tag + u'='))
            return f.mid(tag.size() + 1);
    return QString();
}

// Tag 10 of each request, in send order; the tests read it as the request type.
QStringList sentTypes(const TestSession &s)
{
    QStringList types;
    for (const QStringList &fields : sentRequests(s))
        types << valueOf(fields, "10");
    return types;
}

// Gives events queued to the main thread two passes of the loop, so work posted from within a
// queued call is also delivered before the assertions read the results.
void drain()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The chat's notifications, and the names its store's row events replaced: none may be posted
// for a change the store announces.
const QStringList kChatNames = {
    "ChatRoomCreationNotification", "UpdateChatMessageNotification", NotificationNames::NoticeMessageNotification,
    "UserStatusNotification", "ChatQueueStatusUpdate", NotificationNames::NoticeMessageReceivedNotification,
    NotificationNames::RecentConversationReceivedNotification,
};

TEST(ChatContacts, ContactListBuildsGroupsUsersAndQueuesInSectionOrder)
{
    TestSession s;
    // Held by reference, so later feeds are seen through the same store without fetching it again.
    const ChatStore &store = ChatSession::of(*s).store();
    // Users before groups: they find no group; a short user record ends the users there.
    s.feed({{10, "618"},
            {521, records({{"u1", "alice", "online", "x", "G1", "1", "x", "Alice A."},
                           {"u2", "bob", "Online now", "x", "G1", "1 ", "x", "Bob B."},
                           {"u3", "short", "Online"},
                           {"u4", "never", "Online", "x", "G1", "1", "x", "Never"}})},
            {522, records({{"heading"}, {"G1", "Dealers", "0"}, {"G2", "Friends", "0"}})},
            {1019, records({{"0", "Zero", "1"}, {"7", "Metals desk", "1"}, {"8", "FX desk", "0", "Y"}, {"9", "Two"}})}});
    // The users are keyed by their second field, the user name, not the first. u3 has three
    // fields, so u3 and u4 after it are not read.
    ASSERT_EQ(store.users().keys(), QStringList({"alice", "bob"}));
    EXPECT_TRUE(store.user("alice")->IsUserOnline);
    // The third field is the status. "online" counts, and so does "ONLINE" later, but "Online now"
    // does not.
    EXPECT_FALSE(store.user("bob")->IsUserOnline) << "\"Online now\" reads \"Online Now\"";
    EXPECT_TRUE(store.user("alice")->IsUserInMyContactList);
    EXPECT_FALSE(store.user("bob")->IsUserInMyContactList) << "only exactly \"1\" counts";
    // G1 was unknown when alice was read, because tag 521 comes before 522 in this frame, so her
    // Group pointer stays null.
    EXPECT_FALSE(store.user("alice")->Group) << "the groups came after the users";
    EXPECT_EQ(store.groups().keys(), QStringList({"G1", "G2"}));
    // Queue "0" and the two-field record "9" are not held. Only 7 and 8 remain.
    ASSERT_EQ(store.queues().keys(), QStringList({"7", "8"}));
    // Queue 7 has "1" as its third field and no fourth field. Queue 8's fourth field "Y" makes it
    // available.
    EXPECT_TRUE(store.queue("7")->isAgent);
    EXPECT_FALSE(store.queue("7")->isAvailable);
    EXPECT_TRUE(store.queue("8")->isAvailable);

    // A second list: held users keep their record, groups are made anew and users read after
    // them are filed in them; a list of queues only leaves no group.
    s.feed({{10, "618"},
            {522, records({{"G3", "Desk", "0", "extra"}})},
            {521, records({{"u1", "alice", "Offline", "x", "G3", "1", "x", "Renamed"},
                           {"u5", "carol", "ONLINE", "x", "G3", "true", "x", "Carol C."}})}});
    // alice was already held, so her record keeps its first display name rather than taking
    // "Renamed".
    EXPECT_EQ(store.user("alice")->DisplayName, "Alice A.");
    // A list carrying groups replaces the held groups wholesale: G1 and G2 are gone and G3 has
    // taken their place.
    EXPECT_EQ(store.groups().keys(), QStringList({"G3"}));
    // carol is read after G3 in the same frame, so she is filed in it and her group name comes
    // from its second field.
    ASSERT_TRUE(store.user("carol")->Group);
    EXPECT_EQ(store.user("carol")->Group->GroupName, "Desk");
    EXPECT_TRUE(store.user("carol")->IsUserOnline);
    // "true" is not the contact-list flag; only the exact string "1" sets it.
    EXPECT_FALSE(store.user("carol")->IsUserInMyContactList);
    // A 618 frame with only tag 1019 clears the groups, keeps all three users and adds queue 12
    // beside 7 and 8.
    s.feed({{10, "618"}, {1019, records({{"12", "New desk", "0"}})}});
    EXPECT_TRUE(store.groups().isEmpty());
    EXPECT_EQ(store.users().size(), 3);
    // Queue keys order as strings, so "12" comes before "7".
    EXPECT_EQ(store.queues().keys(), QStringList({"12", "7", "8"}));
}

TEST(ChatContacts, StatusAndQueueMessagesUpdateHeldRecordsEachAnnouncedOnceAsARowEvent)
{
    TestSession s;
    // Records every posted notification whose name is in kChatNames; the test ends by requiring
    // none of them.
    NotificationRecorder recorder(kChatNames);
    s.feed({{10, "618"},
            {521, records({{"u1", "alice", "Offline", "x", "G1", "1", "x", "Alice"}})},
            {1019, records({{"7", "Metals", "0", "0"}})}});
    ChatStore &store = ChatSession::of(*s).store();
    QList<QStringList> users;
    int queues = 0;
    // Collects the keys of each user row event, to check which users were announced.
    QObject::connect(&store.userEvents(), &StoreEvents::rowsUpdated, [&](const QStringList &keys) { users << keys; });
    QObject::connect(&store.queueEvents(), &StoreEvents::rowsUpdated, [&] { ++queues; });
    // Type 619 names the user in tag 23 and the new status in tag 24. The second frame names an
    // unheld user, changes nothing and announces nothing.
    s.feed({{10, "619"}, {23, "alice"}, {24, "ONLINE"}});
    s.feed({{10, "619"}, {23, "nobody"}, {24, "Online"}});
    EXPECT_TRUE(store.user("alice")->IsUserOnline);

    // Each step is a queue message for queue 7 with tag 572, paired with the expected state after
    // it. The state carries over from one step to the next.
    const struct {
        int type;
        QString value;
        bool available;
        int32_t status;
    } steps[] = {
        {680, "Yes", true, 0}, {680, "No", false, 0}, {680, "0", false, 0}, {680, "1", true, 0},
        {679, "1", true, 1},   {679, "5", true, -1},  {679, "abc", true, 0}, {679, "2", true, 2},
    };
    // Type 680 sets isAvailable: "Yes" and "1" give true, "No" and "0" give false. Type 679 sets
    // chartRequestStatus: "5" gives -1 and "abc" gives 0. It leaves availability at the true left
    // by the last 680.
    for (const auto &step : steps) {
        s.feed({{10, QString::number(step.type)}, {1026, "7"}, {572, step.value}});
        EXPECT_EQ(store.queue("7")->isAvailable, step.available) << step.type << " " << step.value.toStdString();
        EXPECT_EQ(store.queue("7")->chartRequestStatus, step.status) << step.type << " " << step.value.toStdString();
    }
    // Queue 99 is not held, so this message adds no row event and the count stays at the eight
    // steps.
    s.feed({{10, "680"}, {1026, "99"}, {572, "1"}});
    // Both counters are read only after the loop has run.
    drain();
    EXPECT_EQ(users, QList<QStringList>({{"alice"}})) << "the held user's change only";
    EXPECT_EQ(queues, 8) << "one for each message of the held queue";
    EXPECT_TRUE(recorder.posted.empty()) << "no notification beside the row events";
}

TEST(ChatRequests, LoginAcceptanceAsksForContactsRecentConversationsAndOfflineMessagesInOrder)
{
    TestSession s;
    // Type 18 is the login acceptance here. The chat requests it triggers are picked out from all
    // the requests it sends.
    s.feed({{10, "18"}});
    const QList<QStringList> requests = sentRequests(s);
    QStringList chat;
    for (const QStringList &r : requests) {
        const QString type = valueOf(r, "10");
        // Other types sent alongside are ignored; only the relative order of 617, 626 and 613 is
        // checked.
        if (type == "617" || type == "626" || type == "613")
            chat << type;
    }
    EXPECT_EQ(chat, QStringList({"617", "626", "613"}));
    for (const QStringList &r : requests) {
        if (valueOf(r, "10") == "617") {
            // Only the first four fields are checked: the type, the user in tag 23, 520=1 and the
            // user again in tag 504.
            EXPECT_EQ(r.mid(0, 4), QStringList({"10=617", "23=trader01", "520=1", "504=trader01"}));
        }
    }
}

TEST(ChatConversations, TextTypedBeforeTheRoomIsConfirmedIsSentOnceAtTheConfirmation)
{
    TestSession s;
    NotificationRecorder recorder(kChatNames);
    ChatSession &chat = ChatSession::of(*s);
    EXPECT_FALSE(chat.SendChat("dealer1", "ignored")) << "no room under the key: nothing kept";
    // Clears the record so the empty check below covers only the room request and what follows.
    s.sent.clear();

    chat.CreateRoomforChat("dealer1");
    EXPECT_FALSE(chat.SendChat("dealer1", "")) << "nothing typed, nothing sent";
    // CreateRoomforChat itself sends nothing.
    EXPECT_TRUE(s.sent.empty());
    EXPECT_TRUE(chat.SendChat("dealer1", "first"));
    EXPECT_TRUE(chat.SendChat("dealer1", "second \u0434"));
    // While the room is unconfirmed, each accepted text sends a 601 room request naming dealer1 in
    // tag 503 with 530=0. The text itself is not sent, so two texts give two room requests.
    EXPECT_EQ(sentTypes(s), QStringList({"601", "601"}));
    const QStringList roomRequest = sentRequests(s).first();
    EXPECT_EQ(valueOf(roomRequest, "503"), "dealer1");
    EXPECT_EQ(valueOf(roomRequest, "530"), "0");
    EXPECT_EQ(chat.store().room("dealer1")->Message, "") << "the typed text is kept apart from the latest text";

    // The confirmation sends the second text, once, with the room's id and name apart.
    s.sent.clear();
    // Counted so the confirmation can be shown to update the held room rather than add one.
    const ChatStore::RoomMap::size_type roomsBefore = chat.store().rooms().size();
    s.feed({{10, "602"}, {20, "55"}, {501, "R9"}, {502, "room/nine"}, {503, "dealer1"}, {504, "dealer1"}});
    // Exactly one 603 goes out. "first" was overwritten by "second" while waiting and is never
    // sent.
    ASSERT_EQ(sentTypes(s), QStringList({"603"}));
    const QStringList text = sentRequests(s).first();
    EXPECT_EQ(valueOf(text, "501"), "R9");
    EXPECT_EQ(valueOf(text, "502"), "room/nine");
    // The text travels as rich text in tag 17 and reads back with one trailing line end, the
    // Cyrillic character intact.
    EXPECT_EQ(RKReader::ConvertRTFtoString(valueOf(text, "17")), "second \u0434\n");
    // The confirmation is filed under the key dealer1 that CreateRoomforChat made, so no room is
    // added.
    EXPECT_EQ(chat.store().rooms().size(), roomsBefore);
    EXPECT_TRUE(chat.store().room("dealer1")->isChatRoomCreated);

    // A received text is never sent back when the room is confirmed again.
    s.feed({{10, "603"}, {502, "room/nine"}, {504, "dealer1"}, {17, RKWriter::ConvertStringtoRTF("hello back")}});
    s.sent.clear();
    // A repeated 601 for the confirmed room sends nothing, because the typed text was consumed by
    // the first confirmation.
    s.feed({{10, "601"}, {501, "R9"}, {502, "room/nine"}, {503, "dealer1"}});
    EXPECT_TRUE(s.sent.empty());
    drain();
    EXPECT_TRUE(recorder.posted.empty()) << "the confirmations are the room's row events only";

    // In a confirmed room a text goes at once.
    s.sent.clear();
    // With isChatRoomCreated set, the text goes straight out as a 603 and no room request is sent.
    EXPECT_TRUE(chat.SendChat("dealer1", "third"));
    EXPECT_EQ(sentTypes(s), QStringList({"603"}));
}

TEST(ChatConversations, RoomDetailsFileNewRoomsByQueueNoticeOrSender)
{
    TestSession s;
    // Queue 7 must already be held for the room naming it in tag 1026 to be filed under the
    // queue's id.
    s.feed({{10, "618"}, {1019, records({{"7", "Metals", "1", "1"}})}});
    // Tag 1051 yields the display name "Dealer Seven": its second Us-separated field, up to the
    // ';'.
    s.feed({{10, "601"}, {20, "1"}, {501, "R1"}, {502, "q-room"}, {503, "trader01;dealer7"}, {504, "dealer7"},
            {1026, "7"}, {1051, "d7" + Us + "Dealer Seven;x" + Us + "y"}});
    // Tag 161 makes a notice room. It is keyed by its id N1 and left unread, with tag 161 as its
    // title.
    s.feed({{10, "601"}, {501, "N1"}, {502, "notice-room"}, {504, "broker"}, {161, "Margin rules"}});
    // A room with no queue and no notice is keyed by its sender in tag 504.
    s.feed({{10, "602"}, {501, "R2"}, {502, "p-room"}, {504, "peer"}});
    s.feed({{10, "602"}, {501, "R3"}, {502, "lost"}}); // no key: no room
    const ChatStore &store = ChatSession::of(*s).store();
    // One key per kind of room: the queue id, the notice id, and the sender.
    EXPECT_EQ(store.rooms().keys(), QStringList({"7", "N1", "peer"}));
    EXPECT_TRUE(store.room("7")->isRoomCreationfromQueue);
    EXPECT_EQ(store.room("7")->RoomUserDisplayName, "Dealer Seven");
    // The queue also takes the room's user from tag 504.
    EXPECT_EQ(store.queue("7")->roomUserName, "dealer7");
    EXPECT_TRUE(store.room("N1")->isMessageNotices);
    EXPECT_TRUE(store.room("N1")->isanUnreadMessage);
    EXPECT_EQ(store.room("N1")->MessageTitle, "Margin rules");
    EXPECT_TRUE(store.room("peer")->isChatRoomCreated);
}

TEST(ChatConversations, MessagesAreAppendedToEveryRoomOfTheNameWithTheSenderBeforeTheText)
{
    TestSession s;
    RecordingPresenter presenter;
    NotificationRecorder recorder(kChatNames);
    ChatSession &chat = ChatSession::of(*s);
    int appended = 0;
    // Counts messagesAppended emissions. One text filed in two rooms counts twice.
    QObject::connect(&chat.store(), &ChatStore::messagesAppended, [&] { ++appended; });
    // Type 627 lists recent conversations. This record is filed under its id R5 with the name
    // room5 and peer as its sender.
    s.feed({{10, "627"},
            {17, records({{"peer", "old", "trader01;peer", "20240105090000", "R5", "room5", "", "", "Peer P."}})}});
    chat.CreateRoomforChat("peer");
    // The room under the key peer is confirmed with the same name, room5, so two rooms now share
    // that name.
    s.feed({{10, "602"}, {501, "R5"}, {502, "room5"}, {503, "peer"}});
    // Tag 17 before 504: the first message keeps the room's previous sender.
    s.feed({{10, "603"}, {502, "room5"}, {21, "20240105143000"}, {17, RKWriter::ConvertStringtoRTF("Привет 你好")},
            {504, "peer"}, {517, "Peer P."}});
    const ChatStore &store = chat.store();
    // Both rooms got the text because they share the name given in tag 502.
    for (const QString &key : {QStringLiteral("R5"), QStringLiteral("peer")}) {
        ASSERT_EQ(store.messageCount(key), 1) << key.toStdString();
        const ChatMessage m = *store.messageAt(key, 0);
        EXPECT_EQ(m.msg, "Привет 你好\n");
        EXPECT_EQ(m.time, "20240105143000");
        EXPECT_EQ(store.room(key)->Message, m.msg);
    }
    EXPECT_EQ(store.messageAt("R5", 0)->sender, "peer") << "the recent conversation's sender";
    EXPECT_EQ(store.messageAt("peer", 0)->sender, "") << "no sender before the text";
    EXPECT_FALSE(store.messageAt("peer", 1)) << "past the end";
    EXPECT_FALSE(store.messageAt("nobody", 0));
    drain();
    // One banner, with its subtitle built from the display name in tag 517 and a 15-second
    // dismissal.
    ASSERT_EQ(presenter.banners.size(), 1u);
    EXPECT_EQ(presenter.banners[0].subtitle, "New Message : Peer P.");
    EXPECT_EQ(presenter.banners[0].dismissAfterSeconds, 15);
    EXPECT_EQ(appended, 2) << "once in each room of the name";

    // No banner for the user's own text, nor for the conversation on screen; the reload still.
    chat.chatUserName = "peer";
    s.feed({{10, "603"}, {502, "room5"}, {504, "peer"}, {17, "{\\rtf1 again\\par}"}});
    s.feed({{10, "603"}, {502, "room5"}, {504, "trader01"}, {17, "{\\rtf1 mine\\par}"}});
    drain(); // the rule is applied on the main thread, with the conversation then on screen
    chat.chatUserName.clear();
    s.feed({{10, "603"}, {502, "room5"}, {504, "peer"}, {17, "{\\rtf1 later\\par}"}});
    // No room has this name, so nothing is appended.
    s.feed({{10, "603"}, {502, "no-such-room"}, {504, "peer"}, {17, "{\\rtf1 lost\\par}"}});
    drain();
    // The room had its banner this period: the later text waits for the period's count.
    EXPECT_EQ(presenter.banners.size(), 1u);
    // Eight appends: two for each of the four texts filed in room5 ("Привет 你好", "again", "mine"
    // and "later"). The unmatched room adds none.
    EXPECT_EQ(appended, 8);
    EXPECT_TRUE(recorder.posted.empty()) << "a text is announced by its room alone";
    // The first text plus again, mine and later makes four.
    EXPECT_EQ(store.messageCount("peer"), 4);
}

// While the terminal is locked the desktop's notification of a text or a notice names no one and
// quotes nothing, and the banner carries what to say instead; a count of offline messages names
// no one and stays as it is, one message in words of its own.
TEST(ChatConversations, ALockedTerminalsNotificationsOfTextsAndNoticesNameNoOne)
{
    TestSession s;
    RecordingPresenter presenter;
    // The presenter reports the terminal as locked for the whole test.
    presenter.locked = true;
    ChatSession &chat = ChatSession::of(*s);
    s.feed({{10, "627"},
            {17, records({{"peer", "old", "trader01;peer", "20240105090000", "R5", "room5", "", "", "Peer P."}})}});
    s.feed({{10, "603"}, {502, "room5"}, {504, "peer"}, {517, "Peer P."}, {17, RKWriter::ConvertStringtoRTF("sell")}});
    chat.NewMessageNotification("N1", "Rates rise on Monday");
    // A count of one uses the singular wording and has no locked text.
    chat.NewMessagesNotification(1);
    drain();
    // The text's banner comes from the main thread, after the two asked for directly.
    ASSERT_EQ(presenter.banners.size(), 3u);
    EXPECT_EQ(presenter.banners[0].lockedText, "You have received a new message from the broker.");
    EXPECT_EQ(presenter.banners[1].lockedText, "");
    EXPECT_EQ(presenter.banners[1].text, "You have 1 new message.");
    EXPECT_EQ(presenter.banners[2].lockedText, "New Message");
    ASSERT_EQ(presenter.locals.size(), 3u);
    // The first banner's title serves as the application title; the offline count uses "Messages"
    // instead.
    const QString app = presenter.banners[0].title;
    // Each local notification takes the locked wording as its subtitle, never the sender or the
    // text.
    EXPECT_EQ(presenter.locals[0].title + " | " + presenter.locals[0].subtitle,
              app + " | You have received a new message from the broker.");
    EXPECT_EQ(presenter.locals[1].title + " | " + presenter.locals[1].subtitle, "Messages | You have 1 new message.");
    EXPECT_EQ(presenter.locals[2].title + " | " + presenter.locals[2].subtitle, app + " | New Message");
}

TEST(ChatConversations, NoticesOfflineMessagesAndHistories)
{
    TestSession s;
    RecordingPresenter presenter;
    NotificationRecorder recorder(kChatNames);
    ChatSession &chat = ChatSession::of(*s);
    // Two notices (eighth field set), three conversations with ids 100, 99 and 1000, and a
    // four-field record that is dropped.
    s.feed({{10, "627"},
            {17, records({{"broker", "n1", "u", "20240101000000", "N1", "nroom1", "", "Rates"},
                          {"broker", "n2", "u", "20240101000000", "N2", "nroom2", "", "Hours"},
                          {"peer", "hi", "u", "20240101000000", "100", "room100", "", "", "Peer"},
                          {"peer", "hi", "u", "20240101000000", "99"},
                          {"peer", "hi", "u", "20240101000000", "1000"},
                          {"short", "x", "u", "t"}})}});
    // Compared as strings, "99" sorts above "1000", which sorts above "100"; numeric order is not
    // used.
    EXPECT_EQ(chat.recentChatKeys(), QStringList({"99", "1000", "100"})) << "descending text order, no notices";
    EXPECT_EQ(chat.getrecentChatCollection().size(), 3);

    // Offline notices: only notice records naming held rooms count.
    s.feed({{10, "614"},
            {17, records({{"b", "", "", "", "N1", "", "", "Rates"},
                          {"b", "", "", "", "N2", "", "", "Hours"},
                          {"b", "", "", "", "N404", "", "", "Gone"},
                          {"b", "", "", "", "100", "", "", ""}})}});
    drain();
    ASSERT_EQ(presenter.banners.size(), 1u);
    EXPECT_EQ(presenter.banners[0].subtitle, "Messages");
    EXPECT_EQ(presenter.banners[0].text, "You have 2 new messages.");

    // A notice's history is acknowledged at once and announced as a notice.
    s.sent.clear();
    // Type 616 is a room's history, with the room in tag 501. The two-field record m3 is not kept.
    s.feed({{10, "616"}, {501, "N1"},
            {17, records({{"m1", "broker", "{\\rtf1 first}", "20240101000000"},
                          {"m2", "broker", "{\\rtf1 second}", "20240101000100", "Broker"},
                          {"m3", "broker"}})}});
    EXPECT_EQ(chat.store().messageCount("N1"), 2);
    EXPECT_TRUE(chat.store().messageAt("N1", 0)->senderdisplayName.isNull()) << "four fields: no display name";
    EXPECT_EQ(chat.store().messageAt("N1", 1)->senderdisplayName, "Broker");
    // One 608 goes out at once, with tag 505 holding the recent record's room name nroom1, then
    // Us, then the last message id m2.
    ASSERT_EQ(sentTypes(s), QStringList({"608"}));
    EXPECT_EQ(valueOf(sentRequests(s).first(), "505"), "nroom1" + Us + "m2");

    // A conversation's history; one whose 17 precedes 501 finds no room.
    EXPECT_TRUE(chat.requestRoomMessage("100"));
    EXPECT_FALSE(chat.requestRoomMessage("nobody"));
    s.feed({{10, "616"}, {501, "100"}, {17, records({{"m", "peer", "{\\rtf1 hi}", "20240101000000", "Peer"}})}});
    // Tag 17 comes before tag 501 here, so no room is known when the records are read and none are
    // kept. The history is still announced, with an empty key.
    s.feed({{10, "616"}, {17, records({{"m", "peer", "{\\rtf1 lost}", "20240101000000"}})}, {501, "99"}});
    EXPECT_EQ(chat.store().messageCount("100"), 1);
    EXPECT_EQ(chat.store().messageCount("99"), 0);
    drain();
    ASSERT_EQ(recorder.count(NotificationNames::NoticeMessageReceivedNotification), 1);
    ASSERT_EQ(recorder.count(NotificationNames::RecentConversationReceivedNotification), 2);
    QStringList announced;
    for (const Notification &n : recorder.posted)
        if (n.name == NotificationNames::RecentConversationReceivedNotification)
            announced << std::any_cast<QString>(n.object);
    EXPECT_EQ(announced, QStringList({"100", ""}));

    // A text in a notice room raises the notice banner, whatever is on screen.
    chat.chatUserName = "broker";
    s.feed({{10, "603"}, {502, "nroom1"}, {504, "broker"}, {506, "m9"}, {17, "{\\rtf1 new rule}"}, {21, "20240102"}});
    drain();
    ASSERT_EQ(presenter.banners.size(), 2u);
    EXPECT_EQ(presenter.banners[1].subtitle, "Rates");
    EXPECT_EQ(presenter.banners[1].text, "You have received a new message from the broker.");
    EXPECT_EQ(presenter.banners[1].dismissAfterSeconds, 30);
    EXPECT_EQ(recorder.count(NotificationNames::NoticeMessageNotification), 1);
}

TEST(ChatConversations, NoticeKeysAreTheNoticeRoomsInDescendingTextOrder)
{
    TestSession s;
    ChatSession &chat = ChatSession::of(*s);
    // Before any notice the list is simply empty.
    EXPECT_TRUE(chat.messageNoticeKeys().isEmpty());
    // Notices from the recent conversations and from room details; conversations beside them.
    s.feed({{10, "627"},
            {17, records({{"broker", "a", "u", "20240101000000", "120", "n120", "", "Rates"},
                          {"peer", "hi", "u", "20240101000000", "8", "room8", "", ""},
                          {"broker", "b", "u", "20240101000000", "7", "n7", "", "Hours"}})}});
    // Room details with tag 161 add notice 95; room 200 is a conversation and is left out.
    s.feed({{10, "601"}, {501, "95"}, {502, "n95"}, {504, "broker"}, {161, "Holiday"}});
    s.feed({{10, "601"}, {501, "200"}, {502, "room200"}, {504, "peer"}});
    // Descending as strings: "95", "7", "120". The recent conversation 8 is not a notice.
    EXPECT_EQ(chat.messageNoticeKeys(), QStringList({"95", "7", "120"}));
}

TEST(ChatRequests, DealerQueueRequestNeedsAHeldQueueAndAnAccount)
{
    TestSession s;
    ChatSession &chat = ChatSession::of(*s);
    s.feed({{10, "618"}, {1019, records({{"7", "Metals", "1", "1"}})}});
    // Queue 7 is held, but without an account the request is refused.
    EXPECT_FALSE(chat.SendChatQueueRequest("7", "Hi")) << "no account";
    // Of the two accounts, tag 34 of the request is expected to carry 120034.
    for (int id : {120035, 120034}) {
        auto account = std::make_shared<AccountDetails>();
        account->AccountId = id;
        tt::test::inside(*s).accountStore().insert(account);
    }
    // An unknown queue is refused before anything is sent.
    EXPECT_FALSE(chat.SendChatQueueRequest("8", "Hi")) << "no such queue";
    EXPECT_TRUE(s.sent.empty());
    EXPECT_TRUE(chat.SendChatQueueRequest("7", "Hi"));
    const QStringList request = sentRequests(s).last();
    // Type 678, with the queue in tag 1026, the account in tag 34, the text as rich text in tag
    // 17, and 530=0.
    EXPECT_EQ(valueOf(request, "10"), "678");
    EXPECT_EQ(valueOf(request, "1026"), "7");
    EXPECT_EQ(valueOf(request, "34"), "120034");
    EXPECT_EQ(RKReader::ConvertRTFtoString(valueOf(request, "17")), "Hi\n");
    EXPECT_EQ(valueOf(request, "530"), "0");
}

} // namespace
