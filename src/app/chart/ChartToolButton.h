#pragma once
// A button of a chart's tool bar. One that pops up a menu keeps room for the menu's arrow beside
// its text, where the style would draw the arrow over the text's last letter; one that stays
// pressed (the crosshair) wears the selection's colours while it is on, where the style's own
// pressed shade of a dark button is too near the button's colour to read.
#include <QToolButton>

class QStyleOptionToolButton;

class ChartToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The width kept clear for the menu's arrow: none without a menu or with a menu of its own part.
    int arrowRoom(const QStyleOptionToolButton &option) const;
};
