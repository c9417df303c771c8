#pragma once
// The in-app banner: a small frameless window with a title, a subtitle, a text, an optional
// action button and a close button, that goes away by itself after a delay (or stays until
// closed). A click on the banner or its action button activates it: `activated` carries the
// banner's user information. Every text is shown as plain text, whole, wrapped to the banner's
// width.
#include "support/Presenter.h"

#include <QFrame>

class QLabel;
class QPushButton;

class BannerWidget : public QFrame {
    Q_OBJECT
public:
    explicit BannerWidget(const BannerSpec &spec, QWidget *parent = nullptr);

    const BannerSpec &spec() const { return spec_; }
    QPushButton *actionButton() const { return actionButton_; }
    QPushButton *closeButton() const { return closeButton_; }

    void activate();
    // Discreet, the banner shows its title and text for a locked terminal (BannerSpec) and its
    // subtitle holds nothing; else everything it was given.
    void setDiscreet(bool discreet);
    // Takes the height its texts need at its width.
    void fitHeight();

signals:
    void activated(const QVariantMap &userInfo);
    void dismissed();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *addLabel(const QString &text, bool bold);

    BannerSpec spec_;
    QLabel *titleLabel_ = nullptr;
    QLabel *subtitleLabel_ = nullptr;
    QLabel *textLabel_ = nullptr;
    QPushButton *actionButton_ = nullptr;
    QPushButton *closeButton_ = nullptr;
};
