#pragma once
// The one-paragraph rich-text document that chat texts and dealer-queue requests travel in.
// Unlike a document that holds the text unchanged, this one escapes "\", "{" and "}" and writes
// every character outside ASCII as a \uN escape (with "?" as the fallback of readers that know no
// Unicode), so RKReader gives back the text as typed, followed by one line feed, in any script.
#include <QString>

class RKWriter {
public:
    static QString ConvertStringtoRTF(const QString &text);
    // The text alone, escaped as the document holds it.
    static QString escapedText(const QString &text);
};
