#pragma once
// The news panel of the main window: a pop-up of news categories and the headlines of the
// chosen one, read as an RSS feed from the news host over HTTP; a double click opens a
// headline's page in the browser. It uses nothing of the session. Only the answer for the
// category chosen now is shown: choosing another category abandons the request before it.
//
// A news host is outside input like any server: a request has a deadline for its whole answer
// however slowly the bytes come, and an answer is read into a buffer of at most kMaxFeedBytes,
// refused at once when its headers announce more.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class NewsTableModel;
class QComboBox;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QTableView;
class UnopenedAddressBar;

class NewsTableController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFeedDeadlineMs = 15000;
    static constexpr qint64 kMaxFeedBytes = 4 * 1024 * 1024;

    // The categories, in the pop-up's order; each title travels as it stands.
    static const QStringList &categories();

    explicit NewsTableController(QWidget *parent = nullptr);

    // The news host ("name" or "name:port"): the one given with setNewsHost, else the build's
    // setting ("NewsHost" of the login property list's "General").
    static QString newsHost();
    static void setNewsHost(const QString &host);
    // The address of a category's feed on the host.
    static QUrl feedAddress(const QString &host, const QString &category);

    void updateLanguageStrings();
    // Asks for the category's feed; its answer is shown if the category is still the chosen one.
    void LoadNews(const QString &category);
    // The pop-up's choice.
    void PopUpItemSelected(int index);
    // A double click on a row: opens the item's "link" when it is a web address.
    void doubleAction(int row);

    NewsTableModel *model() const { return model_; }
    // The headlines' table, which the main window dresses in the theme with its other tables.
    QTableView *themedTable() const { return newsTableView; }

private:
    QTableView *newsTableView = nullptr;
    QComboBox *NewsCategoryPopButton = nullptr;
    QLabel *categoryTextField = nullptr;

    // The categories in the selected language, each item keeping its title as its data.
    void showCategoryTexts();
    void answered(QNetworkReply *reply);
    void readSome(QNetworkReply *reply);
    // Reads a whole answer into its items off the main thread, so that a feed of megabytes never
    // stops the window; the items show if no category was chosen since.
    void read(QByteArray feed);

    NewsTableModel *model_ = nullptr;
    QNetworkAccessManager *manager = nullptr;
    UnopenedAddressBar *unopenedAddressBar_ = nullptr;
    QPointer<QNetworkReply> current_; // the chosen category's request while it runs
    QByteArray feed_;                 // what it has answered so far
    quint64 loads_ = 0;               // the choices so far: an answer read shows if its own is the last
};
