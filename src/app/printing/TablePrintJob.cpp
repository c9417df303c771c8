/*
 * Builds a printable document from table views and opens a print dialog for it. The table overload
 * wraps its tables in a builder, and the constructor runs that builder once. It makes a
 * high-resolution printer and a text view sized to the printer's printable area. It fills the
 * view's document through one TablePrint, then opens the dialog. When the dialog finishes, an
 * accepted dialog prints the view and emits printed(). Either way the job then schedules its own
 * deletion.
 */
#include "printing/TablePrintJob.h"

#include "printing/ConsolidatedTableData.h"
#include "printing/PrintTextView.h"
#include "printing/TablePrint.h"
#include "widgets/AppTheme.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>

TablePrintJob *TablePrintJob::start(QWidget *window, const QString &jobTitle, const QList<Table> &tables)
{
    // Each table goes in after the one before it, at one cursor over the same document. They all
    // share the one TablePrint, so each call sets that TablePrint's column count anew.
    return start(window, jobTitle, [tables](QTextDocument &document, TablePrint &tablePrint) {
        QTextCursor cursor(&document);
        for (const Table &t : tables)
            tablePrint.appendItems(cursor, ConsolidatedTableData::getConsolidatedDataFromTableView(t.view, t.rowCount),
                                   ConsolidatedTableData::columnAlignments(t.view));
    });
}

TablePrintJob *TablePrintJob::start(QWidget *window, const QString &jobTitle, const DocumentBuilder &build)
{
    return new TablePrintJob(window, jobTitle, build);
}

TablePrintJob::TablePrintJob(QWidget *window, const QString &jobTitle, const DocumentBuilder &build)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), view_(std::make_unique<PrintTextView>())
{
    printer_->setFullPage(false);
    printer_->setDocName(jobTitle);
    view_->setPrintJobTitle(jobTitle);
    // The paint rectangle is in printer pixels at the printer's resolution, so the view lays out
    // at the width the page prints.
    view_->setGeometry(printer_->pageLayout().paintRectPixels(printer_->resolution()));

    TablePrint tablePrint;
    if (build)
        build(*view_->document(), tablePrint);

    dialog_ = new QPrintDialog(printer_.get(), window);
    dialog_->setWindowTitle(jobTitle);
    // Without a window the dialog blocks the whole application instead of one window.
    dialog_->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    AppTheme::applyToOwnWindow(dialog_);
    // finished comes for both accept and reject. The dialog deletes itself on close, and dialog_
    // being a QPointer lets it go null then.
    connect(dialog_, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted) {
            view_->printOn(printer_.get());
            emit printed();
        }
        // deleteLater lets this lambda return before the job and its printer and view are
        // destroyed.
        deleteLater();
    });
    dialog_->open();
}

TablePrintJob::~TablePrintJob() = default;
