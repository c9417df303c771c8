/*
 * Builds the news panel and drives its feed requests. LoadNews aborts any earlier request, counts
 * a new load and asks the host. readSome gathers the body into feed_ under a byte cap. answered
 * hands a whole 2xx answer to read, which parses it on the thread pool and posts the items back to
 * the main thread. There they replace the model's rows only if no later load has started.
 */
#include "news/NewsTableController.h"

#include "AppTexts.h"
#include "news/NewsFeed.h"
#include "news/NewsTableModel.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"
#include "support/MainThread.h"
#include "support/PropertyListKeys.h"
#include "widgets/OwnDirectionDelegate.h"
#include "widgets/UnopenedAddressBar.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <iterator>

#include <utility>

namespace {

// The reply's own buffer: what is read from the socket waits here until readSome() takes it.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// An empty string means there is no override, so newsHost falls back to the login setting.
QString &hostOverride()
{
    static QString host;
    return host;
}

} // namespace

const QStringList &NewsTableController::categories()
{
    // This order is both the pop-up's order and the index into showCategoryTexts' table of text
    // ids, so the two lists must change together.
    static const QStringList titles = {
        QStringLiteral("BreakingNews"), QStringLiteral("Business"),  QStringLiteral("Commodities"),
        QStringLiteral("Education"),    QStringLiteral("Entertainment"), QStringLiteral("Financial"),
        QStringLiteral("Forex"),        QStringLiteral("Health"),    QStringLiteral("Political"),
        QStringLiteral("Science"),      QStringLiteral("Sports"),    QStringLiteral("Stocks"),
        QStringLiteral("Technology"),   QStringLiteral("TopNews"),   QStringLiteral("Weather"),
        QStringLiteral("WorldNews")};
    return titles;
}

NewsTableController::NewsTableController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NewsTableController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 0);
    categoryTextField = new QLabel;
    categoryTextField->setObjectName(QStringLiteral("categoryTextField"));
    NewsCategoryPopButton = new QComboBox;
    NewsCategoryPopButton->setObjectName(QStringLiteral("NewsCategoryPopButton"));
    NewsCategoryPopButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->addWidget(categoryTextField);
    bar->addWidget(NewsCategoryPopButton);
    bar->addStretch(1);
    layout->addLayout(bar);

    newsTableView = new QTableView;
    newsTableView->setObjectName(QStringLiteral("newsTableView"));
    model_ = new NewsTableModel(this);
    newsTableView->setModel(model_);
    newsTableView->verticalHeader()->hide();
    newsTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    newsTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    newsTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    newsTableView->setWordWrap(false);
    newsTableView->setItemDelegate(new OwnDirectionDelegate(newsTableView));
    newsTableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    newsTableView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(newsTableView);
    unopenedAddressBar_ = new UnopenedAddressBar;
    layout->addWidget(unopenedAddressBar_);
    connect(newsTableView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { doubleAction(index.row()); });

    // The pop-up has no items yet, so this call's showCategoryTexts names none; the call below
    // names them.
    updateLanguageStrings();
    // Each category shows in the selected language and keeps its title, which the feed is asked by.
    for (const QString &title : categories())
        NewsCategoryPopButton->addItem(title, title);
    showCategoryTexts();
    connect(NewsCategoryPopButton, &QComboBox::activated, this, &NewsTableController::PopUpItemSelected);
    // The first load is the pop-up's first item, since adding the first item makes it current.
    LoadNews(NewsCategoryPopButton->currentData().toString());
}

QString NewsTableController::newsHost()
{
    if (!hostOverride().isEmpty())
        return hostOverride();
    return LoginInputdata::getLoginValueForMode(QLatin1String(PropertyListKeys::kGeneral),
                                                QLatin1String(PropertyListKeys::kNewsHost))
        .toString();
}

void NewsTableController::setNewsHost(const QString &host)
{
    hostOverride() = host;
}

QUrl NewsTableController::feedAddress(const QString &host, const QString &category)
{
    // With an empty host the address has no host part, and LoadNews sends nothing for it.
    return QUrl(QStringLiteral("http://%1//news/Service1.asmx/Rss2_V2?category=%2&newsID=&maxCount=").arg(host, category));
}

void NewsTableController::updateLanguageStrings()
{
    categoryTextField->setText(appText(QString::fromLatin1(LanguageIds::k0156)));
    showCategoryTexts();
    emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount() - 1);
}

void NewsTableController::showCategoryTexts()
{
    static const char *const texts[] = {
        LanguageIds::k30582, LanguageIds::k30583, LanguageIds::k30584, LanguageIds::k30585,
        LanguageIds::k30586, LanguageIds::k30587, LanguageIds::k30588, LanguageIds::k30589,
        LanguageIds::k30590, LanguageIds::k30591, LanguageIds::k30592, LanguageIds::k30593,
        LanguageIds::k30594, LanguageIds::k30595, LanguageIds::k30596, LanguageIds::k30597};
    for (int i = 0; i < NewsCategoryPopButton->count(); ++i) {
        // Each item is matched by the title in its data, not by its position, so its text follows
        // it whatever order the pop-up holds.
        const int n = int(categories().indexOf(NewsCategoryPopButton->itemData(i).toString()));
        if (n >= 0 && n < int(std::size(texts)))
            NewsCategoryPopButton->setItemText(i, appText(QString::fromLatin1(texts[n])));
    }
}

void NewsTableController::PopUpItemSelected(int index)
{
    LoadNews(NewsCategoryPopButton->itemData(index).toString());
}

void NewsTableController::LoadNews(const QString &category)
{
    if (!manager)
        manager = new QNetworkAccessManager(this);
    // A request of an earlier choice would only hold a connection to the host.
    if (current_)
        current_->abort();
    // Counted before any early return, so a parse already running for an earlier choice goes stale
    // even when this load sends nothing.
    ++loads_;
    // Drops the bytes of the abandoned answer so that they never join the new one.
    feed_.clear();
    const QUrl address = feedAddress(newsHost(), category);
    if (!address.isValid() || address.host().isEmpty()) {
        qWarning() << "news feed not asked for: no usable news host";
        return;
    }
    QNetworkReply *reply = manager->get(QNetworkRequest(address));
    current_ = reply;
    // With this cap the reply stops taking bytes from the socket once 64 KB wait unread, so the
    // body never piles up beyond what readSome takes.
    reply->setReadBufferSize(kReadBufferBytes);
    // The table keeps what it shows when the whole answer has not come by the deadline.
    QTimer::singleShot(kFeedDeadlineMs, reply, [reply] {
        qWarning() << "news feed given up: no whole answer within" << kFeedDeadlineMs << "ms";
        reply->abort();
    });
    // Refuses the answer by its announced length before any body arrives; a missing or smaller
    // header leaves the limit to readSome.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxFeedBytes) {
            qWarning() << "news feed refused: it announces" << length.toLongLong() << "bytes";
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readSome(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { answered(reply); });
}

void NewsTableController::readSome(QNetworkReply *reply)
{
    // Bytes of an abandoned request are never read into the current buffer.
    if (reply != current_)
        return;
    // Reads at most one byte past the limit, which is enough to tell that a body is too large. For
    // example, with exactly 4 MB already held it reads 1 byte, and feed_ then exceeds
    // kMaxFeedBytes.
    feed_ += reply->read(kMaxFeedBytes + 1 - feed_.size());
    if (feed_.size() > kMaxFeedBytes) {
        qWarning() << "news feed refused: larger than" << kMaxFeedBytes << "bytes";
        feed_.clear();
        reply->abort();
    }
}

void NewsTableController::answered(QNetworkReply *reply)
{
    // Every reply, current or abandoned, is freed here; the QPointer current_ clears itself when
    // the reply is deleted.
    reply->deleteLater();
    if (reply != current_)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && (status < 200 || status > 299))
        qWarning() << "news feed answered with status" << status;
    else if (reply->error() == QNetworkReply::NoError)
        readSome(reply);
    else
        qWarning() << reply->errorString();
    // A non-2xx status or any error leaves the table as it was.
    const bool whole = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
    current_ = nullptr;
    QByteArray feed = std::exchange(feed_, {});
    if (whole)
        read(std::move(feed));
}

void NewsTableController::read(QByteArray feed)
{
    // The reading never touches the panel, which may be gone by the time it ends.
    const QPointer<NewsTableController> panel(this);
    // The load this answer belongs to; a later LoadNews raises loads_, and these items are then
    // dropped.
    const quint64 load = loads_;
    QThreadPool::globalInstance()->start([panel, load, feed = std::move(feed)] {
        QList<NewsItem> items = NewsFeed::parse(feed);
        // Back on the main thread, where the QPointer and loads_ can be checked and the model
        // changed without a race.
        MainThread::post([panel, load, items = std::move(items)] {
            if (panel && panel->loads_ == load)
                panel->model_->reload(items);
        });
    });
}

void NewsTableController::doubleAction(int row)
{
    const NewsItem *item = model_->itemAt(row);
    if (!item)
        return;
    // Trimmed because feed text keeps the white space around a link; strict mode parses the link
    // without repairing its errors.
    const QUrl address(item->value(QStringLiteral("link")).trimmed(), QUrl::StrictMode);
    if (!unopenedAddressBar_->openOrOffer(address))
        qWarning() << "Failed to open url:" << address.toDisplayString();
}
