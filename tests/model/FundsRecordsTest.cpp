/*
 * Checks the text records for funds approvals, file resources and wire gateway transactions, plus
 * the transfer-mode names and gateway status checks. A record is fields split by 0x05 and closed
 * by 0x06. getString picks a full or shorter form by its argument, writes absent values as
 * "(null)" and amounts with two places, and returns a null text when a field would hold a
 * separator. loadFromString reads the first record by position, leaves fields past its end
 * untouched, and reads unparseable numbers as 0 or from their leading digits.
 */
#include "model/FinancialApproval.h"
#include "model/FileResource.h"
#include "model/FinancialEnum.h"
#include "model/PayGateTransaction.h"
#include "model/WirePayGateTransaction.h"

#include <gtest/gtest.h>

namespace {

// Writes a record with '|' for 0x05 and '#' for 0x06, so the tables stay readable.
QString rec(const char *readable)
{
    QString s = QString::fromUtf8(readable);
    s.replace(u'|', QChar(0x05));
    s.replace(u'#', QChar(0x06));
    return s;
}

FinancialApproval withdrawal()
{
    FinancialApproval a;
    a.approvalRequestId = 11;
    a.approvalFinancialId = 22;
    a.beneficiaryAccount = 33;
    a.benefactorAccount = 44;
    a.requestedAmount = 999.999;
    a.approvedAmount = 1000;
    a.isCollateral = true;
    a.financialTransactionTypeId = FinancialApproval::kWithdrawal;
    a.transferMode = 2;
    a.dateOfTransaction = "20240131093000";
    a.bankName = "First Bank";
    a.branch = "Main";
    a.sourceBankAccount = "S-1";
    return a; // destinationBankAccount left missing
}

} // namespace

TEST(FinancialApproval, EncodesFullAndShortForms)
{
    FinancialApproval a = withdrawal();
    // For a withdrawal the beneficiary is written as "(null)" even though it holds 33. The
    // requested 999.999 rounds to 1000.00 at two places, and the unset destination account also
    // appears as "(null)".
    EXPECT_EQ(a.getString(0),
              rec("11|22|(null)|44|1000.00|1000.00|2|1|2|20240131093000|First Bank|Main|S-1|(null)#"));
    // Form 1 stops after the seventh field, before collateral, dates and bank fields.
    EXPECT_EQ(a.getString(1), rec("11|22|(null)|44|1000.00|1000.00|2#"));

    a.financialTransactionTypeId = FinancialApproval::kDeposit;
    a.isCollateral = false;
    // Form 7 gives the same seven fields; for a deposit it is the benefactor that is written as
    // "(null)".
    EXPECT_EQ(a.getString(7), rec("11|22|33|(null)|1000.00|1000.00|1#"));

    // A deposit's "(null)" benefactor reads back as 0.
    FinancialApproval back;
    back.benefactorAccount = 5;
    // Reading back turns "(null)" into 0 for a number field but keeps it as literal text in a
    // string field.
    back.loadFromString(a.getString(0), 0);
    EXPECT_EQ(back.benefactorAccount, 0u);
    EXPECT_EQ(back.beneficiaryAccount, 33u);
    EXPECT_EQ(back.destinationBankAccount, "(null)");

    // A separator inside a text would split the record: refused, nothing to send.
    a.bankName = rec("Bank|7");
    // A null result, not an empty one, is what marks the record as unsendable.
    EXPECT_TRUE(a.getString(0).isNull());
    EXPECT_FALSE(a.getString(1).isNull()); // the short form does not carry the bank
}

TEST(FinancialApproval, LoadsShortTruncatedAndMalformedRows)
{
    const struct {
        const char *name;
        const char *text;
        int64_t mode;
        uint64_t requestId, financialId, beneficiary, benefactor;
        double requested, approved;
        uint64_t type;
        bool collateral;
        uint64_t transferMode;
        const char *date, *bank, *destination;
    } cases[] = {
        // The starting record holds 9s and "old" everywhere; fields not read keep those.
        {"full row", "1|2|3|4|5.5|6.25|1|1|3|20240101000000|B|BR|S|D#", 0, 1, 2, 3, 4, 5.5, 6.25, 1, true, 3,
         "20240101000000", "B", "D"},
        {"second record ignored", "1|2|3|4|5|6|1|0|1|d|b|r|s|t#8|8|8|8|8|8|8|1|8|x|x|x|x|x#", 0, 1, 2, 3, 4, 5, 6,
         1, false, 1, "d", "b", "t"},
        {"short form read in mode 0", "1|2|(null)|4|5|6|2#", 0, 1, 2, 0, 4, 5, 6, 2, true, 9, "old", "old", "old"},
        {"truncated after field 3", "1|2|3", 0, 1, 2, 3, 9, 9, 9, 9, true, 9, "old", "old", "old"},
        {"mode 1 reads seven fields only", "1|2|3|4|5|6|1|0|1|d|b|r|s|t#", 1, 1, 2, 3, 4, 5, 6, 1, true, 9, "old",
         "old", "old"},
        {"empty text reads field 1 as 0", "", 0, 0, 9, 9, 9, 9, 9, 9, true, 9, "old", "old", "old"},
        {"non-numeric and signed numbers", "x|12abc|-5|+7|abc|1e2|(null)|0|z|||||", 0, 0, 12, 0, 7, 0, 100, 0, false,
         0, "", "", ""},
    };
    for (const auto &c : cases) {
        FinancialApproval a;
        a.approvalRequestId = a.approvalFinancialId = a.beneficiaryAccount = a.benefactorAccount = 9;
        a.requestedAmount = a.approvedAmount = 9;
        a.financialTransactionTypeId = a.transferMode = 9;
        a.isCollateral = true;
        a.dateOfTransaction = a.bankName = a.destinationBankAccount = "old";
        // The mode decides how far reading goes, and fields past the text's end keep 9 or "old".
        // In the malformed row a negative id reads as 0, a leading plus is accepted, "1e2" reads
        // as 100 and "(null)" as 0.
        a.loadFromString(rec(c.text), c.mode);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(a.approvalRequestId, c.requestId);
        EXPECT_EQ(a.approvalFinancialId, c.financialId);
        EXPECT_EQ(a.beneficiaryAccount, c.beneficiary);
        EXPECT_EQ(a.benefactorAccount, c.benefactor);
        EXPECT_DOUBLE_EQ(a.requestedAmount, c.requested);
        EXPECT_DOUBLE_EQ(a.approvedAmount, c.approved);
        EXPECT_EQ(a.financialTransactionTypeId, c.type);
        EXPECT_EQ(a.isCollateral, c.collateral);
        EXPECT_EQ(a.transferMode, c.transferMode);
        EXPECT_EQ(a.dateOfTransaction, QString::fromUtf8(c.date));
        EXPECT_EQ(a.bankName, QString::fromUtf8(c.bank));
        EXPECT_EQ(a.destinationBankAccount, QString::fromUtf8(c.destination));
    }
}

TEST(FileResource, EncodesSearchAndDownloadForms)
{
    // The search form starts with only a search key and product id; its resource type is 0.
    const auto search = FileResource::initWithResourceType("CAL", 7);
    EXPECT_EQ(search->resourceType, 0u);
    // Form 1 carries the search key and form 0 leaves it out. Modes 2 and -1 give an empty text.
    EXPECT_EQ(search->getString(1), rec("|0|7|0||CAL|||0#"));
    EXPECT_EQ(search->getString(0), rec("|0|7|0|||0#"));
    EXPECT_EQ(search->getString(2), "");
    EXPECT_EQ(search->getString(-1), "");

    FileResource answer;
    answer.resourceName = "cal_2024.xml";
    answer.resourceType = 3;
    answer.productID = 7;
    answer.organization = 2;
    answer.resourceServerName = "files";
    answer.fileCRC = "ab12";
    answer.fileEncodeType = 1;
    answer.searchKey = "CAL";
    EXPECT_EQ(answer.getString(0), rec("cal_2024.xml|3|7|2|files|ab12|1#"));
    // Form 1 inserts the search key and an empty field between the server name and the CRC.
    EXPECT_EQ(answer.getString(1), rec("cal_2024.xml|3|7|2|files|CAL||ab12|1#"));

    answer.resourceName = rec("evil#name");
    // A record separator inside the name makes getString refuse, as with FinancialApproval.
    EXPECT_TRUE(answer.getString(0).isNull());
}

TEST(WirePayGateTransaction, ReadsTheShortFullTruncatedAndEmptyForms)
{
    const char *full = "11|42|PR-1|150.25|20251103|2|3|AUTH|USD|ok|P7|low|card|visa|5|3";
    const struct {
        const char *name;
        const char *text;
        int64_t form;
        uint64_t transId, refRequestId;
        const char *payRequestId;
        double approved;
        const char *authCode, *payTransactionId, *payMethodDetail;
        uint64_t approvalRequestId, transStatus;
    } cases[] = {
        // Fields a record lacks keep the starting values: 99 and "old".
        {"short form", "42|P7|150.25", 1, 99, 42, "old", 150.25, "old", "P7", "old", 99, 99},
        {"short form read as full", "42|P7|150.25", 0, 42, 0, "150.25", 99, "old", "old", "old", 99, 99},
        {"full form", full, 0, 11, 42, "PR-1", 150.25, "AUTH", "P7", "visa", 5, 3},
        {"a second record is ignored", "11|42|PR-1|150.25|20251103|2|3|AUTH|USD|ok|P7|low|card|visa|5|3#8|8|8|8|8|8|8|8|8|8|8|8|8|8|8|8#",
         7, 11, 42, "PR-1", 150.25, "AUTH", "P7", "visa", 5, 3},
        {"ten fields", "11|42|PR-1|150.25|20251103|2|3|AUTH|USD|ok", 0, 11, 42, "PR-1", 150.25, "AUTH", "old", "old", 99, 99},
        {"empty field keeps the later positions", "11|42|PR-1|150.25|20251103|2|3||USD|ok|P7", 0, 11, 42, "PR-1", 150.25, "",
         "P7", "old", 99, 99},
        {"leading blank, trailing letters, letters only", " 7|12abc|x|abc", 0, 7, 12, "x", 0, "old", "old", "old", 99, 99},
        {"empty text", "", 0, 0, 99, "old", 99, "old", "old", "old", 99, 99},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WirePayGateTransaction w;
        w.transId = w.refRequestId = w.approvalRequestId = w.transStatus = 99;
        w.payApprovedAmount = 99;
        w.payRequestId = w.authCode = w.payTransactionId = w.payMethodDetail = "old";
        // Form 1 reads three fields: refRequestId, payTransactionId and the amount. Forms 0 and 7
        // read the long layout by position. So the short text read as full puts 42 in transId,
        // "P7" parses to 0, and "150.25" lands in payRequestId.
        w.loadFromString(rec(c.text), c.form);
        EXPECT_EQ(w.transId, c.transId);
        EXPECT_EQ(w.refRequestId, c.refRequestId);
        EXPECT_EQ(w.payRequestId, QString::fromUtf8(c.payRequestId));
        EXPECT_DOUBLE_EQ(w.payApprovedAmount, c.approved);
        EXPECT_EQ(w.authCode, QString::fromUtf8(c.authCode));
        EXPECT_EQ(w.payTransactionId, QString::fromUtf8(c.payTransactionId));
        EXPECT_EQ(w.payMethodDetail, QString::fromUtf8(c.payMethodDetail));
        EXPECT_EQ(w.approvalRequestId, c.approvalRequestId);
        EXPECT_EQ(w.transStatus, c.transStatus);
    }
}

TEST(FinancialEnum, NamesTheThreeTransferModesOnly)
{
    // Only 1, 2 and 3 have names. The reverse lookup needs an exact, case- and space-sensitive
    // match and gives 0 otherwise, "Unknown" included.
    EXPECT_EQ(FinancialEnum::getFinancialTransferMode(1), QStringLiteral("TTCopy"));
    EXPECT_EQ(FinancialEnum::getFinancialTransferMode(2), QStringLiteral("BankTransfer"));
    EXPECT_EQ(FinancialEnum::getFinancialTransferMode(3), QStringLiteral("OnlinePayment"));
    for (int64_t mode : {0, 4, -1})
        EXPECT_EQ(FinancialEnum::getFinancialTransferMode(mode), QStringLiteral("Unknown"));
    EXPECT_EQ(FinancialEnum::getFinancialTransferModeValue(QStringLiteral("OnlinePayment")), 3);
    for (const char *text : {"onlinepayment", "Unknown", "", "TTCopy "})
        EXPECT_EQ(FinancialEnum::getFinancialTransferModeValue(QString::fromLatin1(text)), 0) << text;
}

// The deposit window opens the gateway's page for a request in state 1 and ends the wait for
// states 2, 4 and 9; every other state, 3 included, is neither.
TEST(PayGateTransaction, TellsTheRequestReadyForTheGatewayFromAFinishedOne)
{
    const struct {
        int64_t status;
        bool ready, final;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false},
                 {4, false, true},  {5, false, false}, {9, false, true}, {10, false, false}};
    for (const auto &c : cases) {
        PayGateTransaction t;
        t.status = c.status;
        EXPECT_EQ(t.isReadyForGateway(), c.ready) << c.status;
        EXPECT_EQ(t.isFinal(), c.final) << c.status;
    }
}
