#pragma once
// A pane that takes a plain text dropped on it, when the text is exactly the code of one of the
// session's instruments (dragged from a watchlist), and announces it with "ChartSymbolDragNotification", object [the text, the pane's
// identifier]. The identifier is the pane's objectName ("Chart1".."Chart4" in the main window).
#include <QFrame>

class CustomDragView : public QFrame {
    Q_OBJECT
public:
    explicit CustomDragView(QWidget *parent = nullptr);

    // Announces a dropped instrument code; false when the drop carries none.
    bool performDrop(const class QMimeData *mime);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
