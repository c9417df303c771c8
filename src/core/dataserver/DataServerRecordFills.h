#pragma once
// The fills of the delimited data-server answers that are not order lists: each turns one record
// into one record object and files it in a session collection. Fields are read by position; a
// record that stops early leaves the later fields at their starting values, and fields beyond
// the last one read are ignored. Nothing here fails on what the server sends.
#include "dataserver/CancelledOrderHD.h"
#include "model/ChartDataStore.h"
#include "model/AccountDetails.h"
#include "model/AccountStatementInfo.h"
#include "model/DataServerResultStore.h"
#include "model/InstrumentIndex.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "model/OrderStore.h"
#include "model/TradeCurrency.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// What the fills hand on: the notifications of the windows that wait, and the resource files.
class RecordFillEvents {
public:
    virtual ~RecordFillEvents() = default;
    virtual void bankDetailsReceived() = 0;
    virtual void chartDataReceived(uint64_t requestId) = 0;
    // The downloaded file's name as the server gives it and its packed content.
    virtual void saveFile(const QString &name, const QString &compressedData) = 0;
};

class DataServerRecordFills {
public:
    struct Collections {
        DataServerResultStore &results;
        OrderStore &ExecutedOrderSearchCollection;
        AccountStatementInfo &accountStatementInfo;
        ChartDataStore &charts;
        const QMap<QString, AccountDetailsPtr> &AccountDetailCollection;
        const QMap<QString, TradeCurrencyPtr> &tradeCurrencyCollection;
    };

    DataServerRecordFills(Collections collections, const InstrumentIndex &instruments, RecordFillEvents &events);

    // The record carries the account and serial number of the query it answers (0 when unknown).
    void fillBankDetails(QStringView record, int32_t requestedAccountId = 0, uint64_t requestSerial = 0);
    void fillExecutedPositionSearchData(QStringView record);
    // Sets the instrument's market, exchange, descriptions, icon, price unit and extra text,
    // all of them, also those the record leaves out.
    void fillAdvancedInstrumentInfo(QStringView record);
    void fillMarketSessionSchedules(QStringView record);
    void fillApprovalRequest(QStringView record);
    // Mode 1 reads the search form, 0 the download form, any other mode the common fields only.
    void fillResourceSearchInfo(QStringView record, int64_t fileResourceDataMode);
    void fillUserMapWithMyAccountDetails(QStringView record);
    // The statement's cancelled orders: only the user's own accounts', and of a real instrument.
    void fillHistoryCancelledOrderCollection(const CancelledOrderHD &row);
    void fillResourceDownload(QStringView record, const QString &compressedData);
    // A gateway already known stays as it is.
    void fillPayGateSettingsDetails(QStringView record);
    // The whole chart answer (tag 17), filed under its chart key when none is filed yet; the
    // chart that asked with requestId is told either way. Without a key nothing happens.
    void fillChartData(const QString &text, uint64_t requestId);
    // The same answer read already (on the data-server channel's thread).
    void fillChartData(const ChartAnswer &answer, uint64_t requestId);

    // The chart key of a chart answer: the second "~" piece of the header between the first
    // character and the first ">"; none without a ">" after the first character or a second piece.
    static std::optional<QString> chartKey(QStringView text);

private:
    Collections c_;
    const InstrumentIndex &instruments_;
    RecordFillEvents &events_;
};
