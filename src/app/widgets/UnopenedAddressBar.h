#pragma once
// What a window shows when the browser could not open a web page it meant to show: a line that
// says so, the address below it and a button that copies the address, so the trader can open it
// by hand. Hidden until an address fails. The address is shown only here, to the trader whose
// page it is; it is never logged (a payment's carries its key).
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class UnopenedAddressBar : public QWidget {
    Q_OBJECT
public:
    explicit UnopenedAddressBar(QWidget *parent = nullptr);

    // Shows the bar for the address the browser did not open.
    void showFor(const QUrl &address);
    // Opens a web address in the browser and hides the bar; when it did not open, offers it
    // here, but only a web address: anything else stays refused. Whether it opened.
    bool openOrOffer(const QUrl &address);
    QUrl address() const { return address_; }

private:
    void copyAddress();

    QUrl address_;
    QLabel *messageLabel_ = nullptr;
    QLineEdit *addressField_ = nullptr;
    QPushButton *copyButton_ = nullptr;
};
