#pragma once
// The records of the login data as both of its forms carry them: each field's column in the
// delimited form, its column name in the data-set form, and its converter. The two loaders read
// every record through these; what a loader does beyond a column (keys, derived rights, links)
// stays in the loader.
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "model/ItemType.h"
#include "model/SessionSettings.h"
#include "model/UserInfo.h"
#include "protocol/RecordLayout.h"

namespace LoginDataLayouts {

// The data-set form's tables.
inline constexpr char16_t userTable[] = u"Table1";
inline constexpr char16_t productTable[] = u"Table2";
inline constexpr char16_t accountTable[] = u"Table4";
inline constexpr char16_t itemTypeTable[] = u"Table5";
inline constexpr char16_t itemTable[] = u"Table6";
inline constexpr char16_t groupInstrumentTable[] = u"Table7";
inline constexpr char16_t groupTable[] = u"Table8";
inline constexpr char16_t sessionSettingTable[] = u"Table10";

const RecordLayout<UserInfo> &user();
const RecordLayout<ItemType> &itemType();
const RecordLayout<SessionSettings> &sessionSettings();
const RecordLayout<ItemDetails> &item();
const RecordLayout<GroupDetails> &group();
const RecordLayout<GroupInstruments> &groupInstruments();
const RecordLayout<AccountDetails> &account();

} // namespace LoginDataLayouts
