#pragma once
// Sorting of the order collections by the columns of the order tables. A table hands over the
// sort descriptors of its columns (field name of Order, direction, comparison); the collection is
// sorted in place, so every later read of it shows the new order.
#include "model/Order.h"

#include <QList>
#include <QString>

struct SortDescriptor {
    // How two texts compare; numbers and flags always compare by value.
    enum class Comparison {
        Compare,                  // character by character, case-sensitive
        CaseInsensitiveCompare,
        LocalizedStandardCompare, // as a file list sorts: digit runs by value, case ignored
    };

    QString key;       // a field name of Order, e.g. "OpenPositionId"
    bool ascending = true;
    Comparison comparison = Comparison::Compare;
};

class OrderSort {
public:
    // Stable: records equal under every descriptor keep their order. A descriptor naming no field
    // of Order compares all records equal, so an empty list changes nothing.
    static void sort(QList<OrderPtr> &orders, const QList<SortDescriptor> &descriptors);
    static bool isSortKey(const QString &key);
};
