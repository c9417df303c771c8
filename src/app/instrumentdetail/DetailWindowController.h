#pragma once
// A two-column detail table (labels and values) whose rows one of eleven loaders fills from the
// session's instrument, order, account and funds records, chosen by detailViewType:
//   0 contract summary, 3..9 the instrument detail window's tables, 1 and 2 the delivery
//   receipt of an open or an executed position, 10 a deposit or withdrawal answer.
// It either fills a table of a host window (setDetailTableView) or, for receipts, shows a
// window of its own with a title, the table, a print and a close button.
#include "widgets/DetailTable.h"

#include <QDialog>
#include <QPointer>
#include <QTableView>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <cstdint>
#include <memory>

class ItemDetails;
class Order;
class QDialog;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;
class TablePrintJob;

class DetailWindowController : public QObject {
    Q_OBJECT
public:
    enum Type : int32_t {
        ContractSummary = 0,
        OpenPositionReceipt = 1,
        ExecutedPositionReceipt = 2,
        SymbolSpecification = 3,
        ContractSpecification = 4,
        MarginRequirements = 5,
        DailyPriceLimits = 6,
        MarketSessions = 7,
        StorageRates = 8,
        RelatedDates = 9,
        DepositWithdrawalInfo = 10,
    };

    // How often a trading-sessions table asks again for a schedule that has not come, per
    // market, while its window is open; and how long it waits before each request.
    static constexpr int kScheduleRequestLimit = 5;
    static constexpr int kScheduleRequestDelayMs = 2000;

    explicit DetailWindowController(QObject *parent = nullptr);
    ~DetailWindowController() override;

    int32_t detailViewType() const { return detailViewType_; }
    void setDetailViewType(int32_t type) { detailViewType_ = type; }

    // The load: the value is an instrument code (0, 3..9), a row index as text (1, 2) or a
    // list of "label<0x03>value" texts (10). The key is not read.
    void setValue(const QVariant &value, const QString &key);

    // The table this controller fills: a host window's, or the controller's own window's.
    void setDetailTableView(QTableView *table);

    // The controller's own window (receipts), made on first request.
    QDialog *window();
    bool isWindowLoaded() const { return window_ != nullptr; }
    // Prepares the own window, when it is loaded: theme, title, print button and, for
    // receipts, the bank-details observer.
    void showWindow();
    void applyTheme();
    void closeModal();
    // Prints the receipt: the print dialog as a sheet on the window; returns the job.
    TablePrintJob *print();

    // ---- Loaders -----------------------------------------------------------------------------
    void LoadsymbolcontractDetail(const QString &code);
    void loadSymbolSpecificationDetails(const QString &code);
    void loadContractDetails(const QString &code);
    void loadMarginRequirementDetails(const QString &code);
    void loadDailyPriceLimitsDetails(const QString &code);
    void loadMarketSessionDetails(const QString &code);
    void loadStorageDetails(const QString &code);
    void loadRelatedDatesDetails(const QString &code);
    void loadDeliveryReceiptDetails();
    void loadDepositWithdrawalInfo(const QStringList &lines);
    // Asks for the schedule of the instrument's market now.
    void requestMarketSessionSchedule(const QString &code);
    // Asks for the bank account of the receipt's account.
    void requestBankDetails();

    // The trading-sessions table asks for missing schedules only while its host allows it;
    // turning it off cancels a request waiting to go out, turning it on starts the count anew.
    void setScheduleRequestsEnabled(bool enabled);
    bool scheduleRequestsEnabled() const { return scheduleRequestsEnabled_; }
    bool isScheduleRequestPending() const { return scheduleTimer_.isActive(); }
    int scheduleRequestsMade() const { return scheduleRequestsMade_; }
    void setScheduleRequestDelay(int ms) { scheduleTimer_.setInterval(ms); }

    const QStringList &DetailList() const { return table_.labels(); }
    const QStringList &DetailValueArray() const { return table_.values(); }
    uint64_t OrderIndex() const { return orderIndex_; }
    // The position the receipt shows, found by the row index when it was opened.
    QString receiptPositionId() const { return receiptPositionId_; }

    // The spelled-out form of an amount as the receipt shows it: the short decimal text, a
    // blank and the whole part in words in parentheses ("250 (two hundred fifty)").
    static QString amountWithWords(double amount);
    // "%f" read back as a decimal and written in its shortest plain form.
    static QString shortDecimal(double value);

private:
    void replaceRows(QStringList labels, QStringList values);
    void loadMarketSessions(const QString &code);
    std::shared_ptr<Order> receiptOrder() const;
    void registerBankDetailsObserver();
    void unregisterBankDetailsObserver();
    void buildWindow();

    int32_t detailViewType_ = 0;
    uint64_t orderIndex_ = 0;
    QString receiptPositionId_;
    int32_t receiptAccountId_ = 0;
    uint64_t bankDetailsSerial_ = 0; // of the receipt's own bank-account query; 0 before it
    DetailTable table_;
    QPointer<QDialog> window_;
    // Widgets of the own window (null until it is made).
    QLabel *titleTextField = nullptr;
    QPushButton *printButton = nullptr;
    QPushButton *closeButton = nullptr;
    QMetaObject::Connection bankObserver_;

    bool scheduleRequestsEnabled_ = false;
    QTimer scheduleTimer_;
    QString scheduleCode_;        // the instrument whose market's schedule is awaited
    uint64_t scheduleMarket_ = 0; // and that market
    bool scheduleMarketSet_ = false;
    int scheduleRequestsMade_ = 0;
};
