/*
 * Sorts a list of shared order records in place by named Order fields. A static table maps each
 * field name to a reader that yields the field as text, double or 64-bit integer. sort() binds
 * each descriptor's key to its reader and drops keys the table lacks. It then hands
 * std::stable_sort a comparator that tries the bound descriptors in turn until one tells two
 * records apart. isSortKey() checks a name against the same table.
 */
#include "model/OrderSort.h"

#include "support/NaturalCompare.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>
#include <variant>

namespace {

using FieldValue = std::variant<QString, double, int64_t>;
using FieldReader = std::function<FieldValue(const Order &)>;

// Texts and doubles are read as they are stored; the NUMBER form widens integer and bool fields to
// int64_t, so true sorts after false.
#define TT_ORDER_FIELD(name) {QStringLiteral(#name), [](const Order &o) -> FieldValue { return o.name; }}
#define TT_ORDER_NUMBER(name) {QStringLiteral(#name), [](const Order &o) -> FieldValue { return int64_t(o.name); }}

// Built once on first use and never changed afterwards, so pointers to its values stay valid for a
// whole sort.
const QHash<QString, FieldReader> &fieldReaders()
{
    static const QHash<QString, FieldReader> readers{
        TT_ORDER_NUMBER(tradingMode), TT_ORDER_NUMBER(orderType), TT_ORDER_NUMBER(deliveryMode),
        TT_ORDER_NUMBER(timeinForce), TT_ORDER_NUMBER(orderrejectReason), TT_ORDER_NUMBER(ordertypeInfo),
        TT_ORDER_FIELD(AccountNumber), TT_ORDER_NUMBER(RequestId), TT_ORDER_FIELD(ItemCode), TT_ORDER_FIELD(OrderQty),
        TT_ORDER_FIELD(OrderPrice), TT_ORDER_FIELD(LimitPrice), TT_ORDER_FIELD(StopPrice), TT_ORDER_FIELD(Spread),
        TT_ORDER_FIELD(Bid), TT_ORDER_FIELD(Ask), TT_ORDER_FIELD(Last), TT_ORDER_FIELD(High), TT_ORDER_FIELD(Low),
        TT_ORDER_FIELD(ItemTime), TT_ORDER_FIELD(CurrentStatus), TT_ORDER_NUMBER(orderTypeTag),
        TT_ORDER_NUMBER(deliveryModeTag), TT_ORDER_NUMBER(tradingModeTag), TT_ORDER_NUMBER(timeinForceTag),
        TT_ORDER_FIELD(TicketId), TT_ORDER_FIELD(RemainingQty), TT_ORDER_FIELD(TransactionDateTime),
        TT_ORDER_FIELD(OrderStatus), TT_ORDER_FIELD(OrderRouteId), TT_ORDER_FIELD(PendingOrderId),
        TT_ORDER_FIELD(ExecutionId), TT_ORDER_FIELD(Commision), TT_ORDER_FIELD(OpenPositionId),
        TT_ORDER_FIELD(SettledQty), TT_ORDER_FIELD(SettledPL), TT_ORDER_FIELD(ClosingPositionId),
        TT_ORDER_FIELD(SettlementId), TT_ORDER_FIELD(SettledPrice), TT_ORDER_FIELD(UnrealisedPL),
        TT_ORDER_FIELD(Storage), TT_ORDER_FIELD(ExpiryDate), TT_ORDER_FIELD(ValueDate),
        TT_ORDER_FIELD(RefPositionIdOfBracket), TT_ORDER_FIELD(CancelledOrderId), TT_ORDER_NUMBER(isCloseNew),
        TT_ORDER_NUMBER(isEditWorkOrder), TT_ORDER_NUMBER(isEditBracketOrder), TT_ORDER_FIELD(LiqudateOrderNumber),
        TT_ORDER_NUMBER(isTakeProfitEnabled), TT_ORDER_NUMBER(isStopLossEnabled), TT_ORDER_FIELD(EquityHitPrice),
        TT_ORDER_FIELD(PreviousOrderQty), TT_ORDER_FIELD(CurrencyRate), TT_ORDER_FIELD(OtherCharges),
        TT_ORDER_FIELD(previousBid), TT_ORDER_FIELD(previousAsk), TT_ORDER_NUMBER(deviation), TT_ORDER_FIELD(margin),
        TT_ORDER_FIELD(accountCurrencyRate), TT_ORDER_NUMBER(isCancelOrder), TT_ORDER_NUMBER(validationResult),
    };
    return readers;
}

#undef TT_ORDER_FIELD
#undef TT_ORDER_NUMBER

// Collapses any comparison to -1, 0 or 1; it also normalises QString::compare results, which may
// be any negative or positive number.
int sign(auto a, auto b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A total order, so the sort stays well defined: a value that is not a number counts as larger
// than every number.
int compareDoubles(double a, double b)
{
    // Booleans compare false before true, so NaN against 3.0 gives sign(true, false) = 1, and two
    // NaNs give 0.
    if (std::isnan(a) || std::isnan(b))
        return sign(std::isnan(a), std::isnan(b));
    return sign(a, b);
}

int compareTexts(const QString &a, const QString &b, SortDescriptor::Comparison comparison)
{
    switch (comparison) {
    case SortDescriptor::Comparison::CaseInsensitiveCompare:
        return sign(QString::compare(a, b, Qt::CaseInsensitive), 0);
    case SortDescriptor::Comparison::LocalizedStandardCompare:
        return sign(NaturalCompare::compare(a, b), 0);
    // Compares character by character, so "10" comes before "9" because '1' precedes '9';
    // LocalizedStandardCompare puts "9" first.
    case SortDescriptor::Comparison::Compare:
        break;
    }
    return sign(QString::compare(a, b, Qt::CaseSensitive), 0);
}

int compareValues(const FieldValue &a, const FieldValue &b, SortDescriptor::Comparison comparison)
{
    // Both values come from the same reader, so they always hold the same alternative; the one
    // held by a picks the comparison.
    if (const auto *text = std::get_if<QString>(&a))
        return compareTexts(*text, std::get<QString>(b), comparison);
    if (const auto *number = std::get_if<double>(&a))
        return compareDoubles(*number, std::get<double>(b));
    return sign(std::get<int64_t>(a), std::get<int64_t>(b));
}

// Holds a pointer into the static reader table rather than a copy of the std::function.
struct BoundDescriptor {
    const FieldReader *reader;
    bool ascending;
    SortDescriptor::Comparison comparison;
};

} // namespace

bool OrderSort::isSortKey(const QString &key)
{
    return fieldReaders().contains(key);
}

void OrderSort::sort(QList<OrderPtr> &orders, const QList<SortDescriptor> &descriptors)
{
    std::vector<BoundDescriptor> bound;
    for (const SortDescriptor &d : descriptors) {
        const auto it = fieldReaders().constFind(d.key);
        if (it != fieldReaders().constEnd())
            bound.push_back({&it.value(), d.ascending, d.comparison});
    }
    // With no known key every record would tie, so the list is left as it is.
    if (bound.empty())
        return;
    const auto less = [&bound](const OrderPtr &a, const OrderPtr &b) {
        // Records that are not there sort after every record.
        if (!a || !b)
            return a && !b;
        for (const BoundDescriptor &d : bound) {
            const int c = compareValues((*d.reader)(*a), (*d.reader)(*b), d.comparison);
            // The first descriptor that tells the records apart decides, and descending flips its
            // result. With ItemCode ascending then RequestId descending, two rows of one
            // instrument put the larger RequestId first.
            if (c != 0)
                return d.ascending ? c < 0 : c > 0;
        }
        return false;
    };
    std::stable_sort(orders.begin(), orders.end(), less);
}
