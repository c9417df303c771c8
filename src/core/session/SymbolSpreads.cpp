/*
 * Gives each instrument the dealer spread that the groups of the user's accounts agree on, then
 * applies that spread to its loaded prices. SetAllSymbolsSpread resolves each account's group once
 * and calls mergeGroupSpreads for every instrument. It calls spreadLoadedPrices only for
 * instruments left with a single agreed spread.
 */
#include "session/SymbolSpreads.h"

#include "model/PriceUpdate.h"

void SymbolSpreads::SetAllSymbolsSpread(const ItemMap &items, const AccountMap &accounts, const GroupMap &groups)
{
    // One group per account, looked up once rather than once per instrument.
    QList<const GroupDetails *> accountGroups;
    accountGroups.reserve(accounts.size());
    for (const AccountDetailsPtr &account : accounts) {
        if (!account)
            continue;
        // An unknown GroupId yields a null pointer, which is kept in the list and skipped in the
        // merge.
        const GroupDetailsPtr group = groups.value(account->GroupId);
        accountGroups.append(group.get());
    }
    for (const ItemDetailsPtr &item : items) {
        if (!item)
            continue;
        mergeGroupSpreads(*item, accountGroups);
        // Instruments with no spread or a conflict keep their loaded prices untouched.
        if (item->Spreadtype != ItemDetails::NoSpread && item->Spreadtype != ItemDetails::ConflictingSpread)
            spreadLoadedPrices(*item);
    }
}

void SymbolSpreads::mergeGroupSpreads(ItemDetails &r, const QList<const GroupDetails *> &accountGroups)
{
    for (const GroupDetails *group : accountGroups) {
        if (!group)
            continue;
        const GroupInstrumentsPtr s = group->GroupInstrumentCollection.value(r.InstrumentId);
        if (!s || s->SpreadTypeId == ItemDetails::NoSpread || s->SpreadTypeId == ItemDetails::ConflictingSpread)
            continue;
        // The first group to set a spread fixes it. A later group with a different type or value,
        // say bid spread 2 against 3, clears both sides to 0 and marks the conflict, and every
        // group after that disagrees too.
        if (r.Spreadtype == ItemDetails::NoSpread) {
            r.BidSpread = s->SpreadBid;
            r.AskSpread = s->SpreadAsk;
            r.Spreadtype = s->SpreadTypeId;
        } else if (r.Spreadtype != s->SpreadTypeId || r.BidSpread != s->SpreadBid || r.AskSpread != s->SpreadAsk) {
            r.BidSpread = 0;
            r.AskSpread = 0;
            r.Spreadtype = ItemDetails::ConflictingSpread;
        }
    }
}

void SymbolSpreads::spreadLoadedPrices(ItemDetails &r)
{
    PriceUpdate u;
    u.ItemCode = r.Code;
    u.Ask = r.Ask;
    u.Bid = r.Bid;
    u.High = r.High;
    u.Last = r.Last;
    u.Low = r.Low;
    u.Open = r.Open;
    u.Time = r.UpdateTime;
    // ApplySpread works on a price update built from the loaded fields, and only its bid and ask
    // are copied back.
    r.ApplySpread(u);
    r.Bid = u.Bid;
    r.Ask = u.Ask;
}
