#pragma once
// One print action over tables of the terminal: the document is assembled from the tables at
// once; the print dialog opens as a sheet over the window, and the document prints when the
// dialog is accepted. The job deletes itself when the dialog closes.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPrintDialog>
#include <QStringList>
#include <functional>
#include <memory>

class PrintTextView;
class QPrintDialog;
class QPrinter;
class QTableView;
class QTextDocument;
class QWidget;
class TablePrint;

class TablePrintJob : public QObject {
    Q_OBJECT
public:
    // One table of the document: a table view and how many of its rows to read.
    struct Table {
        const QTableView *view = nullptr;
        uint64_t rowCount = 0;
    };

    // Starts the job: reads the tables, opens the dialog over `window`. Returns the job, which
    // lives until its dialog closes.
    static TablePrintJob *start(QWidget *window, const QString &jobTitle, const QList<Table> &tables);
    // A document of more than tables: the builder writes it with the job's one table printer.
    using DocumentBuilder = std::function<void(QTextDocument &document, TablePrint &tablePrint)>;
    static TablePrintJob *start(QWidget *window, const QString &jobTitle, const DocumentBuilder &build);

    QPrintDialog *dialog() const { return dialog_; }
    QPrinter *printer() const { return printer_.get(); }
    PrintTextView *textView() const { return view_.get(); }

signals:
    void printed();

private:
    TablePrintJob(QWidget *window, const QString &jobTitle, const DocumentBuilder &build);
    ~TablePrintJob() override;

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PrintTextView> view_;
    QPointer<QPrintDialog> dialog_;
};
