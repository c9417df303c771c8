#pragma once
// One tag=value field of an inbound message as the session handlers read it: the tag is the
// integer before the first "=", the value everything after the tag's own digits and "=" (further
// "=" included). A field without "=" has tag 0; a field whose tag prefix cannot be found again
// (such as "1x2=5") has no value and is not applied.
#include <QStringView>
#include <cstdint>

struct TagField {
    int32_t tag = 0;
    QStringView value;
    bool hasValue = false;

    static TagField read(QStringView field);
};
