/*
 * Builds the printed statement into a QTextDocument through one cursor. build() writes the title,
 * then each line of accountBlock() as a block of its own, then every section. A section is a
 * shaded heading, the table that TablePrint appends, an optional status line and some spacing
 * blocks. accountBlock() returns the account block as one text, and build() splits it apart again
 * on line breaks, so the two must keep the same line layout. The helpers in the anonymous
 * namespace give each piece its font size, colours and left alignment.
 */
#include "statement/StatementPrintDocument.h"

#include "AppTexts.h"
#include "printing/TablePrint.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "widgets/BidiText.h"

#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// A character format in the system's general font at the given point size; build() turns the
// underline on only for the title.
QTextCharFormat textStyle(double pointSize, const QColor &foreground, const QColor &background, bool underline)
{
    QTextCharFormat f;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    f.setFont(font);
    f.setForeground(foreground);
    f.setBackground(background);
    f.setFontUnderline(underline);
    return f;
}

// Starts a new left-aligned block and writes the text into it. The block gets a plain character
// format, so the given styling covers only the text.
void insertLine(QTextCursor &cursor, const QString &text, const QTextCharFormat &format)
{
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignLeft);
    cursor.insertBlock(block, QTextCharFormat());
    cursor.insertText(text, format);
}

// Adds count empty blocks; zero or a negative count adds none.
void newLines(QTextCursor &cursor, int count)
{
    for (int i = 0; i < count; ++i)
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

} // namespace

QString StatementPrintDocument::accountBlock(const Contents &c)
{
    const QString account = appText(QString::fromLatin1(LanguageIds::k0012)) + QStringLiteral(" : ")
        + QString::number(c.accountId);
    const QString name = appText(QString::fromLatin1(LanguageIds::k0239)) + QStringLiteral(" : ") + c.accountName;
    const QString period = appText(QString::fromLatin1(LanguageIds::k0436)) + QStringLiteral(" : ")
        + leftToRightRun(Formatter::formatDate(c.from) + QStringLiteral(" - ") + Formatter::formatDate(c.to));
    // The two addresses come first as given, even when empty, and each is followed by a blank
    // line.
    QStringList lines{c.clientAddress, c.companyAddress, account, name};
    if (!c.currency.isEmpty())
        lines << appText(QString::fromLatin1(LanguageIds::k0697)) + QStringLiteral(" : ") + c.currency;
    lines << period;
    // The leading line breaks put space between the title and the first address once build()
    // splits the block.
    QString block = QStringLiteral("\n\n");
    for (const QString &line : std::as_const(lines))
        block += line + QStringLiteral("\n\n");
    return block;
}

void StatementPrintDocument::build(QTextDocument &document, TablePrint &tablePrint, const Contents &c)
{
    const QColor darkGrey = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
    const QColor lightGrey = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
    const QColor lightBlue = QColor::fromRgbF(158.0f / 255, 207.0f / 255, 224.0f / 255);
    // A print document is written once and never edited: recording every insertion for undo
    // took over a quarter of the time to build a long statement.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.insertText(c.title, textStyle(20, darkGrey, Qt::transparent, true));
    // Splitting on '\n' gives empty pieces around each text: "\n\nA\n\n" becomes "", "", "A", "",
    // "". Starting at index 1 drops the first piece, so the title is followed by one empty block,
    // then each text and its blank line as blocks of their own.
    const QStringList blockLines = accountBlock(c).split(u'\n');
    const QTextCharFormat blockStyle = textStyle(12, Qt::black, Qt::transparent, false);
    for (qsizetype i = 1; i < blockLines.size(); ++i)
        insertLine(cursor, blockLines.at(i), blockStyle);
    for (const Section &s : c.sections) {
        insertLine(cursor, s.heading, textStyle(12, Qt::black, lightBlue, false));
        tablePrint.appendItems(cursor, s.rows, s.alignments);
        // A null status line adds nothing, while an empty but non-null one still adds a shaded
        // empty block.
        if (!s.statusLine.isNull())
            insertLine(cursor, s.statusLine, textStyle(10, Qt::black, lightGrey, false));
        newLines(cursor, s.linesAfter);
    }
    // Puts back the undo setting the document had on entry.
    document.setUndoRedoEnabled(undo);
}
