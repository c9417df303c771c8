#pragma once
// The two tables of the ticket's market-depth drawer: the bid levels and the offer levels of
// one instrument, at most five each, in the order the price stream gave them. They read the
// session's depth collections; the ticket reloads them on a beat of the price clock that names
// their instrument's depth as changed. A row is a rank (best, second best...): a reload
// redraws the ranks whose price or quantity moved and inserts or removes the ranks that came or
// went, so an unchanged level is never drawn again.
#include "widgets/RowTableModel.h"

#include <QString>
#include <QStringList>
#include <vector>

class MarketDepthTableController : public RowTableModel {
    Q_OBJECT
public:
    static constexpr int kMaxLevels = 5;
    static constexpr char BID_PRICE_MD[] = "0213";
    static constexpr char BID_QUANTITY_MD[] = "0212";
    static constexpr char OFFER_PRICE_MD[] = "0214";
    static constexpr char OFFER_QUANTITY_MD[] = "0215";

    // Retitles the columns, takes the code when it is not null (a null code keeps the earlier
    // one) and reloads. The key is not used.
    void setValue(const QString &itemCode, const QString &key);
    void setHeaderTitles();
    QString itemCode() const { return itemCode_; }
    // Column identifiers, price first.
    QStringList columnIdentifiers() const { return {priceColumn_, quantityColumn_}; }
    // The levels are drawn again in the colour of the prices' liveness.
    void restyle();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    MarketDepthTableController(bool buySide, const char *priceColumn, const char *quantityColumn,
                               QObject *parent);

private:
    // One level as shown, copied from the stream's text.
    struct Row {
        QString rank;
        QString price;
        QString quantity;
    };
    QStringList levels() const;

    bool buySide_;
    QString priceColumn_, quantityColumn_;
    QStringList titles_;
    QString itemCode_;
    std::vector<Row> rows_; // the levels as of the last reload
    QStringList shownLevels_;
    int shownDecimals_ = -1;
};

class BuyMarketDepthTableController : public MarketDepthTableController {
    Q_OBJECT
public:
    explicit BuyMarketDepthTableController(QObject *parent = nullptr)
        : MarketDepthTableController(true, BID_PRICE_MD, BID_QUANTITY_MD, parent)
    {
    }
};

class SellMarketDepthTableController : public MarketDepthTableController {
    Q_OBJECT
public:
    explicit SellMarketDepthTableController(QObject *parent = nullptr)
        : MarketDepthTableController(false, OFFER_PRICE_MD, OFFER_QUANTITY_MD, parent)
    {
    }
};
