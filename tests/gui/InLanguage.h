#pragma once
// A test that reads the windows in another language: the language's texts and its direction of
// layout for the test's length, and English, read from the left, back at its end.
#include "session/AppDelegate.h"

#include <QGuiApplication>

namespace tt::test {

inline void useLanguage(int language, Qt::LayoutDirection direction)
{
    AppDelegate::shared().setSelectedLanguage(language);
    QGuiApplication::setLayoutDirection(direction);
}

struct EnglishAfterwards {
    EnglishAfterwards() = default;
    EnglishAfterwards(const EnglishAfterwards &) = delete;
    EnglishAfterwards &operator=(const EnglishAfterwards &) = delete;
    ~EnglishAfterwards() { useLanguage(0, Qt::LeftToRight); }
};

// Arabic, laid out from the right.
struct InArabic : EnglishAfterwards {
    InArabic() { useLanguage(5, Qt::RightToLeft); }
};

} // namespace tt::test
