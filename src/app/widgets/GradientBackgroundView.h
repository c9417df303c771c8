#pragma once
// A view painted with a dark vertical gradient (lighter at the top, with a step in the
// middle) and framed by a black line.
#include <QWidget>

class GradientBackgroundView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
