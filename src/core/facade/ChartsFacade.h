#pragma once
// Charts for the windows: the figures of the main window's pie of open positions.
#include "model/PositionPie.h"

#include <QObject>

class ChartsFacade : public QObject {
    Q_OBJECT
public:
    explicit ChartsFacade(QObject *parent = nullptr);

    // The current account's pie: its instruments' floating P/L in the account currency (each
    // position's figure worked out afresh from its price, as the one-second refresh does), or
    // their margins as a percentage of equity with the available margin. Empty before a login.
    PositionPie positionPie(PositionPie::View view) const;
};
