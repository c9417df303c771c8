#pragma once
// One tag=value field of an inbound message as the session handlers read it: the tag is the
// integer before the first "=", the value everything after the tag's own digits and "=" (further
// "=" included). A field without "=" has tag 0; a field whose tag prefix cannot be found again
// (such as "1x2=5") has no value and is not applied.
#include <QStringView>
#include <cstdint>
#include <optional>
#include <utility>

struct TagField {
    int32_t tag = 0;
    QStringView value;
    bool hasValue = false;

    static TagField read(QStringView field);
    // The field cut at its first "=": the tag is the leading integer before it (0 when there is
    // none), the value all that follows. Nothing for a field without "=".
    static std::optional<std::pair<int64_t, QStringView>> split(QStringView field);
};
