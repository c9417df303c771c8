/*
 * Stacks two fixed-size, auto-repeating arrow buttons in a column with no margins or spacing. A
 * click on either one calls step, which moves value_ by one increment up or down and then emits
 * stepped.
 */
#include "widgets/TicketStepper.h"

#include <QToolButton>
#include <QVBoxLayout>

TicketStepper::TicketStepper(QWidget *parent) : QWidget(parent), up_(new QToolButton), down_(new QToolButton)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {up_, down_}) {
        b->setFixedSize(18, 12);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus); // the field beside it takes the arrow keys
        column->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void TicketStepper::step(int direction)
{
    // The value never drops below zero. For example, 0.5 stepped down by an increment of 1 gives
    // 0. stepped is emitted even when the clamp leaves the value unchanged.
    value_ = std::max(0.0, value_ + direction * increment_);
    emit stepped();
}
