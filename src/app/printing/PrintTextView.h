#pragma once
// The printed view of a print action: a read-only text view of the document to print, whose
// job title names the print job (in the print dialog and the printer queue) in place of the
// window's title.
#include <QTextEdit>

class QPrinter;

class PrintTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit PrintTextView(QWidget *parent = nullptr);

    QString printJobTitle() const { return printJobTitle_; }
    void setPrintJobTitle(const QString &title) { printJobTitle_ = title; }

    // Prints the document on the printer under the job title, paginated to its page width.
    void printOn(QPrinter *printer) const;

private:
    QString printJobTitle_;
};
