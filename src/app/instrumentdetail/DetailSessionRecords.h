#pragma once
// The session records a detail table reads: the instrument of a code, and the current
// account's group settings for it (none when the account, its group or the setting is missing).
#include <memory>

class GroupInstruments;
class ItemDetails;
class QString;

namespace DetailSessionRecords {

bool hasSession();
std::shared_ptr<ItemDetails> instrument(const QString &code);
// The settings of the instrument in the group of the given account.
std::shared_ptr<GroupInstruments> groupInstrument(const ItemDetails &item, int32_t accountId);

} // namespace DetailSessionRecords
