#pragma once
// The price text of the Buy and Sell buttons and the watchlists: a run of digits near the end
// drawn large, the last digit or digits small and raised, the rest at the label's own size.
// The routine keeps no state; the enlarged and reduced fonts of a base font are kept once
// made, since every shown price asks for them every second.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// What the routine is given: the base font, the price as shown, the number of digits to enlarge
// and to shrink as texts (read by their leading decimal digits), and the colour of the text.
struct PriceHighlightSettings {
    QFont kFont;
    QString kPrice;
    QString kMostSignificantDigitLength;
    QString kLeastSignificantDigitLength;
    QColor kTextColor;
};

// Where the runs fall in a price text once its points are removed.
struct PriceDigitSplit {
    QString digits;     // the price without any "."
    int point = -1;     // where the one "." goes back, -1 when there was none
    int bigStart = 0;   // the enlarged run
    int bigLength = 0;
    int smallStart = 0; // the reduced, raised run (always at the end)
    int smallLength = 0;
};

// One piece of the attributed text. A run without a font (the point) is drawn in the
// application's default font.
struct PriceTextRun {
    QString text;
    std::optional<QFont> font;
    double baselineOffset = 0; // points upward
};

struct PriceAttributedText {
    QList<PriceTextRun> runs;
    QColor color;
    Qt::Alignment alignment = Qt::AlignCenter;

    QString plainText() const;
};

class CustomLabelStyle {
public:
    // The runs of a price text. Runs that would reach past the digits are cut back: the
    // reduced run first takes what there is, the enlarged run what is left before it.
    static PriceDigitSplit splitPriceDigits(QStringView price, int mostSignificant, int leastSignificant);
    static PriceAttributedText getPriceHighlightAttributedStringWithSettings(const PriceHighlightSettings &settings);
    // A length text's value: its leading decimal digits, 0 when it has none.
    static int lengthOf(QStringView text);
};
