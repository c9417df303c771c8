/*
 * Accepts a drag only as a copy, and only when its plain text is the exact code of an instrument
 * the market facade knows. The drop checks the text again and passes the code, with the pane's
 * objectName, to the shell facade. performDrop is public and can be called without a drag, so it
 * repeats every check instead of relying on dragEnterEvent.
 */
#include "widgets/CustomDragView.h"

#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <algorithm>

namespace {
// QMimeData::hasText() also answers yes for a list of files; only a real plain text counts.
bool hasPlainText(const QMimeData *mime)
{
    const QStringList formats = mime->formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString &f) { return f.startsWith(QLatin1String("text/plain")); });
}

// A pane shows instruments only: a dropped text must be exactly the code of one of the session's.
bool namesInstrument(const QString &text)
{
    return !text.isEmpty() && SessionFacade::shared().market().instrument(text) != nullptr;
}

bool carriesInstrument(const QMimeData *mime)
{
    return mime && hasPlainText(mime) && namesInstrument(mime->text());
}
} // namespace

CustomDragView::CustomDragView(QWidget *parent) : QFrame(parent)
{
    setAcceptDrops(true);
}

void CustomDragView::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag that offers no copy, or whose text names no instrument, is ignored on entry, so the
    // pane shows no drop target for it.
    if ((event->possibleActions() & Qt::CopyAction) && carriesInstrument(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

bool CustomDragView::performDrop(const QMimeData *mime)
{
    if (!mime || !hasPlainText(mime)) {
        qWarning() << "Error NSView performDragOperation";
        return false;
    }
    const QString text = mime->text();
    // A null text stops here; an empty one goes on to namesInstrument, which refuses it.
    if (text.isNull()) {
        qWarning() << "Error: NSView performDragOperation zPasteboardData == nil";
        return false;
    }
    if (!namesInstrument(text)) {
        qWarning() << "A dropped text that names no instrument is refused";
        return false;
    }
    // The objectName tells the shell which pane took the drop; a pane without a name sends an
    // empty one.
    SessionFacade::shared().shell().dragChartSymbol(text, objectName());
    return true;
}

void CustomDragView::dropEvent(QDropEvent *event)
{
    if (performDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
