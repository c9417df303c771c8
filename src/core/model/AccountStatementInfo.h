#pragma once
// One account statement as the data server returns it for an account and a period, and the
// figures the statement window shows, computed from its tables on every call.
#include "model/AccountHistoryInfo.h"
#include "model/ClientAddressInfo.h"
#include "model/FinancialTransactionHistoryInfo.h"
#include "model/InstrumentHistoryInfo.h"
#include "model/MarginCallSummaryInfo.h"
#include "model/OpenPositionHistoryInfo.h"
#include "model/Order.h"
#include "model/OrganizationInfo.h"
#include "model/PendingOrderHistoryInfo.h"
#include "model/SettledPositionHistoryInfo.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <initializer_list>

// Keys of the pie-chart maps.
inline constexpr char kPieChartTitle[] = "PieChartTitle"; // the distinct instrument codes
inline constexpr char kPieChartData[] = "PieChartData";   // their P/L, paired by position

class AccountStatementInfo {
public:
    AccountStatementInfo() = default;
    AccountStatementInfo(const AccountStatementInfo &) = default;
    AccountStatementInfo(AccountStatementInfo &&) = default;
    AccountStatementInfo &operator=(const AccountStatementInfo &) = default;
    AccountStatementInfo &operator=(AccountStatementInfo &&) = default;
    ~AccountStatementInfo();

    QMap<QString, InstrumentHistoryInfoPtr> InstrumentInfo;     // by instrument id text
    QList<OpenPositionHistoryInfoPtr> OpenPositionInfo;         // ascending OpenPositionId
    QList<PendingOrderHistoryInfoPtr> PendingOrderInfo;         // ascending PendingOrderId
    QList<SettledPositionHistoryInfoPtr> SettledPositionInfo;   // ascending SettlementId
    QList<OrderPtr> cancelledOrderInfo;
    AccountHistoryInfoPtr StartInfo;                            // null until a statement arrives
    AccountHistoryInfoPtr EndInfo;
    QList<FinancialTransactionHistoryInfoPtr> FinancialTransactionInfo;
    QMap<QString, MarginCallSummaryInfoPtr> marginCallSummaryInfo; // by account id text
    QMap<QString, ClientAddressInfoPtr> clientAddressInfo;
    QMap<QString, OrganizationInfoPtr> organizationInfo;

    QList<OpenPositionHistoryInfoPtr> &getOpenPositionInfo() { return OpenPositionInfo; }
    QList<PendingOrderHistoryInfoPtr> &getPendingOrderInfo() { return PendingOrderInfo; }
    QList<SettledPositionHistoryInfoPtr> &getSettledPositionInfo() { return SettledPositionInfo; }
    QList<OrderPtr> &getCancelledOrderInfo() { return cancelledOrderInfo; }

    // Empties the four row lists (positions, orders, settlements, transactions).
    void clearRows();

    // Account summary, by sub-transaction type. The sums add every matching row; the others take
    // the net amount (credit minus debit) of the first row of their type only.
    double getDeposit() const;        // types 1, 11, 14
    double getWithDrawal() const;     // types 2, 12
    double getMiscellaneous() const;  // types 10, 13, 17, 18, 19
    double getCommission() const;     // first of type 4
    double getTDS() const;            // first of type 5
    double getRealizedStorage() const; // first of type 6
    double getSettledPL() const;      // first of type 8 plus first of type 7
    double getAdjustments() const;    // first of type 9
    double getDailyTDS() const;       // first of type 15
    double getMonthlyTDS() const;     // first of type 16
    bool isDailyTDSAvailable() const { return getDailyTDS() != 0; }
    bool isMonthlyTDSAvailable() const { return getMonthlyTDS() != 0; }
    // The first row of the sub-transaction type, in list order; null when none.
    FinancialTransactionHistoryInfoPtr getFinancialTransactionHistoryInfo(int32_t subTransactionType) const;

    // Totals under the position and order tables. Quantity and P/L texts count by the number
    // they begin with (0 when they do not begin with one).
    double getSettledQuantity() const;
    double getSettledProfitorLoss() const;
    double getSettledCommission() const;
    double getSettledStorage() const;
    double getSettledTDS() const;
    double getOpenQuantity() const;
    double getOpenProfitorLoss() const;
    double getOpenCommission() const;
    double getOpenStorage() const;
    double getPendingQuantity() const;
    double getCancelledQuantity() const;

    // P/L by instrument for the pie charts.
    double getSettledPLForItem(const QString &itemCode) const;
    double getOpenPLForItem(const QString &itemCode) const;
    // {kPieChartTitle: QStringList of distinct codes, kPieChartData: QVariantList of doubles}.
    QVariantMap getSettledPLForItems() const;
    QVariantMap getOpendPLForItems() const;

    uint64_t getMarginCallCountForAccountId(int32_t accountId) const;
    QString getClientAddressForAccountId(int32_t accountId) const;  // null when none
    QString getCompanyAddressForAccountId(int32_t accountId) const; // null when none

private:
    double sumOfNet(std::initializer_list<int32_t> subTransactionTypes) const;
    double firstNet(int32_t subTransactionType) const;
};
