#pragma once
// Fast conversion of the server's "yyyyMMddHHmmss" times into the display forms. The price stream
// converts one time per tick, so this avoids building a date object: it checks the fourteen digits
// form a real calendar time and rearranges them. Same results as the general formatter for this
// source form: the empty text for no time (absent, empty or "00010101000000"), no text (null)
// for a text that is not such a time.
#include <QString>
#include <QStringView>

class WireTimeText {
public:
    static QString toDisplayDateTime(QStringView wire); // "MM/dd/yyyy HH:mm:ss"
    static QString toDisplayDate(QStringView wire);     // "MM/dd/yyyy"
    static bool isValidWireTime(QStringView wire);
};

// Remembers the last conversion: the ticks of one second share their time text, so most ticks
// reuse the display text without building a new one. One per thread of use.
class WireTimeCache {
public:
    const QString &toDisplayDateTime(QStringView wire);

private:
    QString lastWire_;
    QString lastDisplay_;
    bool filled_ = false;
};
