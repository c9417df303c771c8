#pragma once
// A push button with a dark rounded bezel: graded grey faces with a step in the middle, a
// dark outline and a faint inner light line; darker inside the face while pressed. Its title
// and icon are drawn as usual.
#include <QPushButton>

class DarkButtonCell : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // Paints the bezel into `frame`; `highlighted` is the pressed state.
    static void drawBezel(QPainter *painter, const QRectF &frame, bool highlighted);

protected:
    void paintEvent(QPaintEvent *event) override;
};
