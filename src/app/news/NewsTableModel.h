#pragma once
// The headlines of the news panel: the subject ("title") and the time ("pubDate", as the feed
// writes it) of each item of the last feed read.
#include "news/NewsFeed.h"
#include "widgets/RowTableModel.h"

#include <vector>

class NewsTableModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr char SUBJECT_NEWS[] = "0452";
    static constexpr char TIME_NEWS[] = "0153";

    explicit NewsTableModel(QObject *parent = nullptr);

    // The items of a new feed take the rows' places one by one; rows past its end leave.
    void reload(const QList<NewsItem> &items);
    const NewsItem *itemAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        int position = 0;
        NewsItem item;
    };
    std::vector<Row> rows_;
};
