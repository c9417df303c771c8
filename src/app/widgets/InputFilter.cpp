/*
 * Judges a proposed edit against one of three rules. The edit is given as the current text, the
 * length of text being replaced and the replacement; callers make the change only when the result
 * is true.
 */
#include "widgets/InputFilter.h"

#include <QStringList>

const QString InputFilter::digitSet = QStringLiteral("1234567890");
const QString InputFilter::numberSet = QStringLiteral("1234567890.");

namespace {
constexpr int kShortNumberMaxLength = 5;

bool refusesSecondPoint(const QString &current, const QString &replacement)
{
    return current.contains(QLatin1Char('.')) && replacement == QLatin1String(".");
}
} // namespace

bool InputFilter::isClean(const QString &text, const QString &allowed)
{
    for (QChar c : text) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}

int InputFilter::numberOfDecimalPlaces(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char('.'));
    // "1.25" gives 2. "12", "1.2.3" and "5." give 0; "5." gives 0 because the piece after its
    // point is empty.
    return pieces.size() == 2 ? int(pieces.at(1).size()) : 0;
}

bool InputFilter::shouldChangeText(Rule rule, const QString &current, int start, int length,
                                   const QString &replacement)
{
    // None of the rules depends on where the edit happens.
    Q_UNUSED(start);
    switch (rule) {
    case Rule::ShortWholeNumber: {
        // For "1234" with 2 characters selected and "567" typed, the length becomes 4 + 3 - 2 = 5,
        // which is accepted; a length of 6 would be refused.
        const qsizetype newLength = current.size() + replacement.size() - length;
        return isClean(replacement, digitSet) && newLength <= kShortNumberMaxLength;
    }
    case Rule::DigitsAndOnePoint:
        return !refusesSecondPoint(current, replacement) && isClean(replacement, numberSet);
    case Rule::TwoDecimals:
        // With current text "1.25", typing "3" is refused and Backspace passes, because an empty
        // replacement is not refused.
        if (refusesSecondPoint(current, replacement))
            return false;
        // Once two decimals stand only deletions go through, wherever the cursor is.
        if (numberOfDecimalPlaces(current) >= 2 && !replacement.isEmpty())
            return false;
        return isClean(replacement, numberSet);
    }
    // This is reached only for a value outside the listed rules.
    return false;
}
