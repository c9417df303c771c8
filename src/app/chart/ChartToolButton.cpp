#include "chart/ChartToolButton.h"

#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>

int ChartToolButton::arrowRoom(const QStyleOptionToolButton &option) const
{
    if (!(option.features & QStyleOptionToolButton::HasMenu) || (option.features & QStyleOptionToolButton::MenuButtonPopup))
        return 0;
    // The style draws the arrow in the last (indicator - 4) pixels of the button, at its foot.
    return style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this) - 4;
}

QSize ChartToolButton::sizeHint() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return QToolButton::sizeHint() + QSize(arrowRoom(option), 0);
}

void ChartToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (option.state & QStyle::State_On) {
        option.palette.setColor(QPalette::Button, option.palette.color(QPalette::Highlight));
        option.palette.setColor(QPalette::ButtonText, option.palette.color(QPalette::HighlightedText));
    }
    const int room = arrowRoom(option);
    if (room == 0) {
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        return;
    }
    // The button and its arrow without the text, then the text in the room left beside the arrow
    // (on the arrow's other side when the layout runs from the right).
    QStyleOptionToolButton label = option;
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &label, this);
    label.rect = QStyle::visualRect(layoutDirection(), rect(), rect().adjusted(frame, frame, -frame - room, -frame));
    painter.drawControl(QStyle::CE_ToolButtonLabel, label);
}
