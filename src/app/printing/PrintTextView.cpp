#include "printing/PrintTextView.h"

#include <QPrinter>

PrintTextView::PrintTextView(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
}

void PrintTextView::printOn(QPrinter *printer) const
{
    if (!printer)
        return;
    printer->setDocName(printJobTitle_);
    if (printer->outputFormat() == QPrinter::PdfFormat)
        printer->setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    // The document's own print lays it out to the page's width and numbers the pages.
    document()->print(printer);
}
