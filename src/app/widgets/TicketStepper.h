#pragma once
// The small up/down arrows beside a price field: a value and an increment (the instrument's
// tick); each press moves the value by one increment and reports it.
#include <QWidget>

class QToolButton;

class TicketStepper : public QWidget {
    Q_OBJECT
public:
    explicit TicketStepper(QWidget *parent = nullptr);

    double value() const { return value_; }
    void setValue(double value) { value_ = value; }
    double increment() const { return increment_; }
    void setIncrement(double increment) { increment_ = increment; }
    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }

signals:
    void stepped();

private:
    void step(int direction);

    double value_ = 0;
    double increment_ = 1;
    QToolButton *up_;
    QToolButton *down_;
};
