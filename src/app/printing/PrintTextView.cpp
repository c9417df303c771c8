#include "printing/PrintTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>
#include <memory>

namespace {

// The width the document needs when no word is broken, laid out at the given page width.
qreal neededWidth(QTextDocument &document, qreal pageWidth)
{
    document.setPageSize(QSizeF(pageWidth, 1e9));
    return std::max(pageWidth, document.idealWidth());
}

} // namespace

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

    // Laid out in the printer's own pixels, so the page sizes below need no conversion.
    std::unique_ptr<QTextDocument> document(this->document()->clone());
    document->documentLayout()->setPaintDevice(printer);
    // A figure, a code or a word is never broken inside; a cell may wrap between words only.
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document->setDefaultTextOption(option);

    // A table too wide for a portrait page turns the page; one too wide for that as well is
    // scaled down to the page's width.
    qreal needed = neededWidth(*document, printer->width());
    if (needed > printer->width() && printer->pageLayout().orientation() == QPageLayout::Portrait) {
        printer->setPageOrientation(QPageLayout::Landscape);
        needed = neededWidth(*document, printer->width());
    }
    const qreal scale = printer->width() / needed;

    QPainter painter(printer);
    const QFontMetricsF numbers(document->defaultFont(), printer);
    const qreal footer = numbers.height() * 2;
    const QSizeF page(printer->width() / scale, (printer->height() - footer) / scale);
    // The page size paginates the layout: a row never straddles two pages, and a table's
    // header row repeats at the top of each page it runs on to.
    document->setPageSize(page);
    const int pages = document->pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            printer->newPage();
        painter.save();
        painter.scale(scale, scale);
        painter.translate(0, -i * page.height());
        document->drawContents(&painter, QRectF(QPointF(0, i * page.height()), page));
        painter.restore();
        painter.setFont(document->defaultFont());
        painter.drawText(QRectF(0, printer->height() - footer, printer->width(), footer),
                         Qt::AlignRight | Qt::AlignBottom, QString::number(i + 1));
    }
}
