// The statement window fits its history tables' columns to their texts when a statement is shown.
#include "StatementControls.h"
#include "model/AccountStatementInfo.h"
#include "model/StatementAmount.h"
#include "statement/AccountStatementWindowController.h"

#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<AccountStatementInfo> settledRows(const QStringList &ids)
{
    // One EURUSD instrument under key "301", and one settled position per id that differs from the
    // others only in its id and its P/L.
    auto s = std::make_shared<AccountStatementInfo>();
    auto euro = std::make_shared<InstrumentHistoryInfo>();
    euro->InstrumentId = 301;
    euro->Code = "EURUSD";
    euro->DecimalPlaces = 4;
    s->InstrumentInfo.insert("301", euro);
    for (const QString &id : ids) {
        auto p = std::make_shared<SettledPositionHistoryInfo>();
        p->SettlementId = id;
        p->ItemCode = "EURUSD";
        p->InstrumentId = 301;
        p->SettledQty = "1";
        p->OrderPrice = "1.2345";
        p->TransactionDateTime = "03/15/2024 14:05:09";
        // The row with the longest id has the largest figure too.
        p->amounts.SettledPL = StatementAmount::read(id.size() > 5 ? u"-1234567.5" : u"5");
        s->SettledPositionInfo.append(p);
    }
    return s;
}

// The account and the period sent with the statement; the test reads only the tables.
const AccountStatementStore::Request kRequest{5001, QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                              QDateTime(QDate(2024, 3, 15), QTime(12, 0))};

} // namespace

TEST(StatementColumns, EveryColumnFitsItsWidestTextAsQtsOwnFitWould)
{
    AccountStatementWindowController w;
    w.showStatement(settledRows({"1", "2", "900000000000000000007", "4"}), kRequest);
    QTableView *table = tt::test::StatementControls(&w).settledPositionTable;
    // The widths are read straight after showStatement, so they are the ones the window set
    // itself.
    QList<int> fitted;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        fitted << table->columnWidth(c);

    // Qt's own fit on the same table and data; each column the window set must match it and be at
    // least as wide as every cell's size hint, and a failure names the column by its header.
    table->resizeColumnsToContents();
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        SCOPED_TRACE(table->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        EXPECT_EQ(fitted.at(c), table->columnWidth(c));
        for (int r = 0; r < table->model()->rowCount(); ++r)
            EXPECT_GE(fitted.at(c), table->sizeHintForIndex(table->model()->index(r, c)).width()) << "row " << r;
    }
}
