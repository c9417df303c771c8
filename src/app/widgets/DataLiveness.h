#pragma once
// Whether the prices the windows show are current: the main window decides it (the connection
// lost, or the price stream gone past its grace time) and every window that shows a price follows
// it, greyed and without tick colours while it is not, as the main window's own figures are.
#include <QObject>

class DataLiveness : public QObject {
    Q_OBJECT
public:
    static DataLiveness &shared();

    bool isLive() const { return live_; }
    void setLive(bool live);

signals:
    void liveChanged(bool live);

private:
    bool live_ = true;
};
