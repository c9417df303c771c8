#pragma once
// A push button whose title is a price text with highlighted digits (CustomLabelStyle), drawn
// centred under a small caption ("Buy", "Sell").
#include "widgets/CustomLabelStyle.h"

#include <QPushButton>

class PriceButton : public QPushButton {
    Q_OBJECT
public:
    explicit PriceButton(QWidget *parent = nullptr);

    void setAttributedTitle(const PriceAttributedText &title);
    const PriceAttributedText &attributedTitle() const { return title_; }
    // The title's characters as shown, point included.
    QString titleText() const { return title_.plainText(); }
    void setCaption(const QString &caption);
    QString caption() const { return caption_; }
    void setFillColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PriceAttributedText title_;
    QString caption_;
    QColor fill_;
};
