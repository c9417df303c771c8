// The editable quantity header: what typing leaves in the editor and what ending announces.
#include "support/NotificationCenter.h"
#include "widgets/EditableTableHeaderCell.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh two-row model and a shown table whose horizontal header is an
// EditableTableHeaderCell; the model is declared before the table, so the table is destroyed first
// and never outlives its model.
struct HeaderFixture : ::testing::Test {
    HeaderFixture()
    {
        model.setHorizontalHeaderLabels({QStringLiteral("Account"), QStringLiteral("Quantity")});
        model.setRowCount(2);
        table.setModel(&model);
        table.setHorizontalHeader(header);
        table.resize(400, 200);
        table.show();
    }
    // Starts an edit of column 1, the "Quantity" section, and returns the line edit the header
    // puts up for it.
    QLineEdit *begin()
    {
        header->beginEditing(1);
        return header->fieldEditor();
    }
    QStandardItemModel model;
    QTableView table;
    // Created with new and handed to the table, which as a QTableView takes ownership of a header
    // set on it, so the fixture never deletes it.
    EditableTableHeaderCell *header = new EditableTableHeaderCell(Qt::Horizontal);
};

} // namespace

TEST_F(HeaderFixture, TypedTextIsCleanedAfterEveryChange)
{
    // Each pair is the keys typed into a fresh editor and the text that must remain once the
    // editor's filter has run after every key.
    const std::pair<const char *, const char *> cases[] = {
        {"12.5", "12.5"},
        {"12.5.", "12.5"},  // a second point at the end is dropped
        {"12a", "12"},      // a letter goes at once
        {"7.", "7."},
    };
    for (const auto &[typed, shown] : cases) {
        QLineEdit *editor = begin();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromUtf8(typed));
        EXPECT_EQ(editor->text().toStdString(), shown) << typed;
        // Return ends the edit, so the next turn of the loop begins a new one instead of typing on
        // after the last case.
        QTest::keyClick(editor, Qt::Key_Return);
    }
}

TEST_F(HeaderFixture, PastedTextAndPointInTheMiddle)
{
    QLineEdit *editor = begin();
    QApplication::clipboard()->setText(QStringLiteral("3x.4"));
    // A paste arrives as one change, so the letter in "3x.4" is removed while the single point
    // stays, leaving "3.4".
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("3.4"));

    // setText skips the keyboard, so the editor starts from "12.5" and its cursor is then put
    // after the "1".
    editor->setText(QStringLiteral("12.5"));
    editor->setCursorPosition(1);
    QTest::keyClick(editor, Qt::Key_Period, Qt::NoModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("1.2.5")); // only a point typed at the end is judged
}

TEST_F(HeaderFixture, EndingTheEditPostsTheTextAndKeepsTheTitle)
{
    // The observer object keys the subscription; the lambda appends each posted object, read as a
    // QString, to posted.
    QObject observer;
    QStringList posted;
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("TableHeaderEditNotification"),
                                                    [&](const Notification &n) { posted << n.objectAs<QString>(); });
    QLineEdit *editor = begin();
    EXPECT_TRUE(header->isHighlighted());
    QTest::keyClicks(editor, QStringLiteral("250"));
    QTest::keyClick(editor, Qt::Key_Return);

    EXPECT_EQ(posted, QStringList{QStringLiteral("250")});
    EXPECT_FALSE(header->isHighlighted());
    EXPECT_EQ(header->fieldEditor(), nullptr);
    // Ending the edit posts the typed text but leaves the model's header title as it was.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Quantity"));
}
