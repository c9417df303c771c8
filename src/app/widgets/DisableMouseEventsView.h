#pragma once
// An overlay through which no mouse event reaches it or its children: clicks, drags and
// moves go to the widgets behind it.
#include <QWidget>

class DisableMouseEventsView : public QWidget {
    Q_OBJECT
public:
    explicit DisableMouseEventsView(QWidget *parent = nullptr) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};
