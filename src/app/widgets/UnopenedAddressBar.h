#pragma once
// What a window shows when the browser could not open a web page it meant to show: a line that
// says so and a button that copies the address, so the trader can open it by hand. Hidden
// until an address fails; the address itself is not shown (a payment's carries its key).
#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;

class UnopenedAddressBar : public QWidget {
    Q_OBJECT
public:
    explicit UnopenedAddressBar(QWidget *parent = nullptr);

    // Shows the bar for the address the browser did not open.
    void showFor(const QUrl &address);
    QUrl address() const { return address_; }

private:
    void copyAddress();

    QUrl address_;
    QLabel *messageLabel_ = nullptr;
    QPushButton *copyButton_ = nullptr;
};
