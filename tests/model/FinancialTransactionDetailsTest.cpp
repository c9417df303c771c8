/*
 * Checks that a transaction answer row, with its fields split on 0x05, is read by position into
 * the details record. Missing trailing fields leave null texts and zero numbers, and extra fields
 * are ignored. A number field that does not parse is read from its leading digits or as zero. The
 * compact date digits become month/day/year text, an all-zero date becomes empty text, and a date
 * in another layout stays null.
 */
#include "model/FinancialTransactionDetails.h"

#include <gtest/gtest.h>

namespace {

// The '|' keeps the case table readable. It is swapped for the real separator before parsing, so
// no case can hold a literal '|'.
QString row(const char *readable) // '|' stands for 0x05
{
    return QString::fromUtf8(readable).replace(u'|', QChar(0x05));
}

} // namespace

TEST(FinancialTransactionDetails, ReadsAnswerRowsByPosition)
{
    const struct {
        const char *name, *row;
        int64_t id;
        const char *code;
        int64_t account, subId;
        double cr, dr, balance;
        const char *subCode, *narration, *date; // nullptr: absent
    } cases[] = {
        {"ten fields", "7|DEP|12|88|500|0|1500.5|DW|cash in|20240131093000", 7, "DEP", 12, 88, 500, 0, 1500.5, "DW",
         "cash in", "01/31/2024 09:30:00"},
        {"three fields", "7|DEP|12", 7, "DEP", 12, 0, 0, 0, 0, nullptr, nullptr, nullptr},
        {"twelve fields", "1|C|2|3|4|5|6|S|N|20240101000000|99|extra", 1, "C", 2, 3, 4, 5, 6, "S", "N",
         "01/01/2024 00:00:00"},
        {"not numbers", "x|C|-4|7abc|abc|2.5e1|(null)|S|N|00010101000000", 0, "C", -4, 7, 0, 25, 0, "S", "N", ""},
        {"unreadable date", "1|C|2|3|4|5|6|S|N|31/01/2024", 1, "C", 2, 3, 4, 5, 6, "S", "N", nullptr},
        {"empty row", "", 0, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // initWithMessage builds a new record from the row alone, so nothing carries over between
        // cases.
        const auto t = FinancialTransactionDetails::initWithMessage(row(c.row));
        EXPECT_EQ(t->TransactionId, c.id);
        EXPECT_EQ(t->TransactionCode, QString::fromUtf8(c.code));
        EXPECT_EQ(t->AccountId, c.account);
        EXPECT_EQ(t->SubTransactionId, c.subId);
        EXPECT_DOUBLE_EQ(t->CrAmount, c.cr);
        EXPECT_DOUBLE_EQ(t->DrAmount, c.dr);
        EXPECT_DOUBLE_EQ(t->BalAmountPostTransaction, c.balance);
        for (auto [field, expected] : {std::pair{t->SubTransactionCode, c.subCode}, std::pair{t->Narration, c.narration},
                                       std::pair{t->TransactionDate, c.date}}) {
            // A null expectation demands a null QString, not just an empty one. In the "not
            // numbers" case the all-zero date must instead be empty but non-null.
            if (expected)
                EXPECT_EQ(field, QString::fromUtf8(expected));
            else
                EXPECT_TRUE(field.isNull()) << field.toStdString();
        }
        // Neither type field is taken from the row, so both stay 0 whatever the input.
        EXPECT_EQ(t->TransactionType, 0);
        EXPECT_EQ(t->SubTransactionType, 0);
    }
}
