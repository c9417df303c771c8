// A window's texts come from the string tables, so that each language shows its own.
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include "SourceScan.h"

using namespace tt::test;

// A window's own text goes through the tables: a literal with letters handed to a call that
// shows it (a title, a label, a button, a menu item...), or a phrase of words anywhere in a
// window's code, is a text every language would see in English.
TEST(WindowTexts, NoWindowShowsALiteralTextOutsideTheTables)
{
    static const QSet<QString> showingCalls = {
        "setText", "setWindowTitle", "setTitle", "setPlaceholderText", "setToolTip", "setStatusTip",
        "setWhatsThis", "setTabText", "setItemText", "setInformativeText", "setDetailedText", "setLabelText",
        "setPrefix", "setSuffix", "setSpecialValueText", "addItem", "addItems", "insertItem", "addAction",
        "addMenu", "addTab", "insertTab", "addButton", "setHeaderLabels", "setHorizontalHeaderLabels",
        "showMessage", "tr", "QLabel", "QPushButton", "QCheckBox", "QRadioButton", "QGroupBox", "QAction",
        "QMenu", "QToolButton", "PlainMessageBox", "QMessageBox", "information", "warning", "critical", "question",
        "setCheckBox", "setName"};
    // Wrappers that only make a QString of their argument.
    static const QSet<QString> wrappers = {"QStringLiteral", "QLatin1String", "QLatin1StringView", "QString",
                                           "fromLatin1", "fromUtf8", "QStringList", "QT_TR_NOOP"};
    // Statements that write to the log or the command line, never to a window.
    static const QRegularExpression notShown(
        QStringLiteral(R"(\bq(?:C?Debug|C?Warning|C?Info|C?Critical|Fatal)\b|QCommandLineOption|setStyleSheet)"));
    static const QRegularExpression letter(QStringLiteral(R"(\p{L})"));
    static const QRegularExpression escape(QStringLiteral(R"(\\(?:u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|x[0-9A-Fa-f]+|.))"));
    static const QRegularExpression keys(QStringLiteral(R"(^(?:(?:Ctrl|Shift|Alt|Meta)\+)+\w+$)"));
    // Two or more words, one of them not made of date-format letters only.
    static const QRegularExpression phrase(QStringLiteral(R"(\p{L}{2,}\s+\p{L}{2,})"));
    static const QRegularExpression formatWord(QStringLiteral(R"(^[yMdHhmsaAzt]+$)"));
    static const QRegularExpression word(QStringLiteral(R"(\p{L}+)"));
    // Texts that are no language: the version's "v" in the main window's title; the symbol
    // chooser's group key, which the outline shows through a text id of its own.
    const QSet<QString> allowed = {QStringLiteral("src/app/mainwindow/MainWindowController.cpp:%1 v%2 - %3"),
                                   QStringLiteral("src/app/watchlist/AddRemoveWindowController.h:Item Type"),
                                   // The chart intervals' names as the chart's log lines write them.
                                   QStringLiteral("src/app/chart/ChartState.cpp:hourly chart"),
                                   QStringLiteral("src/app/chart/ChartState.cpp:Daily chart"),
                                   QStringLiteral("src/app/chart/ChartState.cpp:Weekly chart")};

    QStringList offenders;
    for (const SourceFile &file : sourcesUnder(QStringLiteral("src/app"))) {
        for (const Literal &literal : literalsOf(file.text)) {
            const QString words = QString(literal.text).remove(escape);
            if (!letter.match(words).hasMatch() || keys.match(words).hasMatch()
                || allowed.contains(file.path + u':' + literal.text))
                continue; // no words, a shortcut's keys, or no language
            if (literal.text.contains(u'{') || literal.text.contains(u';') || literal.text.endsWith(QStringLiteral(".png"))
                || literal.text.endsWith(QStringLiteral(".h")))
                continue; // style sheets, file names, includes
            // The statement the literal stands in, from its start up to the literal.
            qsizetype start = literal.position;
            while (start > 0 && file.text[start - 1] != u';' && file.text[start - 1] != u'{'
                   && file.text[start - 1] != u'}' && file.text[start - 1] != u'#')
                --start;
            const QString statement = file.text.mid(start, literal.position - start);
            if (file.text.mid(start, 8).startsWith(QStringLiteral("include")) || notShown.match(statement).hasMatch())
                continue;
            // The call the literal is an argument of, looking through the QString wrappers.
            QString callee;
            int depth = 0;
            for (qsizetype i = statement.size() - 1; i >= 0; --i) {
                const QChar c = statement[i];
                if (c == u')') {
                    ++depth;
                } else if (c == u'(' && depth > 0) {
                    --depth;
                } else if (c == u'(') {
                    qsizetype end = i;
                    while (end > 0 && statement[end - 1].isSpace())
                        --end;
                    qsizetype begin = end;
                    while (begin > 0 && (statement[begin - 1].isLetterOrNumber() || statement[begin - 1] == u'_'))
                        --begin;
                    callee = statement.mid(begin, end - begin);
                    if (!wrappers.contains(callee))
                        break;
                    callee.clear();
                }
            }
            bool isPhrase = false;
            for (const QRegularExpressionMatch &m : phrase.globalMatch(words)) {
                for (const QRegularExpressionMatch &w : word.globalMatch(m.captured()))
                    isPhrase = isPhrase || !formatWord.match(w.captured()).hasMatch();
            }
            if (showingCalls.contains(callee) || isPhrase)
                offenders << QStringLiteral("%1:%2: \"%3\"").arg(file.path).arg(lineOf(file.text, literal.position))
                                 .arg(literal.text);
        }
    }
    EXPECT_TRUE(offenders.isEmpty()) << "texts a window shows in English whatever the language (give them an id "
                                        "in all seven tables):\n"
                                     << offenders.join(u'\n').toStdString();
}
