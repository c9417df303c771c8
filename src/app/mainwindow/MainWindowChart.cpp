/*
 * Gives the pie chart placeholder a centred, framed look, at least 160 pixels wide.
 */
#include "mainwindow/MainWindowChart.h"

PieChartPlaceholder::PieChartPlaceholder(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumWidth(160);
}
