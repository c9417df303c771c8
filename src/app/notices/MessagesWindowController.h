#pragma once
// The messages window: the broker's notices, the unread ones in bold. A double click on a notice
// marks it read and opens it in the notice window: at once, acknowledged to the server, when its
// texts are held; else once the server has sent them in answer to the room's history request.
// The main window makes it at the first use of its messages command and keeps it.
#include <QDialog>
#include <QString>

class NoticeMessageWindowController;
class NoticeTableModel;
class QLabel;
class QTableView;

class MessagesWindowController : public QDialog {
    Q_OBJECT
public:
    explicit MessagesWindowController(QWidget *parent = nullptr);

    // Title, theme, no row selected, the notices read again. Does not raise the window.
    void showWindow();
    void updateLanguageStrings();
    void applyTheme();
    // The double click on a cell of the table.
    void doubleAction(const QModelIndex &index);
    // The notice of the room id in the notice window, above this one.
    void OpenNoticeMessageWindow(const QString &roomId);
    void showWhetherEmpty();

private:
    QTableView *messagesTableView = nullptr;
    // "There are no messages." in place of the table while it has no row.
    QLabel *noMessagesLabel = nullptr;
    NoticeTableModel *model = nullptr;
    // Made at the first opening of a notice and kept.
    NoticeMessageWindowController *noticeMessageWindowController = nullptr;
};
