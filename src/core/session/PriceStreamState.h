#pragma once
// Whether the prices the session shows are live: the price stream is connected to its publisher.
// False from the login until the stream's connection is made, and from a drop or a stop until it
// is made again; windows that show prices follow liveChanged().
#include <QObject>

class PriceStreamState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isLive() const { return live_; }
    void setLive(bool live)
    {
        if (live == live_)
            return;
        live_ = live;
        emit liveChanged(live);
    }

signals:
    void liveChanged(bool live);

private:
    bool live_ = false;
};
