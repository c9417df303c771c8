#pragma once
// The floating instrument detail window: seven detail tables of one instrument (name and exchange,
// contract, margin requirements, daily price limits, trading sessions, storage rates, first
// notice and last trading days), its description and a live tick chart of its bid and ask.
// Made once and re-opened for each instrument; it floats above the main window without
// blocking it. While it is open, the trading-sessions table asks the data server for a market
// schedule the session does not hold yet; closing the window stops those requests.
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

class DetailWindowController;
class ItemDetails;
class QGridLayout;
class QLabel;
class QTableView;
class ChartController;

class AdvancedDetailWindowController : public QWidget {
    Q_OBJECT
public:
    explicit AdvancedDetailWindowController(QWidget *parent = nullptr);
    ~AdvancedDetailWindowController() override;

    // Opens the window for the instrument, or re-opens it for another one.
    void runModalWindowForItem(const std::shared_ptr<ItemDetails> &item);
    void updateLanguageStrings();
    void applyTheme();
    void loadDetails();
    // Reloads the trading-sessions table; the handler of the schedule answers.
    void loadMarketSessionSchedule();
    void registerNotification();
    void unregisterNotification();

protected:
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class AdvancedDetailWindowTestAccess;

    std::shared_ptr<ItemDetails> itemDetail;
    DetailWindowController *symbolSpecificationsDetail = nullptr;
    DetailWindowController *contractSpecificationsDetail = nullptr;
    DetailWindowController *marginRequirementDetail = nullptr;
    DetailWindowController *dailyPriceLimitDetail = nullptr;
    DetailWindowController *marketSessionDetail = nullptr;
    DetailWindowController *storageDetail = nullptr;
    DetailWindowController *relatedDatesDetail = nullptr;
    ChartController *chartController = nullptr;
    QLabel *descriptionLabel = nullptr;
    QList<QTableView *> tables_; // the detail controllers' tables, themed with the window

    QMetaObject::Connection scheduleEvents_;
    // The seven detail controllers in the order they are loaded and themed.
    QList<DetailWindowController *> detailControllers() const;
    DetailWindowController *addTable(const char *boxKey, int type, QGridLayout *grid, int row, int column,
                                     int rowSpan);
    void fitTable(QTableView *table);
};
