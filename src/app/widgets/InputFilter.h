#pragma once
// The rules by which the number fields judge an edit before it is made: the field's current
// text, the range about to be replaced and the replacement. A refused edit simply does not
// happen. Lengths and positions are in UTF-16 code units, as QString counts them.
#include <QString>

class InputFilter {
public:
    enum class Rule {
        ShortWholeNumber, // digits only, at most five characters (a port, a deviation, a period)
        DigitsAndOnePoint, // digits and a point; a lone point is refused once one stands
        TwoDecimals,       // as above, and only deletions once two decimals stand
    };

    static bool shouldChangeText(Rule rule, const QString &current, int start, int length,
                                 const QString &replacement);

    // The number of digits after the point of a text with exactly one point, else 0.
    static int numberOfDecimalPlaces(const QString &text);

    // True when every character of the text belongs to the set (so the empty text always is).
    static bool isClean(const QString &text, const QString &allowed);

    static const QString digitSet;  // "1234567890"
    static const QString numberSet; // "1234567890."
};
