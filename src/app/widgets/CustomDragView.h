#pragma once
// A pane that takes a plain text dropped on it (an instrument code dragged from a watchlist)
// and announces it with "ChartSymbolDragNotification", object [the text, the pane's
// identifier]. The identifier is the pane's objectName ("Chart1".."Chart4" in the main window).
#include <QFrame>

class CustomDragView : public QFrame {
    Q_OBJECT
public:
    explicit CustomDragView(QWidget *parent = nullptr);

    // Announces a dropped text; false when the drop carries none.
    bool performDrop(const class QMimeData *mime);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
