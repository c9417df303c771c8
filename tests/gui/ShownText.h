#pragma once
// What a widget shows as a reader sees it: the widget painted onto a device that keeps only the
// runs of text the painter is handed, with where each lands and in which direction its glyphs
// run, read back from left to right and top to bottom. A test of text direction asserts on this,
// the laid-out result, rather than on marks inside a string.
#include <QAbstractItemView>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>
#include <QTransform>
#include <QWidget>
#include <algorithm>
#include <string>

namespace tt::test {

class TextRunRecorder : public QPaintDevice, public QPaintEngine {
public:
    struct Run {
        QPointF at;
        QString text;
        bool fromRight = false;
    };

    explicit TextRunRecorder(QSize size) : QPaintEngine(AllFeatures), size_(size) {}

    QPaintEngine *paintEngine() const override { return const_cast<TextRunRecorder *>(this); }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            transform_ = state.transform();
    }
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        runs.append({transform_.map(at), item.text(), item.renderFlags().testFlag(QTextItem::RightToLeft)});
    }
    // Everything but text is dropped.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}

    QList<Run> runs;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize size_;
    QTransform transform_;
};

// The text painted inside an area of the widget (its own coordinates), from left to right and
// line by line, without the invisible direction marks; in UTF-8, so that a failure prints it.
inline std::string shownText(QWidget *widget, const QRect &area)
{
    TextRunRecorder recorder(widget->size());
    widget->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    QList<TextRunRecorder::Run> inside;
    for (const TextRunRecorder::Run &run : recorder.runs)
        if (area.contains(run.at.toPoint()))
            inside.append(run);
    std::stable_sort(inside.begin(), inside.end(), [](const auto &a, const auto &b) {
        return qRound(a.at.y()) != qRound(b.at.y()) ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    QString shown;
    for (const TextRunRecorder::Run &run : inside) {
        QString text;
        for (const QChar c : run.text)
            if (c.category() != QChar::Other_Format)
                text += c;
        if (run.fromRight)
            std::reverse(text.begin(), text.end());
        shown += text;
    }
    return shown.toStdString();
}

// A table cell's text as shown.
inline std::string shownCell(QAbstractItemView *view, const QModelIndex &index)
{
    return shownText(view->viewport(), view->visualRect(index));
}

// A text as it shows from left to right when it reads from the right throughout: its characters
// in reverse.
inline std::string fromRight(const QString &text)
{
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    return reversed.toStdString();
}

} // namespace tt::test
