#pragma once
// What changed since the previous beat of the session's one-second price clock. The session
// works every figure out once per beat and every window that shows live figures refreshes from
// the same beat, so no two windows show one account at different moments. The sets hold the
// records themselves: a window holds references to the records its rows show and asks by
// pointer, so a refresh hashes no text.
#include <QSet>
#include <cstdint>

class ItemDetails;
class Order;

struct ClockBeat {
    QSet<const ItemDetails *> instruments; // whose prices ticked since the previous beat
    QSet<const ItemDetails *> depths;      // whose market depth changed since the previous beat
    QSet<const Order *> positions;         // open positions whose floating P/L changed
    QSet<int32_t> accounts;                // accounts whose figures changed
    // The first beat of a login: every figure is new, whatever the sets hold.
    bool everything = false;

    // A beat that refreshes every row and figure.
    static ClockBeat all()
    {
        ClockBeat beat;
        beat.everything = true;
        return beat;
    }

    bool ticked(const ItemDetails *item) const { return everything || instruments.contains(item); }
    bool depthChanged(const ItemDetails *item) const { return everything || depths.contains(item); }
    bool changed(const Order *position) const { return everything || positions.contains(position); }
    bool changed(int32_t accountId) const { return everything || accounts.contains(accountId); }
};
