#pragma once
// The one pie chart control: a pie of named values with a legend beside it. It knows nothing of
// trading; its owner hands it the values and their titles and decides when to load again. Each
// slice is sized by its value's magnitude, and the legend shows the title with the signed value,
// so a loss shows as a slice of its size whose legend line carries the minus sign.
//
// Drawn with QPainter: a pie of a handful of slices needs no chart framework, and the same
// control serves the main window's pie and the statement window's.
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <array>
#include <functional>



class PieChartController : public QWidget {
    Q_OBJECT
public:
    // The pie data dictionary: the ordered values (numbers or decimal texts) and their titles.
    static constexpr char kPieChartData[] = "PieChartData";
    static constexpr char kPieChartTitle[] = "PieChartTitle";

    explicit PieChartController(QWidget *parent = nullptr);

    // Takes the dictionary's values and titles. The first load builds the pie and then calls the
    // completion with true; later loads only redraw and never call it.
    void loadChart(const QVariantMap &data, const std::function<void(bool)> &completion = {});
    bool isGraphConstructed() const { return isGraphConstructed_; }

    // A label above the pie that the owner writes; this control never does.
    QLabel *titleLabel() const { return titleLabel_; }
    void setTitleLabel(QLabel *label) { titleLabel_ = label; }

    // What is drawn: the slice sizes ("%.2f" of the magnitude), the signed values ("%.2f") and
    // the titles, one entry per slice.
    const QStringList &plotData() const { return plotData_; }
    const QStringList &plotDataValue() const { return plotDataValue_; }
    const QStringList &plotDataTitle() const { return plotDataTitle_; }
    // "title: value" of slice i; a slice without a title shows its value alone.
    QString legendTitle(int i) const;
    // Slice i's fill: five colours in turn.
    static QColor sliceColor(int i);
    // The slice under a point of the control, -1 outside the pie or on an empty one.
    int sliceAt(const QPointF &point) const;

    QSize sizeHint() const override { return {320, 200}; }
    QSize minimumSizeHint() const override { return {160, 100}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Layout {
        QRectF pie;
        QRectF legend;
    };
    Layout layout() const;
    double total() const;

    QStringList plotData_;
    QStringList plotDataValue_;
    QStringList plotDataTitle_;
    QPointer<QLabel> titleLabel_;
    bool isGraphConstructed_ = false;
};
