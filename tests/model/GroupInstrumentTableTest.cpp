/*
 * Checks the group-instrument table: shared settings keyed by integer id, walked in ascending
 * numeric order, and reachable by the id's decimal text too. insertAll files a batch given in any
 * order. A later row for the same id beats an earlier one, and a batch row replaces one filed
 * before. Lookups by text and by number reach the same entry, and operator[] creates an empty slot
 * when the id is absent.
 */
#include "model/GroupInstrumentTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each entry gets its own details value, so the walk shows which of two rows for an id won.
GroupInstrumentsPtr settings(int32_t details)
{
    auto s = std::make_shared<GroupInstruments>();
    s->groupdetailsid = details;
    return s;
}

// The table's entries as (id, details) pairs in the order it walks them.
std::vector<std::pair<int32_t, int32_t>> contents(const GroupInstrumentTable &table)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    // Keys come back in a form read with toInt(), so the pairs compare as numbers against the
    // expectations.
    for (const auto &[key, s] : table.asKeyValueRange())
        out.emplace_back(key.toInt(), s->groupdetailsid);
    return out;
}

TEST(GroupInstrumentTable, InsertAllFilesEveryRowWithTheLaterOfTwoWinning)
{
    struct Case {
        const char *what;
        std::vector<std::pair<int32_t, int32_t>> before; // filed one by one first
        std::vector<std::pair<int32_t, int32_t>> rows;   // then filed in one go
        std::vector<std::pair<int32_t, int32_t>> want;
    };
    const Case cases[] = {
        {"ascending", {}, {{1, 10}, {2, 20}, {5, 50}}, {{1, 10}, {2, 20}, {5, 50}}},
        {"out of order", {}, {{5, 50}, {1, 10}, {3, 30}, {2, 20}}, {{1, 10}, {2, 20}, {3, 30}, {5, 50}}},
        {"repeat in order", {}, {{1, 10}, {2, 20}, {2, 21}, {3, 30}}, {{1, 10}, {2, 21}, {3, 30}}},
        {"repeat out of order", {}, {{3, 30}, {1, 10}, {3, 31}, {1, 11}, {3, 32}}, {{1, 11}, {3, 32}}},
        {"over what was filed", {{2, 1}, {4, 2}}, {{4, 40}, {1, 10}}, {{1, 10}, {2, 1}, {4, 40}}},
        {"nothing", {{2, 1}}, {}, {{2, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GroupInstrumentTable table;
        for (const auto &[id, details] : c.before)
            table.insert(id, settings(details));
        std::vector<GroupInstrumentTable::Entry> rows;
        for (const auto &[id, details] : c.rows)
            rows.push_back({id, settings(details)});
        // Duplicates in a batch resolve to their last occurrence: ids 3 with 30, 31, 32 leave 32.
        // Ids filed earlier and not in the batch, like 2 in "over what was filed", stay.
        table.insertAll(std::move(rows));
        EXPECT_EQ(contents(table), c.want);
        EXPECT_EQ(table.size(), qsizetype(c.want.size()));
    }
}

TEST(GroupInstrumentTable, LooksUpByIdAndByItsDecimalText)
{
    GroupInstrumentTable table;
    table.insert(7, settings(70));
    table.insert(QStringLiteral("3"), settings(30));
    table.insert(-2, settings(-20));
    table.insert(7, settings(71)); // replaces

    // The order is numeric, so -2 comes before 3 and 7, and the second insert of 7 left only 71.
    EXPECT_EQ(contents(table), (std::vector<std::pair<int32_t, int32_t>>{{-2, -20}, {3, 30}, {7, 71}}));
    EXPECT_EQ(table.value(QStringLiteral("7"))->groupdetailsid, 71);
    EXPECT_EQ(table.value(3)->groupdetailsid, 30);
    EXPECT_TRUE(table.contains(-2));
    for (int32_t absent : {0, 1, 4, 8, -3})
        EXPECT_FALSE(table.value(absent)) << absent;
    EXPECT_FALSE(table.contains(QStringLiteral("5")));

    // A slot asked for by name is made, empty, when it was not there.
    EXPECT_FALSE(table[QStringLiteral("5")]);
    EXPECT_EQ(table.size(), 4);
    table[5] = settings(50);
    EXPECT_EQ(table.value(5)->groupdetailsid, 50);

    table.clear();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_FALSE(table.value(7));
}

} // namespace
