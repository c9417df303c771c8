#pragma once
// The chat's wire tags beyond those WireTags.h names for the chat requests; apart from it so that
// the chat's inbound side adds no edit to a header most of the core includes.
#include "protocol/WireTags.h"

namespace WireTag {

inline constexpr int ChatUserName = 23;         // message 619's contact
inline constexpr int ChatUserStatus = 24;       // message 619's new status
inline constexpr int NoticeSubject = 161;       // room details of a broker notice
inline constexpr int ChatMessageId = 506;
inline constexpr int SenderDisplayName = 517;
inline constexpr int ChatUsers = 521;           // the contact list's users
inline constexpr int ChatGroups = 522;          // the contact list's groups
inline constexpr int QueueState = 572;          // 680: available; 679: the request's status
inline constexpr int ChatQueues = 1019;         // the contact list's dealer queues
inline constexpr int RoomUserDisplayNames = 1051;

} // namespace WireTag
