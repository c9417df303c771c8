#pragma once
// Names of the chat's notifications on NotificationCenter::defaultCenter(), spelled as posted;
// apart from NotificationNames.h so that the chat adds no edit to a header every window includes.
// Object: the session, except where said.
namespace NotificationNames {

// A held room was confirmed; user info: "RoomKey", "RoomUsers", "RoomId", "RoomName".
inline constexpr char ChatRoomCreationNotification[] = "ChatRoomCreationNotification";
inline constexpr char UpdateChatMessageNotification[] = "UpdateChatMessageNotification";
inline constexpr char NoticeMessageNotification[] = "NoticeMessageNotification";
inline constexpr char UserStatusNotification[] = "UserStatusNotification";
inline constexpr char ChatQueueStatusUpdate[] = "ChatQueueStatusUpdate";
// Object: the room id (QString).
inline constexpr char NoticeMessageReceivedNotification[] = "NoticeMessageReceivedNotification";
inline constexpr char RecentConversationReceivedNotification[] = "RecentConversationReceivedNotification";

} // namespace NotificationNames
