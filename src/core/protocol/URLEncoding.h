#pragma once
// Percent-encoding of a text for a web address.
#include <QString>

class URLEncoding {
public:
    // Every character but letters, marks and digits of any script and "-._~/?" becomes its
    // UTF-8 bytes as "%" and two upper-case hexadecimal digits each.
    static QString stringByAddingPercentEncodingForRFC3986(const QString &text);
};
