#pragma once
// A label whose text sits in the vertical middle of its bounds, with its background colour
// (when it has one) filling the whole label.
#include <QWidget>

class MiddleAlignedTextFieldCell : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    void setText(const QString &text);
    QString text() const { return text_; }
    void setBackgroundColor(const QColor &colour);
    QColor backgroundColor() const { return background_; }

    // Where the text is drawn within `bounds`.
    QRectF titleRectForBounds(const QRectF &bounds) const;
    // The vertical origin of a text `textHeight` high centred in `bounds`.
    static double middleAlignedY(const QRectF &bounds, double textHeight);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    QColor background_;
};
