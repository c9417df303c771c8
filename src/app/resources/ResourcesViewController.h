#pragma once
// The popover of the main window's resources command: the broker's resource links, one click
// opening a link in the browser. Made once and kept; the first showing asks for the files that
// belong to the links (those the resource search has found by then).
#include <QFrame>

class QTableView;
class ResourceLinkTableModel;
class UnopenedAddressBar;

class ResourcesViewController : public QFrame {
    Q_OBJECT
public:
    explicit ResourcesViewController(QWidget *parent = nullptr);

    // Shows the popover below the given point (global coordinates).
    void popUpAt(const QPoint &globalPosition);

    // The address a link opens: its URL when it starts with a scheme and "://", "http://" before
    // a bare host ("name", "name:port", either with a path), and empty (nothing opens) otherwise.
    static QString addressOf(const QString &url);

    ResourceLinkTableModel *model() const { return model_; }

    // The click on a row: opens the row's link. A refused address is only logged; a web address
    // no browser opened is also offered below the links, to be copied and opened by hand.
    void openResourceURL(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableView *resourcesTableView = nullptr;
    UnopenedAddressBar *unopenedAddressBar = nullptr;
    void viewDidLoad();
    void viewWillAppear();

    ResourceLinkTableModel *model_ = nullptr;
    bool loaded_ = false;
};
