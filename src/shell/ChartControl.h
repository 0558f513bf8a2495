#pragma once

// The chart component: one class over QCustomPlot offering what the program's charts use.
// Windows speak to this class only, never to QCustomPlot directly, and tests read a chart's
// state back through it.
//
// A chart has two chart groups. Group 1 is plotted against the Y axis, group 2 against Y2.
// Each group has a drawing type and series 1..n of (x, y) points with a label (legend text).

#include <QFont>
#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>
#include <optional>

class QCPPainter;
class QCustomPlot;
class QPaintDevice;
class QPainter;
class QPrinter;

// The painter of a page that takes vector charts (a PDF report): a chart drawn with
// ChartControl::drawVector stays lines and text on it. Everything else on the page is painted
// through painter().
class ChartPagePainter
{
public:
    ChartPagePainter();
    ~ChartPagePainter();
    ChartPagePainter(const ChartPagePainter &) = delete;
    ChartPagePainter &operator=(const ChartPagePainter &) = delete;

    bool begin(QPaintDevice *device);
    bool end();
    QPainter &painter();

private:
    friend class ChartControl;
    std::unique_ptr<QCPPainter> m_painter;
};

class ChartControl : public QWidget
{
    Q_OBJECT

public:
    enum class Type { Lines, Bars, Areas };
    enum class Axis { X, Y, Y2 };
    // How a series of a line chart is drawn: a line, its points alone (observed counts), or a
    // dashed line in the colour of the series before it (the bounds of that series' band; two
    // such series in a row are one band, the area between them shaded in that colour).
    enum class Style { Line, Points, Band };

    explicit ChartControl(QWidget *parent = nullptr);
    ~ChartControl() override;

    // Batched update: while batched nothing is redrawn; setting it back to false redraws once.
    void setBatched(bool batched);
    bool isBatched() const;

    // Chart groups (1 or 2)
    void setChartType(int group, Type type);
    Type chartType(int group) const;
    void setSeriesCount(int group, int count); // keeps the points of the series that remain
    int seriesCount(int group) const;
    void setSeriesData(int group, int series, const QVector<double> &x, const QVector<double> &y);
    QVector<double> seriesX(int group, int series) const;
    QVector<double> seriesY(int group, int series) const;
    // Kept while the series' points change; Line for a new series. Bars and areas ignore it.
    void setSeriesStyle(int group, int series, Style style);
    Style seriesStyle(int group, int series) const;
    void clearData(int group); // no series left

    // Series labels (legend texts), in series order
    void addSeriesLabel(int group, const QString &text);
    void clearSeriesLabels(int group);
    QStringList seriesLabels(int group) const;

    // Header, footer and legend
    void setHeader(const QString &text);
    QString header() const;
    void setHeaderFont(const QString &family, double pointSize);
    QFont headerFont() const;
    void setFooter(const QString &text);
    QString footer() const;
    void setFooterFont(const QString &family, double pointSize);
    QFont footerFont() const;
    void setLegendFont(const QString &family, double pointSize = 8);
    QFont legendFont() const;
    void setLegendVisible(bool visible);
    bool isLegendVisible() const;

    // Axes. Min, Max and Origin read back the values in force (automatic or fixed). Setting Min
    // or Max fixes it; setAxisAuto returns both to automatic (the data's range). Bars stand on
    // their axis's origin; bars of Y2 with no origin of their own stand on the line where X
    // crosses Y, when an origin of Y sets it.
    void setAxisTitle(Axis axis, const QString &title);
    QString axisTitle(Axis axis) const;
    void setAxisMin(Axis axis, double value);
    void setAxisMax(Axis axis, double value);
    void setAxisOrigin(Axis axis, double value);
    double axisMin(Axis axis) const;
    double axisMax(Axis axis) const;
    double axisOrigin(Axis axis) const;
    void setAxisMinAuto(Axis axis);
    void setAxisMaxAuto(Axis axis);
    bool isAxisMinAuto(Axis axis) const;
    bool isAxisMaxAuto(Axis axis) const;
    void setAxisVisible(Axis axis, bool visible); // used for Y2
    bool isAxisVisible(Axis axis) const;
    // An axis of amounts (money) writes its ticks in fixed decimals with the thousands
    // separator, never in the exponent form.
    void setAxisAmounts(Axis axis, bool amounts);
    bool axisAmounts(Axis axis) const;

    // What the axis shows after a redraw at the chart's present size: the tick texts (value
    // labels thinned out where they would touch) and their slant in degrees (0 or -45).
    QStringList tickTexts(Axis axis) const;
    double tickLabelRotation(Axis axis) const;

    // Value labels: texts at values shown instead of numbers while enabled.
    void setValueLabelsEnabled(Axis axis, bool enabled);
    bool valueLabelsEnabled(Axis axis) const;
    void addValueLabel(Axis axis, double value, const QString &text);
    void clearValueLabels(Axis axis);
    void setFirstValueLabelValue(Axis axis, double value);
    QVector<QPair<double, QString>> valueLabels(Axis axis) const;
    // How much of what the axis's labels count one unit of the axis holds (a period axis labelled
    // in days: the days of a period); the axis-scale dialog speaks in those. 1 unless set.
    void setAxisLabelUnit(Axis axis, double perUnit);
    double axisLabelUnit(Axis axis) const;

    // A vertical line at a position on the X axis, with a legend entry when it has a label
    void setXMarker(double position, const QString &label = {});
    void clearXMarker();
    std::optional<double> xMarker() const;
    QString xMarkerLabel() const;

    // Border type: 0 no frame, 4 a visible frame (the chart is marked for copy or print).
    static constexpr int BorderNone = 0;
    static constexpr int BorderMarked = 4;
    void setBorderType(int type);
    int borderType() const;

    // Pseudo-3-D bars: depth, elevation, rotation; all 0 is a flat chart.
    void setView3D(int depth, int elevation, int rotation);
    int view3DDepth() const;
    int view3DElevation() const;
    int view3DRotation() const;

    // Copy: format 1 a bitmap (PNG image), 2 a vector picture (SVG, with a PNG beside it).
    void copyToClipboard(int format);
    // Draws the chart onto a page being printed, without ending the page: laid out for the box
    // (the painter's coordinates, in the pixels of its device) so that its smallest text measures
    // textPoints on paper. Lines and text stay vector drawing, sharp at any resolution.
    void drawTo(QPainter &painter, const QRectF &box, double textPoints);
    // Draws the chart as vector lines and text, laid out for the box target (the page
    // painter's coordinates, in the screen's logical pixels: 1/96 inch).
    void drawVector(ChartPagePainter &page, const QRectF &target);
    // The chart rendered as an image of the given size (for tests and the bitmap copy).
    QImage toImage(const QSize &size) const;

    QCustomPlot *plot() const; // for the implementation and its tests only

signals:
    void clicked();
    void mouseReleased(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    void refresh(); // rebuilds the plot from the state unless batched
    void rebuild();
};
