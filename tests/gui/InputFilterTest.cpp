// The number fields judged edit by edit: typing, pasting and deleting into the real widgets.
#include "widgets/CustomComboBox.h"
#include "widgets/CustomTextField.h"
#include "widgets/DecimalTextField.h"
#include "widgets/FilteredLineEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each kind is built by makeField: Short as a CustomTextField, Decimal and TwoDecimals as a
// DecimalTextField, and Combo as a CustomComboBox.
enum class Field { Short, Decimal, TwoDecimals, Combo };
enum class Action { Type, Paste, Backspace };

// One edit: the text the field starts with, where the cursor or selection is placed, what is done
// with input, and the text that must result.
struct EditCase {
    const char *name;
    Field field;
    const char *start;
    int selectionStart; // -1: cursor at the end, no selection
    int selectionLength;
    Action action;
    const char *input;
    const char *expected;
};

// Returns the widget that owns the field and sets *edit to the FilteredLineEdit inside it; for the
// combo that is its inner line edit, so the returned owner must outlive any use of *edit.
std::unique_ptr<QWidget> makeField(Field field, FilteredLineEdit **edit)
{
    switch (field) {
    case Field::Short: {
        auto f = std::make_unique<CustomTextField>();
        *edit = f.get();
        return f;
    }
    case Field::Decimal:
    case Field::TwoDecimals: {
        auto f = std::make_unique<DecimalTextField>();
        // The same widget type serves both kinds; only this flag tells them apart.
        f->setTwoDecimalsOnly(field == Field::TwoDecimals);
        *edit = f.get();
        return f;
    }
    case Field::Combo: {
        auto f = std::make_unique<CustomComboBox>();
        *edit = f->filteredLineEdit();
        return f;
    }
    }
    // Reached only for a value outside the enum, and then *edit is left unset.
    return nullptr;
}

// Cursor placement: a negative start moves to the end with no selection; a positive length selects
// from start; otherwise the cursor is put at start.
void place(FilteredLineEdit *edit, int start, int length)
{
    if (start < 0)
        edit->end(false);
    else if (length > 0)
        edit->setSelection(start, length);
    else
        edit->setCursorPosition(start);
}

void perform(FilteredLineEdit *edit, Action action, const QString &input)
{
    switch (action) {
    case Action::Type:
        // Sends one key press per character, so each character is judged as its own edit.
        QTest::keyClicks(edit, input);
        break;
    case Action::Paste:
        QApplication::clipboard()->setText(input);
        // Ctrl+V goes through the widget's key handling, so the paste is filtered the way a user's
        // paste is.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Action::Backspace:
        // Input is ignored here; one key press deletes one character or the selection.
        QTest::keyClick(edit, Qt::Key_Backspace);
        break;
    }
}

// Example, "no replacement of a selection": "1.25" with 2 characters selected from 2 selects "25",
// and typing 7 is refused. Example, "two points count no decimals": "1.2.3" counts 0 decimal
// places, so both digits of "45" are accepted.
const EditCase kCases[] = {
    {"point refused when one stands", Field::Decimal, "12.5", -1, 0, Action::Type, ".", "12.5"},
    {"digit after decimals", Field::Decimal, "12.5", -1, 0, Action::Type, "7", "12.57"},
    {"pasted text with a point is judged by its characters", Field::Decimal, "12.5", -1, 0, Action::Paste, "3.4", "12.53.4"},
    {"paste with a letter refused", Field::Decimal, "12.5", -1, 0, Action::Paste, "1a", "12.5"},
    {"deleting the point", Field::Decimal, "12.5", 3, 0, Action::Backspace, "", "125"},
    {"first point accepted", Field::Decimal, "12", -1, 0, Action::Type, ".", "12."},
    {"letters and signs refused", Field::Decimal, "", -1, 0, Action::Type, "a-+,1", "1"},
    {"combo: second point refused", Field::Combo, "12.5", -1, 0, Action::Type, ".", "12.5"},
    {"combo: digits and a point", Field::Combo, "", -1, 0, Action::Type, "2x.5", "2.5"},
    {"fifth digit accepted", Field::Short, "1234", -1, 0, Action::Type, "5", "12345"},
    {"sixth digit refused", Field::Short, "12345", -1, 0, Action::Type, "6", "12345"},
    {"five digits over a whole selection", Field::Short, "12345", 0, 5, Action::Paste, "67890", "67890"},
    {"six pasted digits refused", Field::Short, "", -1, 0, Action::Paste, "123456", ""},
    {"point and minus refused", Field::Short, "123", -1, 0, Action::Type, ".-", "123"},
    {"second decimal accepted", Field::TwoDecimals, "1.2", -1, 0, Action::Type, "5", "1.25"},
    {"third decimal refused", Field::TwoDecimals, "1.25", -1, 0, Action::Type, "3", "1.25"},
    {"no digit before the point either", Field::TwoDecimals, "1.25", 0, 0, Action::Type, "9", "1.25"},
    {"no replacement of a selection", Field::TwoDecimals, "1.25", 2, 2, Action::Type, "7", "1.25"},
    {"deletion still accepted", Field::TwoDecimals, "1.25", -1, 0, Action::Backspace, "", "1.2"},
    {"two points count no decimals", Field::TwoDecimals, "1.2.3", -1, 0, Action::Type, "45", "1.2.345"},
    {"point after whole number", Field::TwoDecimals, "10", -1, 0, Action::Type, ".", "10."},
    {"second point refused", Field::TwoDecimals, "10.", -1, 0, Action::Type, ".", "10."},
};

} // namespace

TEST(InputFilters, EditsAreJudgedBeforeTheyAreMade)
{
    // Each case gets a fresh widget, so no text or cursor carries over, and the case's name is
    // added to any failure.
    for (const EditCase &c : kCases) {
        FilteredLineEdit *edit = nullptr;
        auto owner = makeField(c.field, &edit);
        edit->setText(QString::fromUtf8(c.start));
        place(edit, c.selectionStart, c.selectionLength);
        perform(edit, c.action, QString::fromUtf8(c.input));
        EXPECT_EQ(edit->text().toStdString(), c.expected) << c.name;
    }
}

TEST(InputFilters, DecimalFieldCountsDecimalPlaces)
{
    DecimalTextField field;
    // "1." has a point but no digit after it, so it counts 0; ".5" counts 1 with no digit before
    // the point.
    const std::pair<const char *, int> cases[] = {{"", 0}, {"12", 0}, {"1.25", 2}, {"1.", 0}, {"1.2.3", 0}, {".5", 1}};
    for (const auto &[text, places] : cases) {
        field.setText(QString::fromUtf8(text));
        EXPECT_EQ(field.findNumberOfDecimalPlaces(), places) << text;
    }
}

TEST(InputFilters, ContextMenuPasteIsFiltered)
{
    CustomTextField field;
    field.setText(QStringLiteral("12"));
    field.end(false);
    QApplication::clipboard()->setText(QStringLiteral("3x"));
    // Calls the same filtered paste a context menu would use: "3x" is refused whole, and "345"
    // after "12" makes "12345", which is within Short's five-digit limit.
    field.filteredPaste();
    EXPECT_EQ(field.text(), QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("345"));
    field.filteredPaste();
    EXPECT_EQ(field.text(), QStringLiteral("12345"));
}

TEST(InputFilters, TextTypedWithAltGrIsFilteredToo)
{
    DecimalTextField field;
    // Ctrl+Alt is the combination AltGr text arrives with; the letter is still refused and the
    // digit accepted, giving "5".
    QTest::keyClick(&field, 'a', Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(&field, '5', Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(field.text(), QStringLiteral("5"));
}
