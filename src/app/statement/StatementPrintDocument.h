#pragma once
// The printed statement: its title, the account block (addresses, account, name, period), then
// each table under a shaded heading as the window shows it (visible columns in their order),
// the settled and open sections closed by their status lines.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <cstdint>

class QTextDocument;
class TablePrint;

class StatementPrintDocument {
public:
    struct Section {
        QString heading;
        // The table as the window shows it: a title row of its visible columns in their order,
        // then the texts of its rows; and each of those columns' alignment.
        QList<QStringList> rows;
        QList<Qt::Alignment> alignments;
        QString statusLine; // none when null
        int linesAfter = 1; // line breaks before the next section
    };
    struct Contents {
        QString title;
        QString clientAddress;
        QString companyAddress;
        int32_t accountId = 0;
        QString accountName;
        QString currency; // the account's currency code; no line when empty
        QDateTime from;
        QDateTime to;
        QList<Section> sections;
    };

    static void build(QTextDocument &document, TablePrint &tablePrint, const Contents &contents);
    // The account block: "\n\naddress\n\ncompany\n\nAccount : N\n\nAccount Name : X\n\nPeriod : a - b\n\n",
    // with "Currency : C\n\n" after the name when the currency is known.
    static QString accountBlock(const Contents &contents);
};
