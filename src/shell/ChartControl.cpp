/*
 * ChartControl is a chart widget built on QCustomPlot. Every setter only records state in Impl:
 * two groups of series, three axis states, titles, fonts, a marker and a pseudo-3-D view. It then
 * calls refresh, which runs rebuild unless the chart is batched. rebuild throws away the plot's
 * plottables and items and creates them again from that state: axis ranges, tickers, one plottable
 * per series, band shades, origin lines, the marker, the legend and the title rows. The
 * beforeReplot hook refits value labels to the size at hand. The clipboard, image and page outputs
 * each rebuild before they render.
 */
#include "ChartControl.h"

#include "Platform.h"
#include "model/NumericText.h"

#include <QBuffer>
#include <QFontInfo>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// One data series. setSeriesData trims x and y to the same length. style matters only in a Lines
// group, where it asks for points or for a band bound.
struct Series
{
    QVector<double> x;
    QVector<double> y;
    ChartControl::Style style = ChartControl::Style::Line;
};

// Group 1 (index 0) is plotted against Y and group 2 against Y2. labels[i] names series i; a
// missing or empty label keeps that series out of the legend.
struct Group
{
    ChartControl::Type type = ChartControl::Type::Lines;
    QVector<Series> series;
    QStringList labels;
};

// min, max and origin count only while their Auto flag is false; each setter clears its flag.
// labels become the axis ticks while labelsEnabled is set. amounts selects fixed decimals with
// group separators.
struct AxisState
{
    QString title;
    bool minAuto = true;
    bool maxAuto = true;
    bool originAuto = true;
    double min = 0;
    double max = 0;
    double origin = 0;
    bool visible = true;
    bool labelsEnabled = false;
    double labelUnit = 1;
    QVector<QPair<double, QString>> labels;
    bool amounts = false;
};

// Colours are handed out in series order across both groups and start again after the eighth; a
// band series reuses the colour of the series it bounds.
const std::array<QColor, 8> SeriesColours = {
    QColor(0, 0, 200),   QColor(200, 0, 0),   QColor(0, 140, 0),     QColor(200, 120, 0),
    QColor(120, 0, 160), QColor(0, 150, 150), QColor(110, 110, 110), QColor(160, 160, 0)};

// A "nice" step (1, 2 or 5 times a power of ten) close to the given raw step.
double NiceStep(double raw)
{
    // A NaN, infinite, zero or negative raw step gives 1, so callers never divide by a zero step.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    // The largest power of ten not above raw. For raw 0.37, log10 is -0.43, floor gives -1 and
    // power is 0.1, so fraction is 3.7.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    // Fraction lies in [1, 10) and is rounded up to 1, 2, 5 or 10, so the step is never smaller
    // than raw. Fraction 3.7 gives 5, so raw 0.37 gives 0.5; raw 7 gives 10.
    const double nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    return nice * power;
}

// The pseudo-3-D view of a chart: all 0 is flat.
struct View3D
{
    // setView3D keeps depth at 0 or more. elevation and rotation are degrees and are not clamped.
    int depth = 0;
    int elevation = 0;
    int rotation = 0;

    bool isFlat() const { return depth <= 0; }
    // The offset of the back face: a few pixels at least, so that the depth shows also on narrow
    // bars and on lines.
    QPointF offset(double slotPixels) const
    {
        // depth counts twentieths of the slot width, with 4 pixels as the floor. A 60-pixel slot
        // at depth 10 gives 30 pixels.
        const double size = std::max(4.0, slotPixels * depth / 20.0);
        const double rot = qDegreesToRadians(double(rotation));
        const double elev = qDegreesToRadians(double(elevation));
        // Pixel y grows downward, so the negative y lifts the back face. Because the sine is held
        // at 0.5 or more, an elevation of 0 still raises it by half its size. With rotation 0 and
        // size 30 the offset is (30, -15).
        return {size * std::cos(rot), -size * std::max(std::sin(elev), 0.5)};
    }
};

// Bars with a pseudo-3-D look: a top and a side face drawn behind each bar's front.
class Bars3D : public QCPBars
{
public:
    using QCPBars::QCPBars;
    // rebuild copies this from Impl::view3D each time it creates the bars.
    View3D view;

protected:
    // The faces are painted before the base class draws, so the front face covers their lower
    // edges.
    void draw(QCPPainter *painter) override
    {
        if (!view.isFlat() && mDataContainer && !mDataContainer->isEmpty()) {
            const QColor face = brush().color();
            painter->setPen(QPen(face.darker(170)));
            for (auto it = mDataContainer->constBegin(); it != mDataContainer->constEnd(); ++it) {
                // normalized() makes top() the upper edge on screen, whichever way a negative
                // value's rectangle was built. The offset is taken from each bar's own width.
                const QRectF r = getBarRect(it->key, it->value).normalized();
                const QPointF off = view.offset(r.width());
                painter->setBrush(face.lighter(125));
                painter->drawPolygon(
                    QPolygonF{r.topLeft(), r.topRight(), r.topRight() + off, r.topLeft() + off});
                painter->setBrush(face.darker(140));
                painter->drawPolygon(QPolygonF{r.topRight(), r.bottomRight(), r.bottomRight() + off,
                                               r.topRight() + off});
            }
        }
        QCPBars::draw(painter);
    }
};

// The ribbon that gives a line (or the top of an area) its depth in the 3-D view.
void DrawRibbon(QCPPainter *painter, const QVector<QPointF> &points, const QPointF &off,
                const QColor &colour)
{
    // Draws one quadrilateral per segment, from each pair of neighbouring points to their shifted
    // copies. Fewer than two points draws nothing.
    painter->setPen(QPen(colour.darker(150), 1));
    painter->setBrush(colour.lighter(150));
    for (int i = 1; i < points.size(); ++i)
        painter->drawPolygon(
            QPolygonF{points[i - 1], points[i], points[i] + off, points[i - 1] + off});
}

// Pixels of one unit of the key axis: the slot a point takes.
double UnitPixels(const QCPAxis *keyAxis)
{
    // The absolute value keeps the result positive on a reversed axis. Lines and areas use this as
    // their slot width whatever the spacing of their data.
    return std::fabs(keyAxis->coordToPixel(1) - keyAxis->coordToPixel(0));
}

// Lines drawn as ribbons in the 3-D view.
class Curve3D : public QCPCurve
{
public:
    using QCPCurve::QCPCurve;
    // rebuild copies this from Impl::view3D for each line series.
    View3D view;

protected:
    void draw(QCPPainter *painter) override
    {
        // The points are taken in data order, because the curve is drawn in that order. The ribbon
        // in the pen's colour goes under the curve drawn next.
        if (!view.isFlat() && mDataContainer && !mDataContainer->isEmpty()) {
            QVector<QPointF> points;
            for (auto it = mDataContainer->constBegin(); it != mDataContainer->constEnd(); ++it)
                points << coordsToPixels(it->key, it->value);
            DrawRibbon(painter, points, view.offset(UnitPixels(keyAxis())), pen().color());
        }
        QCPCurve::draw(painter);
    }
};

// Areas with a back face and a top ribbon in the 3-D view.
class Area3D : public QCPGraph
{
public:
    using QCPGraph::QCPGraph;
    // rebuild copies this from Impl::view3D for each area series.
    View3D view;

protected:
    void draw(QCPPainter *painter) override
    {
        if (!view.isFlat() && mDataContainer && !mDataContainer->isEmpty()) {
            const QPointF off = view.offset(UnitPixels(keyAxis()));
            QVector<QPointF> points;
            for (auto it = mDataContainer->constBegin(); it != mDataContainer->constEnd(); ++it)
                points << coordsToPixels(it->key, it->value);
            // The pixel of zero, or of the axis's lower bound when that bound lies above zero. A
            // range of 5..20 closes the back face at 5.
            const double base =
                valueAxis()->coordToPixel(std::max(valueAxis()->range().lower, 0.0));
            QPolygonF back;
            // The back face runs from the base under the first point, along the shifted points,
            // and down to the base under the last one.
            back << QPointF(points.first().x(), base) + off;
            for (const QPointF &p : points)
                back << p + off;
            back << QPointF(points.last().x(), base) + off;
            painter->setPen(Qt::NoPen);
            painter->setBrush(brush().color().darker(130));
            painter->drawPolygon(back);
            DrawRibbon(painter, points, off, pen().color());
        }
        QCPGraph::draw(painter);
    }
};

// The decimals that write a step exactly (2.5 needs one, 0.25 two), at most six.
int StepDecimals(double step)
{
    // The tolerance is relative to the scaled value, so binary error such as 0.1 * 10 giving
    // 1.0000000000000002 still counts as whole. 2.5 fails at 0 decimals and passes at 1; one third
    // never passes and gets 6.
    for (int decimals = 0; decimals < 6; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, scaled))
            return decimals;
    }
    return 6;
}

// Tick labels of one axis in one number format: fixed decimals when every tick reads well so,
// the exponent form for every tick otherwise; always the regional decimal separator. Amounts are
// always fixed, with the regional thousands separator.
QVector<QString> AxisTickTexts(const QVector<double> &ticks, bool amounts)
{
    // Amounts keep the group separator. Other numbers drop it, so 12000 is written without one.
    QLocale locale = RegionalLocale();
    locale.setNumberOptions(amounts ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    // largest is the biggest magnitude and step is the smallest positive gap between neighbouring
    // ticks. Equal or descending neighbours are skipped.
    double largest = 0;
    double step = std::numeric_limits<double>::infinity();
    for (int i = 0; i < ticks.size(); ++i) {
        largest = std::max(largest, std::fabs(ticks[i]));
        if (i > 0 && ticks[i] > ticks[i - 1])
            step = std::min(step, ticks[i] - ticks[i - 1]);
    }
    // With one tick or all ticks equal there is no gap, so the largest magnitude stands in for the
    // step, or 1 when every tick is zero.
    if (!std::isfinite(step))
        step = largest > 0 ? largest : 1;
    // Every tick is written with the decimals its step needs, so that 2.5 is not read as 3.
    const bool exponent = !amounts && (largest >= 1e6 || (largest > 0 && largest < 1e-3));
    QVector<QString> texts;
    texts.reserve(ticks.size());
    // Non-amount axes switch every tick to the exponent form once the largest magnitude reaches
    // 1e6, or is nonzero and below 1e-3. Amount axes never do.
    for (double tick : ticks) {
        // Ticks computed as multiples of the step carry rounding noise around zero.
        if (std::fabs(tick) < step * 1e-9) {
            // Zero is tested relative to the step: with a step of 0.1, a tick of 1e-17 is written
            // as 0.
            texts << QStringLiteral("0");
        } else if (exponent) {
            // The step read against the tick's own power of ten: 2,5E-05 and 1,25E-04.
            const int power = int(std::floor(std::log10(std::fabs(tick)) + 1e-9));
            const int digits = StepDecimals(step / std::pow(10.0, power));
            texts << locale.toString(tick, 'E', digits);
        } else {
            // All fixed ticks share the step's decimals: ticks 0, 2.5 and 5 give "0", "2.5" and
            // "5.0" in the regional form.
            texts << locale.toString(tick, 'f', StepDecimals(step));
        }
    }
    return texts;
}

// Keeps the base ticker's tick positions and replaces only their text. The amounts flag is fixed
// at construction, so rebuild replaces the ticker when the axis's flag no longer matches.
class RegionalTicker : public QCPAxisTicker
{
public:
    explicit RegionalTicker(bool amounts) : m_amounts(amounts) {}
    bool amounts() const { return m_amounts; }

protected:
    // The locale, format character and precision the axis passes are ignored; AxisTickTexts picks
    // one format for the whole set of ticks.
    QVector<QString> createLabelVector(const QVector<double> &ticks, const QLocale &, QChar,
                                       int) override
    {
        return AxisTickTexts(ticks, m_amounts);
    }

private:
    bool m_amounts;
};

// Value labels that would write over each other (a long sales series, say) are slanted, and
// when even slanted they would touch, only every k-th is written. Decided from the axis's length
// in pixels at each redraw, so a resize or a chart shown after being covered decides anew.
void FitValueLabels(QCPAxis *axis, const AxisState &state)
{
    // When labels are off, only the rotation is reset and the axis keeps its ticker.
    if (!state.labelsEnabled) {
        axis->setTickLabelRotation(0);
        return;
    }
    // A sorted copy, so gaps are measured between neighbours on the axis. The stored order stays
    // the order of adding, which setFirstValueLabelValue relies on.
    QVector<QPair<double, QString>> labels = state.labels;
    std::sort(labels.begin(), labels.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    double slant = 0;
    int every = 1;
    if (labels.size() > 1) {
        int widest = 0;
        const QFontMetrics metrics(axis->tickLabelFont());
        for (const auto &label : labels)
            widest = std::max(widest, metrics.horizontalAdvance(label.second));
        // Gaps between equal values are skipped. If every value is the same, gap stays at its
        // maximum, the pixel gap is huge and nothing is slanted.
        double gap = std::numeric_limits<double>::max();
        for (int i = 1; i < labels.size(); ++i) {
            if (labels[i].first > labels[i - 1].first)
                gap = std::min(gap, labels[i].first - labels[i - 1].first);
        }
        // The chart's own width: a chart not yet shown has not laid its plot out.
        const QCustomPlot *plot = axis->parentPlot();
        // The 6 is the 3-pixel contents margins on each side set in the constructor, so this is
        // the width the plot gets inside the widget.
        const int width = plot->parentWidget() ? plot->parentWidget()->width() - 6 : plot->width();
        const QMargins margins = axis->axisRect()->margins();
        const int length = std::max(1, width - margins.left() - margins.right());
        // Converts the smallest gap into pixels along the axis. A gap of 1 on a 600-pixel axis
        // with a range of 30 gives 20 pixels per label.
        const double gapPixels = gap * length / std::max(1e-300, axis->range().size());
        // Labels overlap when the widest one plus one average character of space is wider than the
        // smallest gap.
        if (widest + metrics.averageCharWidth() > gapPixels) {
            slant = -45;
            // Slanted labels stand apart by their height across the slant.
            const double needed = (metrics.height() + 2) * std::sqrt(2.0);
            every = std::max(1, int(std::ceil(needed / std::max(1e-9, gapPixels))));
        }
    }
    // A new text ticker is made on each call. The first label, the lowest value, is always
    // written, and then every k-th after it.
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    for (int i = 0; i < labels.size(); i += every)
        ticker->addTick(labels[i].first, labels[i].second);
    axis->setTicker(ticker);
    axis->setTickLabelRotation(slant);
}

} // namespace

// The source of truth for the chart. The plot's plottables and items are recreated from these
// fields on each rebuild.
struct ChartControl::Impl
{
    QCustomPlot *plot = nullptr;
    // placeTitles takes the header, footer and legendRow out of the plot layout and puts them
    // back. While an element is in the layout it belongs to the plot, and its flag says so;
    // otherwise the destructor below deletes it.
    QCPTextElement *header = nullptr;
    QCPTextElement *footer = nullptr;
    bool headerInLayout = false;
    bool legendInLayout = false;
    QCPLayoutGrid *legendRow = nullptr; // the legend with room around its frame
    bool footerInLayout = false;
    QString headerText;
    QString footerText;
    QFont headerFont;
    QFont footerFont;
    QFont legendFont;
    bool legendVisible = true;
    // While set, setters only record; setBatched(false) then applies everything in one rebuild.
    bool batched = false;
    std::array<Group, 2> groups;
    // Indexed by the Axis value as an integer.
    std::array<AxisState, 3> axes;
    std::optional<double> xMarker;
    QString xMarkerLabel;
    // Only 0 and 4 are stored; 4 makes paintEvent draw a frame.
    int border = 0;
    View3D view3D;
    // These groups are deleted and made again at the start of each rebuild.
    QList<QCPBarsGroup *> barsGroups;

    // d is a member of the widget, so this runs before QWidget's destructor deletes the plot
    // child. At that point the elements that are out of the layout are still alive and have no
    // other owner.
    ~Impl()
    {
        // Elements outside the layout belong to nobody else.
        if (!headerInLayout)
            delete header;
        if (!footerInLayout)
            delete footer;
        if (!legendInLayout)
            delete legendRow;
    }

    // Group numbers are 1-based and clamped. group(0) gives the first group and group(5) the
    // second.
    Group &group(int g) { return groups[std::clamp(g, 1, 2) - 1]; }
    const Group &group(int g) const { return groups[std::clamp(g, 1, 2) - 1]; }
    AxisState &axis(Axis a) { return axes[static_cast<int>(a)]; }
    const AxisState &axis(Axis a) const { return axes[static_cast<int>(a)]; }

    // Y2 is the plot's right-hand axis, yAxis2. The value after the switch catches an Axis outside
    // the three cases.
    QCPAxis *plotAxis(Axis a) const
    {
        switch (a) {
        case Axis::X:
            return plot->xAxis;
        case Axis::Y:
            return plot->yAxis;
        case Axis::Y2:
            return plot->yAxis2;
        }
        return plot->xAxis;
    }

    // Smallest distance between neighbouring X values of the bars, the width a bar slot takes.
    double barSlot() const
    {
        // Each bar series is measured on a sorted copy of its X values, and only positive gaps
        // count. X values 1, 2 and 4 give a slot of 1. With no bar series of two distinct X
        // values, the slot is 1.
        double slot = std::numeric_limits<double>::infinity();
        for (const Group &g : groups) {
            if (g.type != Type::Bars)
                continue;
            for (const Series &s : g.series) {
                QVector<double> keys = s.x;
                std::sort(keys.begin(), keys.end());
                for (int i = 1; i < keys.size(); ++i)
                    if (keys[i] > keys[i - 1])
                        slot = std::min(slot, keys[i] - keys[i - 1]);
            }
        }
        return std::isfinite(slot) ? slot : 1.0;
    }

    bool anyBars() const
    {
        // True when some group is of type Bars and has at least one series, even an empty one.
        return std::any_of(groups.begin(), groups.end(), [](const Group &g) {
            return g.type == Type::Bars && !g.series.isEmpty();
        });
    }

    // The automatic limits of an axis: the data's range widened to round steps.
    std::pair<double, double> autoRange(Axis a) const
    {
        // lo and hi start at plus and minus infinity. NaN and infinite values are skipped, so a
        // series of only such values leaves them there.
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        auto take = [&](const QVector<double> &values) {
            for (double v : values) {
                if (!std::isfinite(v))
                    continue;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        };
        // The X axis spans the series of both groups, whatever their types.
        if (a == Axis::X) {
            for (const Group &g : groups)
                for (const Series &s : g.series)
                    take(s.x);
            // Half a slot is added on each side so that the outer bars fit whole: X values 1..5
            // with a slot of 1 give 0.5..5.5.
            if (anyBars() && std::isfinite(lo)) {
                const double half = barSlot() / 2;
                lo -= half;
                hi += half;
            }
        } else {
            // The first group sets Y and the second sets Y2.
            const Group &g = groups[a == Axis::Y ? 0 : 1];
            for (const Series &s : g.series)
                take(s.y);
            // Areas and bars always include zero, so that they rise from it: data from 20 to 50
            // gives a range from 0.
            if (std::isfinite(lo) && g.type != Type::Lines) {
                lo = std::min(lo, 0.0);
                hi = std::max(hi, 0.0);
            }
        }
        // Without finite data the range is 0..1.
        if (!std::isfinite(lo))
            return {0, 1};
        // A single value is padded by a tenth of itself, or by 1 at zero: 50 gives 45..55 and 0
        // gives -1..1. This padded range is not rounded to steps.
        if (lo == hi) {
            const double pad = lo == 0 ? 1 : std::fabs(lo) / 10;
            return {lo - pad, hi + pad};
        }
        // With bars, the X limits stay on the half slots and are not rounded.
        if (a == Axis::X && anyBars())
            return {lo, hi};
        // Data from 3 to 47 gives NiceStep(8.8) = 10, so the range is 0..50. The 1e-9 keeps a
        // limit that already lies on a step, but divides to 4.9999999, from moving out a whole
        // step.
        const double step = NiceStep((hi - lo) / 5);
        return {std::floor(lo / step + 1e-9) * step, std::ceil(hi / step - 1e-9) * step};
    }

    double minInForce(Axis a) const
    {
        const AxisState &s = axis(a);
        // autoRange recomputes over all the data on every call; nothing is cached.
        return s.minAuto ? autoRange(a).first : s.min;
    }
    double maxInForce(Axis a) const
    {
        const AxisState &s = axis(a);
        return s.maxAuto ? autoRange(a).second : s.max;
    }
    double originInForce(Axis a) const
    {
        const AxisState &s = axis(a);
        // An automatic origin is the axis minimum, so bars then stand on the lower edge of the
        // plot.
        return s.originAuto ? minInForce(a) : s.origin;
    }

    // Where the bars of a value axis stand: its origin, or for Y2 without one the height on Y2 of
    // the line that an origin set on Y draws.
    double barBase(Axis a) const
    {
        // When Y2's origin is automatic and Y's is set, Y2's bars stand on the same screen line as
        // Y's origin. Y from 0 to 100 with origin 25 gives a share of 0.25, and Y2 from 0 to 8
        // then gives a base of 2. The share is clamped, so an origin outside Y's range maps to an
        // edge of Y2. An empty or reversed Y range falls back to Y2's own origin.
        const AxisState &y = axis(Axis::Y);
        if (a != Axis::Y2 || !axis(Axis::Y2).originAuto || y.originAuto)
            return originInForce(a);
        const double low = minInForce(Axis::Y), high = maxInForce(Axis::Y);
        if (!(high > low))
            return originInForce(a);
        const double share = std::clamp((y.origin - low) / (high - low), 0.0, 1.0);
        return minInForce(Axis::Y2) + share * (maxInForce(Axis::Y2) - minInForce(Axis::Y2));
    }

    // The point size of the smallest text the chart shows.
    double smallestFontPoints() const
    {
        // A font set in pixels reports pointSizeF -1, so QFontInfo supplies its actual size. Only
        // text that is shown counts: the fonts of visible axes, titles that have text, the legend
        // when switched on, and a header or footer with text. With none of these the result is 8.
        double smallest = std::numeric_limits<double>::max();
        const auto take = [&smallest](const QFont &font) {
            const double points =
                font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
            if (points > 0)
                smallest = std::min(smallest, points);
        };
        for (Axis a : {Axis::X, Axis::Y, Axis::Y2}) {
            if (!axis(a).visible)
                continue;
            take(plotAxis(a)->tickLabelFont());
            if (!axis(a).title.isEmpty())
                take(plotAxis(a)->labelFont());
        }
        if (legendVisible)
            take(legendFont);
        if (!headerText.isEmpty())
            take(headerFont);
        if (!footerText.isEmpty())
            take(footerFont);
        return smallest < std::numeric_limits<double>::max() ? smallest : 8.0;
    }

    void placeTitles()
    {
        // All three elements are taken out and simplify removes the emptied rows. They are then
        // inserted again in a fixed order: header on top, plot, legend row, footer. The order
        // therefore holds whichever of them were shown before.
        QCPLayoutGrid *layout = plot->plotLayout();
        if (headerInLayout) {
            layout->take(header);
            headerInLayout = false;
        }
        if (footerInLayout) {
            layout->take(footer);
            footerInLayout = false;
        }
        if (legendInLayout) {
            layout->take(legendRow);
            legendInLayout = false;
        }
        layout->simplify();
        header->setText(headerText);
        header->setFont(headerFont);
        footer->setText(footerText);
        footer->setFont(footerFont);
        if (!headerText.isEmpty()) {
            layout->insertRow(0);
            layout->addElement(0, 0, header);
            headerInLayout = true;
        }
        // The legend lies under the plot, in one row, so that it covers no point of any series.
        if (plot->legend->visible()) {
            layout->insertRow(layout->rowCount());
            layout->addElement(layout->rowCount() - 1, 0, legendRow);
            // The tiny stretch factor leaves the legend row at its minimal height and gives the
            // rest to the plot.
            layout->setRowStretchFactor(layout->rowCount() - 1, 0.001);
            legendInLayout = true;
        }
        if (!footerText.isEmpty()) {
            layout->insertRow(layout->rowCount());
            layout->addElement(layout->rowCount() - 1, 0, footer);
            footerInLayout = true;
        }
    }
};

ChartControl::ChartControl(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    // These 3-pixel margins are the 6 that FitValueLabels subtracts from the widget's width.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    d->plot = new QCustomPlot(this);
    d->plot->setObjectName(QStringLiteral("plot"));
    layout->addWidget(d->plot);

    d->headerFont = QFont(font().family(), 10, QFont::Bold);
    d->footerFont = QFont(font().family(), 8);
    d->legendFont = QFont(font().family(), 8);
    // The header and footer are made once and reused; placeTitles puts each into the layout only
    // while it has text.
    d->header = new QCPTextElement(d->plot, QString(), d->headerFont);
    d->footer = new QCPTextElement(d->plot, QString(), d->footerFont);
    d->axis(Axis::Y2).visible = false;
    // The legend is moved out of the axis rect's inset layout into legendRow, so it can sit below
    // the plot. Filling columns first with no wrap puts every entry in one row.
    d->plot->axisRect()->insetLayout()->take(d->plot->legend);
    d->plot->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    d->plot->legend->setWrap(0);
    d->plot->legend->setMargins(QMargins(4, 2, 4, 2));
    // Impl owns legendRow until placeTitles puts it into the plot layout.
    d->legendRow = new QCPLayoutGrid;
    d->legendRow->setMargins(QMargins(6, 2, 6, 4));
    d->legendRow->addElement(0, 0, d->plot->legend);
    // Bars and the fills of bands lie under the lines, so that a line over them stays seen.
    d->plot->addLayer(QStringLiteral("bars"), d->plot->layer(QStringLiteral("main")),
                      QCustomPlot::limBelow);

    // The labels are refitted before every replot, not only on rebuild, so a resize also changes
    // their slant and thinning.
    connect(d->plot, &QCustomPlot::beforeReplot, this, [this] {
        for (Axis a : {Axis::X, Axis::Y, Axis::Y2})
            if (d->axis(a).labelsEnabled)
                FitValueLabels(d->plotAxis(a), d->axis(a));
    });
    // Every release reports its button; a left release also emits clicked.
    connect(d->plot, &QCustomPlot::mouseRelease, this, [this](QMouseEvent *event) {
        const Qt::MouseButton button = event->button();
        emit mouseReleased(button);
        if (button == Qt::LeftButton)
            emit clicked();
    });
    // The first rebuild sets up ranges, tickers and layout before any data arrives.
    rebuild();
}

ChartControl::~ChartControl() = default;

void ChartControl::setBatched(bool batched)
{
    // Turning batching off rebuilds once with all the stored changes; turning it on rebuilds
    // nothing.
    d->batched = batched;
    refresh();
}

bool ChartControl::isBatched() const
{
    return d->batched;
}

void ChartControl::setChartType(int group, Type type)
{
    d->group(group).type = type;
    refresh();
}

ChartControl::Type ChartControl::chartType(int group) const
{
    return d->group(group).type;
}

void ChartControl::setSeriesCount(int group, int count)
{
    // A negative count gives 0. Growing adds empty Line series, and shrinking drops the last ones.
    d->group(group).series.resize(std::max(0, count));
    refresh();
}

int ChartControl::seriesCount(int group) const
{
    return d->group(group).series.size();
}

void ChartControl::setSeriesData(int group, int series, const QVector<double> &x,
                                 const QVector<double> &y)
{
    Group &g = d->group(group);
    // Series numbers are 1-based and numbers below 1 are ignored. A higher number grows the group,
    // and any series skipped over stay empty.
    if (series < 1)
        return;
    if (g.series.size() < series)
        g.series.resize(series);
    // The longer vector is cut to the shorter one: 5 X values and 3 Y values keep 3 points.
    const int n = std::min(x.size(), y.size());
    g.series[series - 1].x = x.mid(0, n);
    g.series[series - 1].y = y.mid(0, n);
    refresh();
}

void ChartControl::setSeriesStyle(int group, int series, Style style)
{
    Group &g = d->group(group);
    if (series < 1)
        return;
    if (g.series.size() < series)
        g.series.resize(series);
    g.series[series - 1].style = style;
    refresh();
}

ChartControl::Style ChartControl::seriesStyle(int group, int series) const
{
    const Group &g = d->group(group);
    // An unknown series reads as Line, the same style a new series starts with.
    return series >= 1 && series <= g.series.size() ? g.series[series - 1].style : Style::Line;
}

QVector<double> ChartControl::seriesX(int group, int series) const
{
    const Group &g = d->group(group);
    return series >= 1 && series <= g.series.size() ? g.series[series - 1].x : QVector<double>();
}

QVector<double> ChartControl::seriesY(int group, int series) const
{
    const Group &g = d->group(group);
    return series >= 1 && series <= g.series.size() ? g.series[series - 1].y : QVector<double>();
}

void ChartControl::clearData(int group)
{
    // The series go but their labels stay, so new data picks up the old names by position.
    d->group(group).series.clear();
    refresh();
}

void ChartControl::addSeriesLabel(int group, const QString &text)
{
    // Labels pair with series by position: the n-th label added names the n-th series.
    d->group(group).labels.append(text);
    refresh();
}

void ChartControl::clearSeriesLabels(int group)
{
    d->group(group).labels.clear();
    refresh();
}

QStringList ChartControl::seriesLabels(int group) const
{
    return d->group(group).labels;
}

void ChartControl::setHeader(const QString &text)
{
    d->headerText = text;
    refresh();
}

QString ChartControl::header() const
{
    return d->headerText;
}

void ChartControl::setHeaderFont(const QString &family, double pointSize)
{
    // A font built from the family alone. Other attributes, such as the bold of the default header
    // font, are not kept.
    d->headerFont = QFont(family);
    d->headerFont.setPointSizeF(pointSize);
    refresh();
}

QFont ChartControl::headerFont() const
{
    return d->headerFont;
}

void ChartControl::setFooter(const QString &text)
{
    d->footerText = text;
    refresh();
}

QString ChartControl::footer() const
{
    return d->footerText;
}

void ChartControl::setFooterFont(const QString &family, double pointSize)
{
    d->footerFont = QFont(family);
    d->footerFont.setPointSizeF(pointSize);
    refresh();
}

QFont ChartControl::footerFont() const
{
    return d->footerFont;
}

void ChartControl::setLegendFont(const QString &family, double pointSize)
{
    d->legendFont = QFont(family);
    d->legendFont.setPointSizeF(pointSize);
    refresh();
}

QFont ChartControl::legendFont() const
{
    return d->legendFont;
}

void ChartControl::setLegendVisible(bool visible)
{
    // Even when switched on, the legend shows only if some series or the marker has a label.
    d->legendVisible = visible;
    refresh();
}

bool ChartControl::isLegendVisible() const
{
    return d->legendVisible;
}

void ChartControl::setAxisTitle(Axis axis, const QString &title)
{
    d->axis(axis).title = title;
    refresh();
}

QString ChartControl::axisTitle(Axis axis) const
{
    return d->axis(axis).title;
}

void ChartControl::setAxisMin(Axis axis, double value)
{
    // Fixes the limit; axisMin reads back the limit in force, which is computed from the data
    // while the limit is automatic.
    d->axis(axis).min = value;
    d->axis(axis).minAuto = false;
    refresh();
}

void ChartControl::setAxisMax(Axis axis, double value)
{
    d->axis(axis).max = value;
    d->axis(axis).maxAuto = false;
    refresh();
}

void ChartControl::setAxisOrigin(Axis axis, double value)
{
    // The fixed origin sets where bars stand and draws a crossing line when it lies strictly
    // inside the range.
    d->axis(axis).origin = value;
    d->axis(axis).originAuto = false;
    refresh();
}

double ChartControl::axisMin(Axis axis) const
{
    return d->minInForce(axis);
}

double ChartControl::axisMax(Axis axis) const
{
    return d->maxInForce(axis);
}

double ChartControl::axisOrigin(Axis axis) const
{
    return d->originInForce(axis);
}

void ChartControl::setAxisMinAuto(Axis axis)
{
    d->axis(axis).minAuto = true;
    refresh();
}

void ChartControl::setAxisMaxAuto(Axis axis)
{
    d->axis(axis).maxAuto = true;
    refresh();
}

bool ChartControl::isAxisMinAuto(Axis axis) const
{
    return d->axis(axis).minAuto;
}

bool ChartControl::isAxisMaxAuto(Axis axis) const
{
    return d->axis(axis).maxAuto;
}

void ChartControl::setAxisVisible(Axis axis, bool visible)
{
    d->axis(axis).visible = visible;
    refresh();
}

bool ChartControl::isAxisVisible(Axis axis) const
{
    return d->axis(axis).visible;
}

void ChartControl::setValueLabelsEnabled(Axis axis, bool enabled)
{
    // While on, the axis shows its value labels in place of computed ticks.
    d->axis(axis).labelsEnabled = enabled;
    refresh();
}

bool ChartControl::valueLabelsEnabled(Axis axis) const
{
    return d->axis(axis).labelsEnabled;
}

void ChartControl::addValueLabel(Axis axis, double value, const QString &text)
{
    d->axis(axis).labels.append({value, text});
    refresh();
}

void ChartControl::clearValueLabels(Axis axis)
{
    d->axis(axis).labels.clear();
    refresh();
}

void ChartControl::setFirstValueLabelValue(Axis axis, double value)
{
    // Changes the value of the label added first. With no labels nothing happens, not even a
    // refresh.
    auto &labels = d->axis(axis).labels;
    if (labels.isEmpty())
        return;
    labels.first().first = value;
    refresh();
}

QVector<QPair<double, QString>> ChartControl::valueLabels(Axis axis) const
{
    return d->axis(axis).labels;
}

void ChartControl::setAxisLabelUnit(Axis axis, double perUnit)
{
    // NaN, infinite, zero or negative units are stored as 1. No refresh follows.
    d->axis(axis).labelUnit = perUnit > 0 && std::isfinite(perUnit) ? perUnit : 1;
}

double ChartControl::axisLabelUnit(Axis axis) const
{
    return d->axis(axis).labelUnit;
}

void ChartControl::setXMarker(double position, const QString &label)
{
    // A red dashed vertical line at this X position; a nonempty label also puts it in the legend.
    d->xMarker = position;
    d->xMarkerLabel = label;
    refresh();
}

void ChartControl::clearXMarker()
{
    d->xMarker.reset();
    d->xMarkerLabel.clear();
    refresh();
}

QString ChartControl::xMarkerLabel() const
{
    return d->xMarkerLabel;
}

void ChartControl::setAxisAmounts(Axis axis, bool amounts)
{
    d->axis(axis).amounts = amounts;
    refresh();
}

bool ChartControl::axisAmounts(Axis axis) const
{
    return d->axis(axis).amounts;
}

std::optional<double> ChartControl::xMarker() const
{
    return d->xMarker;
}

void ChartControl::setBorderType(int type)
{
    // Only 4 is kept and any other value gives 0. The frame is drawn in paintEvent, so a repaint
    // is enough and no rebuild is needed.
    d->border = type == 4 ? 4 : 0;
    update();
}

int ChartControl::borderType() const
{
    return d->border;
}

void ChartControl::setView3D(int depth, int elevation, int rotation)
{
    // A negative depth is stored as 0, the flat view.
    d->view3D = View3D{std::max(0, depth), elevation, rotation};
    refresh();
}

int ChartControl::view3DDepth() const
{
    return d->view3D.depth;
}

int ChartControl::view3DElevation() const
{
    return d->view3D.elevation;
}

int ChartControl::view3DRotation() const
{
    return d->view3D.rotation;
}

namespace {

QSize RenderSize(const QWidget *widget)
{
    const QSize size = widget->size();
    // A widget smaller than 100 by 80, such as one not yet laid out, renders at 640 by 480.
    return size.width() >= 100 && size.height() >= 80 ? size : QSize(640, 480);
}

} // namespace

void ChartControl::copyToClipboard(int format)
{
    // Rebuilds first so that changes held back while batched are included. The bitmap is always
    // placed; format 2 adds SVG of the same size.
    rebuild();
    const QSize size = RenderSize(d->plot);
    auto *data = new QMimeData;
    data->setImageData(toImage(size));
    if (format == 2) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(d->headerText);
        QCPPainter painter(&generator);
        // toPainter lays the plot out again for this size before drawing.
        d->plot->toPainter(&painter, size.width(), size.height());
        painter.end();
        data->setData(QStringLiteral("image/svg+xml"), buffer.data());
    }
    SetClipboardData(data);
}

void ChartControl::drawTo(QPainter &painter, const QRectF &box, double textPoints)
{
    const QPaintDevice *device = painter.device();
    // A painter without a device, an empty box or a non-positive text size draws nothing.
    if (!device || box.width() <= 0 || box.height() <= 0 || textPoints <= 0)
        return;
    rebuild();
    // The chart is recorded at the picture's resolution and scaled onto the page: the scale that
    // brings its smallest font to textPoints decides the size it is laid out for.
    QPicture picture;
    // With textPoints 10, a smallest font of 8, a device at 600 dpi and a picture at 96 dpi, the
    // scale is 1.25 * 6.25 = 7.8125. A box 3000 pixels wide is then laid out 384 logical pixels
    // wide, and the smallest text comes out at 10 points on the device.
    const double scale =
        textPoints / d->smallestFontPoints() * device->logicalDpiX() / picture.logicalDpiX();
    const QSize logical(std::max(1, int(box.width() / scale)),
                        std::max(1, int(box.height() / scale)));
    {
        QCPPainter recorder(&picture);
        d->plot->toPainter(&recorder, logical.width(), logical.height());
    }
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(scale, scale);
    // The clip is in the scaled system, so the chart stays within the box.
    painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(logical)), Qt::IntersectClip);
    painter.drawPicture(QPointF(0, 0), picture);
    painter.restore();
}

void ChartControl::drawVector(ChartPagePainter &page, const QRectF &target)
{
    // Draws at the target's size, 1:1, into the painter of a page that has been begun. An inactive
    // painter or an empty target draws nothing.
    QCPPainter &painter = *page.m_painter;
    const QSize size = target.size().toSize();
    if (!painter.isActive() || size.width() <= 0 || size.height() <= 0)
        return;
    rebuild();
    painter.save();
    painter.translate(target.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), size));
    painter.setMode(QCPPainter::pmVectorized);
    d->plot->toPainter(&painter, size.width(), size.height());
    painter.restore();
}

// Owns a QCPPainter for a page that charts are drawn onto with drawVector; the destructor ends the
// painter if it is still active.
ChartPagePainter::ChartPagePainter() : m_painter(std::make_unique<QCPPainter>()) {}

ChartPagePainter::~ChartPagePainter()
{
    if (m_painter->isActive())
        m_painter->end();
}

bool ChartPagePainter::begin(QPaintDevice *device)
{
    return m_painter->begin(device);
}

bool ChartPagePainter::end()
{
    return m_painter->end();
}

QPainter &ChartPagePainter::painter()
{
    return *m_painter;
}

QImage ChartControl::toImage(const QSize &size) const
{
    // The method is const, yet it rebuilds, because changes held while batched may not be on the
    // plot yet.
    const_cast<ChartControl *>(this)->rebuild();
    return d->plot->toPixmap(size.width(), size.height()).toImage();
}

QCustomPlot *ChartControl::plot() const
{
    return d->plot;
}

QStringList ChartControl::tickTexts(Axis axis) const
{
    // The immediate replot runs the label fitting and tick computation for the current size, so
    // the texts returned are those just drawn.
    d->plot->replot(QCustomPlot::rpImmediateRefresh);
    const QVector<QString> texts = d->plotAxis(axis)->tickVectorLabels();
    return QStringList(texts.begin(), texts.end());
}

double ChartControl::tickLabelRotation(Axis axis) const
{
    // Replots first for the same reason as tickTexts, since the slant is chosen during the replot.
    d->plot->replot(QCustomPlot::rpImmediateRefresh);
    return d->plotAxis(axis)->tickLabelRotation();
}

void ChartControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A chart filled while covered or hidden lays its labels out for the size it now shows at.
    d->plot->replot(QCustomPlot::rpQueuedReplot);
}

void ChartControl::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Only border type 4 draws a frame: 2 pixels in the text colour, inset by 1 so that its whole
    // width lies inside the widget.
    if (d->border != 4)
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void ChartControl::refresh()
{
    // While batched, changes wait until setBatched(false) or an output method calls rebuild.
    if (!d->batched)
        rebuild();
}

void ChartControl::rebuild()
{
    QCustomPlot *plot = d->plot;
    // Everything drawn comes from Impl, so all items, plottables and bar groups are removed and
    // made again; legend entries go with their plottables.
    plot->clearItems();
    plot->clearPlottables();
    qDeleteAll(d->barsGroups);
    d->barsGroups.clear();

    for (Axis a : {Axis::X, Axis::Y, Axis::Y2}) {
        const AxisState &s = d->axis(a);
        QCPAxis *axis = d->plotAxis(a);
        axis->setLabel(s.title);
        axis->setRange(d->minInForce(a), d->maxInForce(a));
        // With value labels on, a text ticker is set now and refitted at each replot. Otherwise
        // the regional ticker is kept when its amounts flag matches and replaced when it does not,
        // which also replaces a text ticker left by value labels.
        if (s.labelsEnabled)
            FitValueLabels(axis, s);
        else if (const auto ticker = axis->ticker().dynamicCast<RegionalTicker>();
                 !ticker || ticker->amounts() != s.amounts)
            axis->setTicker(QSharedPointer<QCPAxisTicker>(new RegionalTicker(s.amounts)));
        // Only FitValueLabels slants labels, so every other axis is set upright.
        if (!s.labelsEnabled)
            axis->setTickLabelRotation(0);
    }
    plot->xAxis->setVisible(d->axis(Axis::X).visible);
    plot->yAxis->setVisible(d->axis(Axis::Y).visible);
    plot->yAxis2->setVisible(d->axis(Axis::Y2).visible);
    // The top axis is always hidden; Y2 shows only when asked, being hidden from the constructor
    // on.
    plot->xAxis2->setVisible(false);

    bool anyLabel = false;
    // The colour counter runs on across both groups, so the second group continues where the first
    // stopped.
    int colour = 0;
    // One slot is computed over the bars of both groups and shared by both.
    const double slot = d->barSlot();
    struct Shade
    {
        QCPAbstractPlottable *first; // the first bound's curve, which had the band's label
        const Series *low, *high;
        QColor colour;
        QCPAxis *axis;
    };
    std::vector<Shade> shades;
    for (int g = 0; g < 2; ++g) {
        const Group &group = d->groups[g];
        QCPAxis *valueAxis = g == 0 ? plot->yAxis : plot->yAxis2;
        const Axis valueId = g == 0 ? Axis::Y : Axis::Y2;
        QCPBarsGroup *barsGroup = nullptr;
        // Only several bar series get a group, which sets them side by side in the slot with no
        // space between them. A slot of 1 with 4 series gives bars 0.2 wide, together 0.8, leaving
        // 0.2 between slots.
        if (group.type == Type::Bars && group.series.size() > 1) {
            barsGroup = new QCPBarsGroup(plot);
            barsGroup->setSpacing(0);
            d->barsGroups.append(barsGroup);
        }
        QCPAbstractPlottable *openBand = nullptr; // the first bound of a band, until the second
        for (int s = 0; s < group.series.size(); ++s) {
            const Series &series = group.series[s];
            // A Band series counts as a bound only in a Lines group and not in first place. A
            // first series styled Band is drawn as a plain line.
            const bool band = series.style == Style::Band && s > 0 && group.type == Type::Lines;
            // The step back, followed by the step forward below, gives a bound the previous
            // series' colour. Series A, then two bounds, all get colour 0 and the next series gets
            // colour 1.
            if (band)
                --colour; // the colour of the series it bounds
            const QColor c = SeriesColours[colour++ % SeriesColours.size()];
            QCPAbstractPlottable *plottable = nullptr;
            switch (group.type) {
            case Type::Lines: {
                auto *curve = new Curve3D(plot->xAxis, valueAxis);
                curve->view = d->view3D;
                curve->setData(series.x, series.y);
                // Band bounds are drawn thinner and dashed.
                curve->setPen(QPen(c, band ? 1 : 1.5, band ? Qt::DashLine : Qt::SolidLine));
                // Points style draws 6-pixel discs with no line between them.
                if (series.style == Style::Points) {
                    curve->setLineStyle(QCPCurve::lsNone);
                    curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 6));
                }
                plottable = curve;
                break;
            }
            case Type::Areas: {
                auto *graph = new Area3D(plot->xAxis, valueAxis);
                graph->view = d->view3D;
                graph->setData(series.x, series.y);
                graph->setPen(QPen(c, 1));
                QColor fill = c;
                // The fill is partly transparent so overlapping areas stay visible.
                fill.setAlpha(110);
                graph->setBrush(fill);
                plottable = graph;
                break;
            }
            case Type::Bars: {
                auto *bars = new Bars3D(plot->xAxis, valueAxis);
                bars->view = d->view3D;
                bars->setWidth(slot * 0.8 / std::max<qsizetype>(1, group.series.size()));
                // QCPBars stacks a bar on its base value; the bar of a value reaches that value
                // on the axis, so it is drawn as its distance from the origin.
                const double origin = d->barBase(valueId);
                // With origin 10, a value of 25 becomes a length of 15 from a base of 10, so the
                // bar spans 10 to 25. A value of 4 becomes -6 and the bar runs down from 10 to 4.
                QVector<double> lengths = series.y;
                for (double &v : lengths)
                    v -= origin;
                bars->setBaseValue(origin);
                bars->setData(series.x, lengths);
                bars->setPen(QPen(c.darker(150)));
                bars->setBrush(c);
                if (barsGroup)
                    bars->setBarsGroup(barsGroup);
                bars->setLayer(QStringLiteral("bars"));
                plottable = bars;
                break;
            }
            }
            // A series is named only by a nonempty label at its own position; otherwise it is left
            // out of the legend.
            if (s < group.labels.size() && !group.labels[s].isEmpty()) {
                plottable->setName(group.labels[s]);
                anyLabel = true;
            } else {
                plottable->removeFromLegend();
            }
            // Bounds pair in order. The first opens a band, the next closes it against the series
            // before it, and any non-band series drops an unclosed one. Three bounds in a row make
            // one band from the first two, while the third waits for a partner.
            if (!band) {
                openBand = nullptr;
            } else if (!openBand) {
                openBand = plottable;
            } else {
                // These pointers into d->groups stay valid because the groups are not changed
                // during this rebuild.
                shades.push_back({openBand, &group.series[s - 1], &series, c, valueAxis});
                openBand = nullptr;
            }
        }
    }
    // The area between a band's two bounds is shaded in the colour of its line, beneath the
    // lines, so the band reads apart from the line it surrounds; the shade stands for the band in
    // the legend. Shades come after every series, which keep their places among the plottables.
    for (const Shade &band : shades) {
        // The low bound runs forward and the high bound backward, so the curve closes around the
        // band. A QCPCurve draws its points in this order.
        QVector<double> x = band.low->x, y = band.low->y;
        for (qsizetype i = band.high->x.size() - 1; i >= 0; --i) {
            x << band.high->x[i];
            y << band.high->y[i];
        }
        auto *shade = new QCPCurve(plot->xAxis, band.axis);
        shade->setData(x, y);
        shade->setPen(Qt::NoPen);
        QColor colour = band.colour;
        colour.setAlpha(60);
        shade->setBrush(colour);
        shade->setLayer(QStringLiteral("bars"));
        // The shade takes over the first bound's legend entry; the second bound keeps its own
        // entry if it was labelled.
        if (band.first->name().isEmpty()) {
            shade->removeFromLegend();
        } else {
            shade->setName(band.first->name());
            band.first->removeFromLegend();
        }
    }

    // The other axis crosses at Origin; a line marks the crossing when it is inside the range.
    auto crossing = [&](Axis a, bool vertical) {
        // Only an origin that has been set and lies strictly inside the range draws a line,
        // because an automatic origin is the minimum. An X range of 0..10 with origin 4 gives a
        // vertical line at 4. A straight-line item runs through its two points across the whole
        // plot.
        const AxisState &s = d->axis(a);
        const double o = d->originInForce(a);
        if (s.originAuto || o <= d->minInForce(a) || o >= d->maxInForce(a))
            return;
        auto *line = new QCPItemStraightLine(plot);
        QCPAxis *valueAxis = a == Axis::Y2 ? plot->yAxis2 : plot->yAxis;
        line->point1->setAxes(plot->xAxis, valueAxis);
        line->point2->setAxes(plot->xAxis, valueAxis);
        line->point1->setCoords(vertical ? o : 0, vertical ? 0 : o);
        line->point2->setCoords(vertical ? o : 1, vertical ? 1 : o);
        line->setPen(QPen(Qt::black));
    };
    // Only the X and Y origins draw a crossing line; the Y2 origin draws none.
    crossing(Axis::X, true);
    crossing(Axis::Y, false);

    if (d->xMarker) {
        // The item's points use the plot's default axes, so (x, 0) and (x, 1) give a vertical line
        // at the marker.
        auto *marker = new QCPItemStraightLine(plot);
        marker->point1->setCoords(*d->xMarker, 0);
        marker->point2->setCoords(*d->xMarker, 1);
        const QPen pen(Qt::red, 1, Qt::DashLine);
        marker->setPen(pen);
        // The graph added for the legend has no data, so it draws nothing in the plot.
        if (!d->xMarkerLabel.isEmpty()) {
            // The line is an item, which a legend does not list: an empty graph in its pen
            // stands for it there.
            auto *entry = plot->addGraph();
            entry->setPen(pen);
            entry->setName(d->xMarkerLabel);
            anyLabel = true;
        }
    }

    plot->legend->setFont(d->legendFont);
    // The legend appears only when it is switched on and at least one entry has a label.
    plot->legend->setVisible(d->legendVisible && anyLabel);
    // Runs after the legend's visibility is set, because placeTitles reads it.
    d->placeTitles();
    // A queued replot merges several rebuilds in one event loop pass into one redraw; beforeReplot
    // refits value labels at that point.
    plot->replot(QCustomPlot::rpQueuedReplot);
}
