#pragma once
// Reading a value out of one "tag=value" field.
#include <QString>
#include <QStringView>

class MessageCracker {
public:
    // The text after the first occurrence of the separator, to the end of the field (further
    // separators included); a null text, with a log line, when the separator does not occur.
    static QString GetMessageValue(QStringView field, QStringView separator);
};
