#pragma once
// Lenient readings of settings values, the way the property lists are read: a flag or a number
// stands for itself, a text is read as its leading number or flag (see LenientText), anything
// else (absent, a list, a map) gives false or 0.
#include <QJsonValue>
#include <cstdint>

class TextValue {
public:
    static bool boolValue(const QJsonValue &value);
    static int32_t intValue(const QJsonValue &value);
};
