#pragma once
// Figures inside texts that read from the right.
#include <QChar>
#include <QGuiApplication>
#include <QKeySequence>
#include <QString>

// A figure with its sign and currency as one left-to-right run (an isolate). Inside a text read
// from the right, the bidi algorithm would otherwise set a minus sign behind its number and a
// currency code beside the neighbouring figure. Where the application reads from the left the
// figure stays as it is, so copied and printed texts carry no invisible marks there.
inline QString leftToRightRun(const QString &figure)
{
    if (QGuiApplication::layoutDirection() != Qt::RightToLeft)
        return figure;
    return QChar(0x2066) + figure + QChar(0x2069);
}

// A table cell's text as one left-to-right run when it is a figure (it starts with a digit, or
// with a sign before one): a cell read from the right would show "-30.00" as "30.00-".
inline QString figureCellRun(const QString &text)
{
    const bool signedFigure = text.size() > 1 && (text[0] == u'-' || text[0] == u'+') && text[1].isDigit();
    if (text.isEmpty() || !(text[0].isDigit() || signedFigure))
        return text;
    return leftToRightRun(text);
}

// A text from outside (a notice, a chat text, a headline, a link's caption) laid out in its own
// direction, the one of its first letter. A cell lays its text out in the application's direction
// and a label in that of its first words, so that read from the right a Latin sentence would show
// its full stop in front (".Welcome aboard"), and read from the left an Arabic one its full stop
// behind. Each line is an isolate of its own direction; where both the application and a line read
// from the left, the line stays as it is, so copied texts carry no invisible marks there.
inline QString ownDirectionRun(const QString &text)
{
    const bool applicationFromRight = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    QString run;
    run.reserve(text.size() + 8);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != QChar::LineSeparator)
            ++end;
        const QStringView line = QStringView(text).sliced(start, end - start);
        const bool lineFromRight = line.isRightToLeft();
        if (line.isEmpty() || (!applicationFromRight && !lineFromRight))
            run += line;
        else
            run += QChar(lineFromRight ? 0x2067 : 0x2066) + line.toString() + QChar(0x2069);
        if (end < text.size())
            run += text[end];
        start = end + 1;
    }
    return run;
}

// A menu item's text with keys after a tab, where Qt shows a shortcut, the keys one
// left-to-right run: read from the right, "Ctrl+," would show as ",+Ctrl".
inline QString menuTextShowingKeys(const QString &text, const QKeySequence &keys)
{
    if (keys.isEmpty())
        return text;
    const QString shown = keys.toString(QKeySequence::NativeText);
    return text + u'\t' + (QGuiApplication::layoutDirection() == Qt::RightToLeft ? leftToRightRun(shown) : shown);
}

// A menu item's text with its own shortcut's keys: where the application reads from the left the
// text stays as it is and Qt adds the keys itself.
inline QString menuTextWithKeys(const QString &text, const QKeySequence &keys)
{
    if (QGuiApplication::layoutDirection() != Qt::RightToLeft)
        return text;
    return menuTextShowingKeys(text, keys);
}
