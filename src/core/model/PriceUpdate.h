#pragma once
// One decoded tick of the price stream for one instrument. Made by the price decoder, widened
// in place by the instrument's dealer spread and then copied into the instrument record.
#include <QString>
#include <memory>

class PriceUpdate {
public:
    QString ItemCode;          // instrument code as it came in the price text
    QString Time;              // tick time in display form ("MM/dd/yyyy HH:mm:ss")
    double DotPosition = 0;    // 10 to the power of the decimal count
    // A price of 0 means the tick does not carry it.
    double Last = 0;
    double Bid = 0;
    double Ask = 0;
    double High = 0;
    double Low = 0;
    double Open = 0;
    double PreviousClose = 0;

    // The market spread in ticks of the given size. A tick size that is not a positive finite
    // number gives 0, never a NaN or an infinity: callers must check the tick before comparing.
    double GetSpread(double tickSize) const;
};

using PriceUpdatePtr = std::shared_ptr<PriceUpdate>;
