#pragma once
// Names of the chat's notifications on NotificationCenter::defaultCenter(), spelled as posted;
// apart from NotificationNames.h so that the chat adds no edit to a header every window includes.
// Object: the session, except where said.
namespace NotificationNames {

// The chat's changes of contacts, queues, rooms and messages are the chat store's row events;
// these are what the store cannot tell: a notice's text came, a room's history came.
inline constexpr char NoticeMessageNotification[] = "NoticeMessageNotification";
// Object: the room id (QString).
inline constexpr char NoticeMessageReceivedNotification[] = "NoticeMessageReceivedNotification";
inline constexpr char RecentConversationReceivedNotification[] = "RecentConversationReceivedNotification";

} // namespace NotificationNames
