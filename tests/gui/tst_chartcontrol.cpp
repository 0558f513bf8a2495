// The chart component read back through its own interface and the plot it draws.

#include "TestSupport.h"
#include "shell/ChartControl.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <qcustomplot.h>

// Qt Test runs each private slot as a test function, and runs a slot that has a _data twin once
// per row the twin adds, with the row's columns read through QFETCH. Each case builds its own
// ChartControl on the stack, so no chart state passes from one case to the next.
class TestChartControl : public QObject
{
    Q_OBJECT

private slots:
    void seriesAndLabelsReadBack();
    void groupsDrawInTheirTypeOnTheirAxis();
    void seriesStylesPointsAndBands();
    void automaticLimits_data();
    void automaticLimits();
    void fixedLimitsAndOrigin();
    void valueLabelsReplaceNumbers();
    void crowdedValueLabelsAreSlanted();
    void longSeriesLabelsThinOutAndFollowTheSize();
    void tickTextsShareOneFormat_data();
    void tickTextsShareOneFormat();
    void xMarkerAndBorder();
    void batchedUpdateRedrawsOnce();
    void titlesAndFonts();
    void view3DChangesTheBars();
    void view3DDrawsLinesAndAreasInDepth_data();
    void view3DDrawsLinesAndAreasInDepth();
    void copyAsBitmapAndVector();
    void drawToFillsTheBoxOnly();
    void clickAndMouseUp();
    void barTopsAtTheirValuesWithAnOrigin_data();
    void barTopsAtTheirValuesWithAnOrigin();
    void tickTextsHaveTheStepsDecimals_data();
    void tickTextsHaveTheStepsDecimals();
    void legendLiesOutsideThePlot();
};

// Series are addressed by group and then by series number, both counted from 1 here. X and Y
// vectors read back as set, except that Y is cut to the length of X: three Y values against two X
// values read back as {7, 8}. The legend holds one entry per series label and is visible while
// there are labels.
void TestChartControl::seriesAndLabelsReadBack()
{
    ChartControl chart;
    chart.setSeriesCount(1, 2);
    chart.setSeriesData(1, 1, {1, 2, 3}, {4, 5, 6});
    chart.setSeriesData(1, 2, {1, 2}, {7, 8, 99}); // extra Y value ignored
    chart.addSeriesLabel(1, QStringLiteral("Vida"));
    chart.addSeriesLabel(1, QStringLiteral("Uso"));
    QCOMPARE(chart.seriesCount(1), 2);
    QCOMPARE(chart.seriesX(1, 1), QVector<double>({1, 2, 3}));
    QCOMPARE(chart.seriesY(1, 2), QVector<double>({7, 8}));
    QCOMPARE(chart.seriesLabels(1), QStringList({"Vida", "Uso"}));
    QCOMPARE(chart.plot()->legend->itemCount(), 2);
    QVERIFY(chart.plot()->legend->visible());

    chart.setSeriesCount(1, 1); // the first series keeps its points
    QCOMPARE(chart.seriesY(1, 1), QVector<double>({4, 5, 6}));
    // Shrinking the count from two to one drops the second series, so reading it gives empty
    // vectors rather than its old points.
    QVERIFY(chart.seriesX(1, 2).isEmpty());
    chart.clearSeriesLabels(1);
    QVERIFY(chart.seriesLabels(1).isEmpty());
    QVERIFY(!chart.plot()->legend->visible());
    // clearData empties the group in both places: the stored state reports no series and the plot
    // has no plottables left.
    chart.clearData(1);
    QCOMPARE(chart.seriesCount(1), 0);
    QCOMPARE(chart.plot()->plottableCount(), 0);
}

// Each group has its own chart type and value axis: group 1 is drawn against the left Y axis,
// group 2 against Y2 once that axis is made visible. Plottables come in group order, so indices 0
// and 1 are group 1's two bar series and index 2 is group 2's line.
void TestChartControl::groupsDrawInTheirTypeOnTheirAxis()
{
    ChartControl chart;
    chart.setChartType(1, ChartControl::Type::Bars);
    chart.setChartType(2, ChartControl::Type::Lines);
    chart.setSeriesData(1, 1, {1, 2, 3}, {10, 20, 30});
    chart.setSeriesData(1, 2, {1, 2, 3}, {11, 21, 31});
    chart.setSeriesData(2, 1, {1, 2, 3}, {0.1, 0.2, 0.3});
    chart.setAxisVisible(ChartControl::Axis::Y2, true);
    QCOMPARE(chart.plot()->plottableCount(), 3);
    auto *bars = qobject_cast<QCPBars *>(chart.plot()->plottable(0));
    QVERIFY(bars);
    QVERIFY(bars->barsGroup()); // two bar series side by side
    QCOMPARE(bars->valueAxis(), chart.plot()->yAxis);
    // A Lines group is drawn as a QCPCurve and an Areas group as a QCPGraph, so a cast to the
    // other class gives null and the check fails.
    auto *line = qobject_cast<QCPCurve *>(chart.plot()->plottable(2));
    QVERIFY(line);
    QCOMPARE(line->valueAxis(), chart.plot()->yAxis2);
    QVERIFY(chart.plot()->yAxis2->visible());
    QVERIFY(bars->layer()->index() < line->layer()->index()); // the line is drawn over the bars

    // Changing the type rebuilds the group's plottables: index 0, which held the bars, now holds a
    // filled QCPGraph.
    chart.setChartType(1, ChartControl::Type::Areas);
    auto *area = qobject_cast<QCPGraph *>(chart.plot()->plottable(0));
    QVERIFY(area);
    QVERIFY(area->brush().style() != Qt::NoBrush);
    QCOMPARE(chart.chartType(1), ChartControl::Type::Areas);
}

// Series 2 and 3 are styled as bands bounding the line of series 1, and series 4 is drawn as
// points. The result is five plottables: the four series curves followed by one extra curve for
// the band's shade.
void TestChartControl::seriesStylesPointsAndBands()
{
    ChartControl chart;
    chart.setSeriesData(1, 1, {1, 2, 3}, {1, 2, 3});
    chart.setSeriesData(1, 2, {1, 2, 3}, {0, 1, 2});
    chart.setSeriesData(1, 3, {1, 2, 3}, {2, 3, 4});
    chart.setSeriesData(1, 4, {1, 2, 3}, {1, 3, 3});
    chart.setSeriesStyle(1, 2, ChartControl::Style::Band);
    chart.setSeriesStyle(1, 3, ChartControl::Style::Band);
    chart.setSeriesStyle(1, 4, ChartControl::Style::Points);
    chart.setSeriesData(1, 4, {1, 2}, {1, 2}); // new points keep the style
    QCOMPARE(chart.seriesStyle(1, 1), ChartControl::Style::Line);
    QCOMPARE(chart.seriesStyle(1, 4), ChartControl::Style::Points);
    // A series number that was never set, such as 9, reads back the default Line style rather than
    // failing.
    QCOMPARE(chart.seriesStyle(1, 9), ChartControl::Style::Line);

    // The four series and the band's shade.
    QCOMPARE(chart.plot()->plottableCount(), 5);
    // Every plottable here is expected to be a QCPCurve; a null result fails the check below.
    const auto curve = [&chart](int i) {
        return qobject_cast<QCPCurve *>(chart.plot()->plottable(i));
    };
    QVERIFY(curve(0) && curve(1) && curve(2) && curve(3) && curve(4));
    QCOMPARE(curve(0)->pen().style(), Qt::SolidLine);
    for (int band : {1, 2}) { // dashed, in the colour of the line they bound
        QCOMPARE(curve(band)->pen().style(), Qt::DashLine);
        QCOMPARE(curve(band)->pen().color(), curve(0)->pen().color());
    }
    // Between the bounds, a shade of that colour beneath the lines: along the lower bound and
    // back along the upper one.
    QCPCurve *shade = curve(4);
    // Only the RGB parts are compared because the shade's alpha is lowered. It has no outline and
    // sits on a lower layer than the line, so the lines stay visible over it.
    QCOMPARE(shade->brush().color().rgb(), curve(0)->pen().color().rgb());
    QVERIFY(shade->brush().color().alpha() < 255);
    QCOMPARE(shade->pen().style(), Qt::NoPen);
    QVERIFY(shade->layer()->index() < curve(0)->layer()->index());
    // Worked numbers: the lower bound {0, 1, 2} is followed forward and the upper bound {2, 3, 4}
    // backward, so the shade has 3 + 3 = 6 points. Point 2 is the last lower value, 2, and point 3
    // starts the way back at the upper bound's last value, 4.
    QCOMPARE(shade->dataCount(), 6);
    QCOMPARE(shade->data()->at(2)->value, 2.0);
    QCOMPARE(shade->data()->at(3)->value, 4.0);
    // The points series draws no connecting line, only scatter symbols. Unlike the two bands, it
    // gets a colour of its own rather than the colour of series 1.
    QCOMPARE(curve(3)->lineStyle(), QCPCurve::lsNone);
    QVERIFY(!curve(3)->scatterStyle().isNone());
    QVERIFY(curve(3)->pen().color() != curve(0)->pen().color());
}

// Each row gives a chart type, the Y data and the Y limits expected when both limits are
// automatic. Lines round 2.2..9.3 out to 2..10, bars start from zero so 3..47 gives 0..50, a flat
// line at 5 is widened to 4.5..5.5 so the range is not empty, and a chart with no data gets 0..1.
void TestChartControl::automaticLimits_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector<double>>("y");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::newRow("lines") << int(ChartControl::Type::Lines) << QVector<double>{2.2, 9.3} << 2.0
                           << 10.0;
    QTest::newRow("bars from zero")
        << int(ChartControl::Type::Bars) << QVector<double>{3, 47} << 0.0 << 50.0;
    QTest::newRow("flat line") << int(ChartControl::Type::Lines) << QVector<double>{5, 5} << 4.5
                               << 5.5;
    QTest::newRow("no data") << int(ChartControl::Type::Lines) << QVector<double>{} << 0.0 << 1.0;
}

// X is built as 1, 2, ... to match the length of Y. The empty row sets no series at all, so it
// measures the limits of an untouched chart. The origin is expected at the automatic minimum, and
// the QCustomPlot axis's upper bound must equal the reported maximum, so the reported and drawn
// ranges agree to within 1e-12.
void TestChartControl::automaticLimits()
{
    QFETCH(int, type);
    QFETCH(QVector<double>, y);
    QFETCH(double, min);
    QFETCH(double, max);
    ChartControl chart;
    chart.setChartType(1, ChartControl::Type(type));
    QVector<double> x;
    for (int i = 0; i < y.size(); ++i)
        x.append(i + 1);
    if (!y.isEmpty())
        chart.setSeriesData(1, 1, x, y);
    QVERIFY(chart.isAxisMinAuto(ChartControl::Axis::Y));
    VERIFY_APPROX(chart.axisMin(ChartControl::Axis::Y), min, 1e-12);
    VERIFY_APPROX(chart.axisMax(ChartControl::Axis::Y), max, 1e-12);
    VERIFY_APPROX(chart.axisOrigin(ChartControl::Axis::Y), min, 1e-12);
    VERIFY_APPROX(chart.plot()->yAxis->range().upper, max, 1e-12);
}

// Fixed X limits of 10..60 override the data's 0..100, both in what the control reports and in the
// QCustomPlot range. A Y origin adds one plot item. Setting both limits back to automatic brings
// back the data's bounds, 0 and 100.
void TestChartControl::fixedLimitsAndOrigin()
{
    ChartControl chart;
    chart.setSeriesData(1, 1, {0, 100}, {0, 1});
    chart.setAxisMin(ChartControl::Axis::X, 10);
    chart.setAxisMax(ChartControl::Axis::X, 60);
    chart.setAxisOrigin(ChartControl::Axis::Y, 0.5);
    QVERIFY(!chart.isAxisMinAuto(ChartControl::Axis::X));
    QCOMPARE(chart.axisMin(ChartControl::Axis::X), 10.0);
    QCOMPARE(chart.axisMax(ChartControl::Axis::X), 60.0);
    QCOMPARE(chart.plot()->xAxis->range(), QCPRange(10, 60));
    QCOMPARE(chart.axisOrigin(ChartControl::Axis::Y), 0.5);
    QCOMPARE(chart.plot()->itemCount(), 1); // the crossing line
    chart.setAxisMinAuto(ChartControl::Axis::X);
    chart.setAxisMaxAuto(ChartControl::Axis::X);
    QCOMPARE(chart.axisMin(ChartControl::Axis::X), 0.0);
    QCOMPARE(chart.axisMax(ChartControl::Axis::X), 100.0);
}

// With value labels enabled, the X axis shows texts at the given values in place of numbers,
// through a QCPAxisTickerText. setFirstValueLabelValue moves only the first label: Jan/98, added
// at 1, is read back at 0.5, while Fev/98 stays at 2. Disabling the labels removes the text
// ticker, and clearValueLabels empties the stored list.
void TestChartControl::valueLabelsReplaceNumbers()
{
    ChartControl chart;
    chart.setValueLabelsEnabled(ChartControl::Axis::X, true);
    chart.addValueLabel(ChartControl::Axis::X, 1, QStringLiteral("Jan/98"));
    chart.addValueLabel(ChartControl::Axis::X, 2, QStringLiteral("Fev/98"));
    chart.setFirstValueLabelValue(ChartControl::Axis::X, 0.5);
    const auto labels = chart.valueLabels(ChartControl::Axis::X);
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels[0].first, 0.5);
    auto ticker = chart.plot()->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
    QVERIFY(ticker);
    QCOMPARE(ticker->ticks().value(0.5), QStringLiteral("Jan/98"));
    QCOMPARE(ticker->ticks().value(2), QStringLiteral("Fev/98"));

    chart.setValueLabelsEnabled(ChartControl::Axis::X, false);
    QVERIFY(!chart.plot()->xAxis->ticker().dynamicCast<QCPAxisTickerText>());
    chart.clearValueLabels(ChartControl::Axis::X);
    QVERIFY(chart.valueLabels(ChartControl::Axis::X).isEmpty());
}

// At 400×300 with X fixed to 0..49, two labels leave the tick texts upright. Adding labels at 3,
// 5, ..., 43 (21 more, 23 in all) crowds the axis, and the texts turn to -45 degrees.
void TestChartControl::crowdedValueLabelsAreSlanted()
{
    ChartControl chart;
    chart.resize(400, 300);
    chart.setAxisMin(ChartControl::Axis::X, 0);
    chart.setAxisMax(ChartControl::Axis::X, 49);
    chart.setValueLabelsEnabled(ChartControl::Axis::X, true);
    chart.addValueLabel(ChartControl::Axis::X, 1, QStringLiteral("01/2000"));
    chart.addValueLabel(ChartControl::Axis::X, 45, QStringLiteral("09/2003"));
    QCOMPARE(chart.plot()->xAxis->tickLabelRotation(), 0.0);

    for (int month = 3; month < 45; month += 2)
        chart.addValueLabel(ChartControl::Axis::X, month, QStringLiteral("%1/2001").arg(month));
    QCOMPARE(chart.plot()->xAxis->tickLabelRotation(), -45.0);
}

void TestChartControl::longSeriesLabelsThinOutAndFollowTheSize()
{
    // Ten years of monthly sales labelled every other month, as the sales chart does.
    ChartControl chart;
    chart.resize(400, 300);
    chart.setChartType(1, ChartControl::Type::Bars);
    QVector<double> x, y;
    for (int month = 1; month <= 120; ++month) {
        x << month;
        y << 100;
    }
    chart.setSeriesData(1, 1, x, y);
    chart.setValueLabelsEnabled(ChartControl::Axis::X, true);
    // 60 labels, on the odd months 1, 3, ..., 119, over the 120 bars.
    for (int month = 1; month <= 120; month += 2)
        chart.addValueLabel(ChartControl::Axis::X, month, QStringLiteral("%1/2000").arg(month));

    // At 400 pixels wide not every label fits. The texts shown are thinned to between 6 and 29,
    // slanted, and start with the first label, while all 60 stored labels remain.
    const QStringList narrow = chart.tickTexts(ChartControl::Axis::X);
    QCOMPARE(chart.tickLabelRotation(ChartControl::Axis::X), -45.0);
    QVERIFY2(narrow.size() < 30 && narrow.size() > 5, qPrintable(narrow.join(' ')));
    QCOMPARE(narrow.first(), QStringLiteral("1/2000"));
    QCOMPARE(chart.valueLabels(ChartControl::Axis::X).size(), 60); // the labels themselves stay

    chart.resize(4000, 300); // wide enough for every label, upright
    QCOMPARE(chart.tickLabelRotation(ChartControl::Axis::X), 0.0);
    QCOMPARE(chart.tickTexts(ChartControl::Axis::X).size(), 60);

    // Shrinking back slants the texts again, so rotation and thinning are worked out again on each
    // resize rather than fixed once.
    chart.resize(400, 300);
    QCOMPARE(chart.tickLabelRotation(ChartControl::Axis::X), -45.0);
}

// Each row fixes the Y range to 0..max and gives one text that must appear, whether the texts
// carry an exponent, and whether the axis is marked as amounts. Numbers use a decimal comma. For
// amounts the dot separates thousands, as in 1.000.000, and 3e6 is written in full with no
// exponent.
void TestChartControl::tickTextsShareOneFormat_data()
{
    QTest::addColumn<double>("max");
    QTest::addColumn<bool>("exponent");
    QTest::addColumn<QString>("sample"); // one tick text the axis must show
    QTest::addColumn<bool>("amounts");
    QTest::newRow("density") << 1.6e-4 << true << QStringLiteral("5,0E-05") << false;
    QTest::newRow("shares") << 2.5 << false << QStringLiteral("0,5") << false;
    QTest::newRow("whole") << 1000.0 << false << QStringLiteral("200") << false;
    QTest::newRow("large") << 3.0e6 << true << QStringLiteral("1,0E+06") << false;
    // Money: never an exponent, thousands separated.
    QTest::newRow("large amounts") << 3.0e6 << false << QStringLiteral("1.000.000") << true;
    QTest::newRow("small amounts") << 2.5 << false << QStringLiteral("0,5") << true;
}

// Every tick text other than a bare "0" must agree on the exponent, so one axis never mixes texts
// such as 5,0E-05 with plain numbers. Outside amounts, no text may contain a dot.
void TestChartControl::tickTextsShareOneFormat()
{
    QFETCH(double, max);
    QFETCH(bool, exponent);
    QFETCH(QString, sample);
    QFETCH(bool, amounts);
    ChartControl chart;
    chart.resize(400, 300);
    chart.setAxisAmounts(ChartControl::Axis::Y, amounts);
    QCOMPARE(chart.axisAmounts(ChartControl::Axis::Y), amounts);
    chart.setSeriesData(1, 1, {0, 1, 2}, {0, max / 2, max});
    chart.setAxisMin(ChartControl::Axis::Y, 0);
    chart.setAxisMax(ChartControl::Axis::Y, max);
    const QStringList texts = chart.tickTexts(ChartControl::Axis::Y);
    QVERIFY2(texts.contains(sample), qPrintable(texts.join(' ')));
    // The failure message lists all the texts, which shows at once which format each tick took.
    for (const QString &text : texts) {
        if (!amounts)
            QVERIFY2(!text.contains(u'.'), qPrintable(text)); // the regional decimal comma only
        if (text != QLatin1String("0"))
            QVERIFY2(text.contains(u'E') == exponent, qPrintable(texts.join(' ')));
    }
}

// The X marker is an optional value: it tests false when unset and holds 365 once set. Without a
// label it is one plot item with no legend entry. With a label it also becomes plottable 0, named
// after the label and listed in a visible legend. clearXMarker removes the item, the label and the
// entry together.
void TestChartControl::xMarkerAndBorder()
{
    ChartControl chart;
    QVERIFY(!chart.xMarker());
    chart.setXMarker(365);
    QCOMPARE(chart.xMarker().value(), 365.0);
    QCOMPARE(chart.plot()->itemCount(), 1);
    QCOMPARE(chart.plot()->legend->itemCount(), 0);
    // With a label the line has its legend entry.
    chart.setXMarker(360, QStringLiteral("Garantia do produto (360 dias)"));
    QCOMPARE(chart.xMarkerLabel(), QStringLiteral("Garantia do produto (360 dias)"));
    QCOMPARE(chart.plot()->legend->itemCount(), 1);
    QVERIFY(chart.plot()->legend->hasItemWithPlottable(chart.plot()->plottable(0)));
    QCOMPARE(chart.plot()->plottable(0)->name(), QStringLiteral("Garantia do produto (360 dias)"));
    QVERIFY(chart.plot()->legend->visible());
    chart.clearXMarker();
    QCOMPARE(chart.plot()->itemCount(), 0);
    QVERIFY(chart.xMarkerLabel().isEmpty());
    QCOMPARE(chart.plot()->legend->itemCount(), 0);

    // The border is checked by its pixels: at 300×200, the pixel at (1, 100) on the left edge must
    // differ between border type 0 and border type 4.
    chart.resize(300, 200);
    QCOMPARE(chart.borderType(), 0);
    const QImage plain = chart.grab().toImage();
    chart.setBorderType(4);
    QCOMPARE(chart.borderType(), 4);
    const QImage framed = chart.grab().toImage();
    QVERIFY(plain.pixelColor(1, 100) != framed.pixelColor(1, 100));
    chart.setBorderType(0);
    QCOMPARE(chart.borderType(), 0);
}

// While batched, setSeriesData updates the stored state (one series) but not the plot (no
// plottables). Turning batching off then builds the plot from that state.
void TestChartControl::batchedUpdateRedrawsOnce()
{
    ChartControl chart;
    chart.setBatched(true);
    chart.setSeriesData(1, 1, {1, 2}, {1, 2});
    QVERIFY(chart.isBatched());
    QCOMPARE(chart.plot()->plottableCount(), 0);
    QCOMPARE(chart.seriesCount(1), 1); // the state is there already
    chart.setBatched(false);
    QCOMPARE(chart.plot()->plottableCount(), 1);
}

// Header and footer each take a layout row of their own around the plot, giving three rows, and
// the header is the QCPTextElement in row 0. Setting both texts to empty removes their rows and
// leaves the plot alone in one row.
void TestChartControl::titlesAndFonts()
{
    ChartControl chart;
    chart.setHeader(QStringLiteral("Modelo de Vida"));
    chart.setHeaderFont(QStringLiteral("Arial"), 12);
    chart.setFooter(QStringLiteral("rodapé"));
    chart.setLegendFont(QStringLiteral("Arial"), 7);
    chart.setAxisTitle(ChartControl::Axis::X, QStringLiteral("horas"));
    QCOMPARE(chart.header(), QStringLiteral("Modelo de Vida"));
    QCOMPARE(chart.headerFont().pointSizeF(), 12.0);
    QCOMPARE(chart.legendFont().pointSizeF(), 7.0);
    QCOMPARE(chart.plot()->xAxis->label(), QStringLiteral("horas"));
    QCOMPARE(chart.plot()->plotLayout()->rowCount(), 3);
    auto *title = qobject_cast<QCPTextElement *>(chart.plot()->plotLayout()->element(0, 0));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Modelo de Vida"));
    chart.setHeader(QString());
    chart.setFooter(QString());
    QCOMPARE(chart.plot()->plotLayout()->rowCount(), 1);
}

// toImage renders at a given size, so the flat and 3D drawings can be compared as images.
// setView3D takes depth, elevation and rotation in that order, and each reads back as given.
void TestChartControl::view3DChangesTheBars()
{
    ChartControl chart;
    chart.setChartType(1, ChartControl::Type::Bars);
    chart.setSeriesData(1, 1, {1, 2, 3}, {3, 5, 4});
    const QImage flat = chart.toImage(QSize(400, 300));
    chart.setView3D(40, 30, 45);
    QCOMPARE(chart.view3DDepth(), 40);
    QCOMPARE(chart.view3DElevation(), 30);
    QCOMPARE(chart.view3DRotation(), 45);
    QVERIFY(chart.toImage(QSize(400, 300)) != flat);
}

// Lines, areas and bars over two years of monthly points are each checked for depth drawing.
void TestChartControl::view3DDrawsLinesAndAreasInDepth_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("lines") << int(ChartControl::Type::Lines);
    QTest::newRow("areas") << int(ChartControl::Type::Areas);
    QTest::newRow("bars, two years") << int(ChartControl::Type::Bars);
}

void TestChartControl::view3DDrawsLinesAndAreasInDepth()
{
    QFETCH(int, type);
    ChartControl chart;
    chart.setChartType(1, ChartControl::Type(type));
    QVector<double> x, y;
    for (int month = 1; month <= 24; ++month) {
        x << month;
        // Worked values: month % 5 * 10 gives 10, 20, 30, 40, 0, so Y cycles through 60, 70, 80,
        // 90, 50. With the Y minimum fixed at 0, the series has shape along its whole length.
        y << 50 + month % 5 * 10;
    }
    chart.setSeriesData(1, 1, x, y);
    chart.setAxisMin(ChartControl::Axis::Y, 0);
    const QImage flat = chart.toImage(QSize(400, 300));
    chart.setView3D(10, 10, 10);
    const QImage deep = chart.toImage(QSize(400, 300));
    // The depth shows as a band of a few pixels along the whole series.
    int changed = 0;
    for (int row = 0; row < flat.height(); ++row)
        for (int col = 0; col < flat.width(); ++col)
            changed += flat.pixel(col, row) != deep.pixel(col, row);
    // At least 24 × 20 = 480 pixels must change, about twenty per month, so depth drawn at only a
    // few points fails the check.
    QVERIFY2(changed > 24 * 20, qPrintable(QString::number(changed)));
}

// Mode 1 puts only a bitmap on the clipboard. Mode 2 puts a bitmap plus SVG data containing an
// <svg element.
void TestChartControl::copyAsBitmapAndVector()
{
    ChartControl chart;
    chart.setSeriesData(1, 1, {1, 2}, {1, 2});
    chart.copyToClipboard(1);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data->hasImage());
    QVERIFY(!data->hasFormat(QStringLiteral("image/svg+xml")));
    chart.copyToClipboard(2);
    data = QApplication::clipboard()->mimeData();
    QVERIFY(data->hasImage());
    QVERIFY(data->data(QStringLiteral("image/svg+xml")).contains("<svg"));
}

// drawTo paints the chart into the given rectangle of any QPainter, here on a 2300×1600 page. The
// yellow plot background must fill 100..1100 by 100..600, checked just inside two opposite
// corners, while points above-left of the box and right of it stay white.
void TestChartControl::drawToFillsTheBoxOnly()
{
    ChartControl chart;
    chart.setSeriesData(1, 1, {1, 2}, {1, 2});
    QImage page(2300, 1600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    chart.plot()->setBackground(QBrush(Qt::yellow));
    chart.drawTo(painter, QRectF(100, 100, 1000, 500), 9);
    painter.end();
    QCOMPARE(page.pixelColor(50, 50), QColor(Qt::white));
    QCOMPARE(page.pixelColor(105, 105), QColor(Qt::yellow));
    QCOMPARE(page.pixelColor(1095, 595), QColor(Qt::yellow));
    QCOMPARE(page.pixelColor(1110, 300), QColor(Qt::white));
}

// A left click emits both clicked and mouseReleased. A right click emits only mouseReleased, with
// the button as its first argument, so a listener can tell a right release apart from a left one.
void TestChartControl::clickAndMouseUp()
{
    ChartControl chart;
    chart.resize(300, 200);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QSignalSpy clicks(&chart, &ChartControl::clicked);
    QSignalSpy ups(&chart, &ChartControl::mouseReleased);
    QTest::mouseClick(chart.plot(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(ups.count(), 1);
    QTest::mouseClick(chart.plot(), Qt::RightButton, {}, QPoint(100, 100));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(ups.count(), 2);
    QCOMPARE(ups.last().at(0).value<Qt::MouseButton>(), Qt::RightButton);
}

// Both rows end with an origin of 1: either typed in over a minimum of 0, or taken from a fixed
// minimum of 1 when no origin is typed.
void TestChartControl::barTopsAtTheirValuesWithAnOrigin_data()
{
    QTest::addColumn<bool>("typedOrigin"); // typed in, or pulled up by a fixed minimum
    QTest::newRow("typed origin") << true;
    QTest::newRow("origin at the minimum") << false;
}

// Each bar runs from the origin to its value: its top (or foot, below the origin) is read on the
// axis at the value, whatever the origin.
void TestChartControl::barTopsAtTheirValuesWithAnOrigin()
{
    QFETCH(bool, typedOrigin);
    ChartControl chart;
    chart.resize(400, 300);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.setChartType(1, ChartControl::Type::Bars);
    const QVector<double> values{2.0, 3.5, 1.5};
    chart.setSeriesData(1, 1, {1, 2, 3}, values);
    chart.setAxisMax(ChartControl::Axis::Y, 4);
    if (typedOrigin) {
        chart.setAxisMin(ChartControl::Axis::Y, 0);
        chart.setAxisOrigin(ChartControl::Axis::Y, 1);
    } else {
        chart.setAxisMin(ChartControl::Axis::Y, 1);
    }
    QCOMPARE(chart.axisOrigin(ChartControl::Axis::Y), 1.0);
    QCustomPlot *plot = chart.plot();
    // The immediate replot brings the layout and axes up to date before pixels are read and
    // coordinates are converted.
    plot->replot(QCustomPlot::rpImmediateRefresh);
    const QImage image = plot->toPixmap().toImage();
    // Each bar's column is scanned for the bar fill RGB (0, 0, 200); the first and last matching
    // rows give the drawn top and bottom.
    const QColor fill(0, 0, 200);
    for (int i = 0; i < values.size(); ++i) {
        // Beside the tick mark, which the axis draws over the bar's foot.
        const int x = int(std::lround(plot->xAxis->coordToPixel(i + 1))) + 4;
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == fill) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        QVERIFY2(top >= 0, qPrintable(QString::number(i)));
        const double valuePixel = plot->yAxis->coordToPixel(values[i]);
        const double originPixel = plot->yAxis->coordToPixel(1.0);
        // min and max put the two ends in order on whichever side of the origin the value lies.
        // For the bar of 3.5 with origin 1, the fill must run from the pixel of 3.5 down to the
        // pixel of 1, within two pixels at each end.
        const double upper = std::min(valuePixel, originPixel);
        const double lower = std::max(valuePixel, originPixel);
        QVERIFY2(std::fabs(top - upper) <= 2 && std::fabs(bottom - lower) <= 2,
                 qPrintable(QStringLiteral("bar %1: %2..%3 drawn, %4..%5 expected")
                                .arg(i)
                                .arg(top)
                                .arg(bottom)
                                .arg(upper)
                                .arg(lower)));
    }
    // Drawing from an origin changes how the bars look, not the stored values.
    QCOMPARE(chart.seriesY(1, 1), values); // read back as given
}

// Each row's max divides into five steps: 12.5 gives 2,5, 1.25 gives 0,25, 125 gives 25 and 10
// gives 2. Every text carries as many decimals as the step, so 5 shows as 5,0 and 1 as 1,00, while
// a whole step shows none. Zero is a bare "0" in every row.
void TestChartControl::tickTextsHaveTheStepsDecimals_data()
{
    QTest::addColumn<double>("max");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("step 2.5") << 12.5 << QStringList{"0", "2,5", "5,0", "7,5", "10,0", "12,5"};
    QTest::newRow("step 0.25") << 1.25 << QStringList{"0", "0,25", "0,50", "0,75", "1,00", "1,25"};
    QTest::newRow("step 25") << 125.0 << QStringList{"0", "25", "50", "75", "100", "125"};
    QTest::newRow("step 2") << 10.0 << QStringList{"0", "2", "4", "6", "8", "10"};
}

// Ticks are written with as many decimals as their step needs: 2,5 never reads 3.
void TestChartControl::tickTextsHaveTheStepsDecimals()
{
    QFETCH(double, max);
    QFETCH(QStringList, texts);
    ChartControl chart;
    chart.resize(400, 300);
    chart.setSeriesData(1, 1, {0, 1}, {0, max});
    chart.setAxisMin(ChartControl::Axis::Y, 0);
    chart.setAxisMax(ChartControl::Axis::Y, max);
    // The whole list is compared, so at 400×300 the ticker must choose exactly these ticks,
    // neither more nor fewer.
    QCOMPARE(chart.tickTexts(ChartControl::Axis::Y), texts);
}

// The legend takes a row of its own under the plot: no point of any series lies under it.
void TestChartControl::legendLiesOutsideThePlot()
{
    // Two groups, each with a label, give two legend entries; a header and a footer are set so the
    // layout has rows on both sides of the legend.
    ChartControl chart;
    chart.resize(400, 300);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.setHeader(QStringLiteral("Vendas"));
    chart.setFooter(QStringLiteral("rodapé"));
    chart.setSeriesData(1, 1, {1, 2, 3}, {1, 2, 10});
    chart.setSeriesData(2, 1, {1, 2, 3}, {3, 2, 10});
    chart.addSeriesLabel(1, QStringLiteral("Vendas"));
    chart.addSeriesLabel(2, QStringLiteral("Reclamações"));
    QCustomPlot *plot = chart.plot();
    plot->replot(QCustomPlot::rpImmediateRefresh);
    QVERIFY(plot->legend->visible());
    QCOMPARE(plot->legend->itemCount(), 2);
    // Both rectangles are in widget pixels: the legend must start at or below the bottom of the
    // axis rectangle and end inside the widget.
    const QRect legend = plot->legend->outerRect();
    const QRect area = plot->axisRect()->outerRect();
    QVERIFY(legend.height() > 0);
    QVERIFY(legend.top() >= area.bottom());
    QVERIFY(legend.bottom() < plot->height());
    // Header above, footer below the legend.
    QVERIFY(plot->plotLayout()->rowCount() == 4);

    // setLegendVisible adds or removes the legend's layout row as well as hiding the legend, so
    // the row count goes from 4 to 3 and back to 4.
    chart.setLegendVisible(false);
    plot->replot(QCustomPlot::rpImmediateRefresh);
    QVERIFY(!plot->legend->visible());
    QCOMPARE(plot->plotLayout()->rowCount(), 3); // the plot takes the room back
    chart.setLegendVisible(true);
    QCOMPARE(plot->plotLayout()->rowCount(), 4);
}

VELTRIO_GUI_TEST_MAIN(TestChartControl)
#include "tst_chartcontrol.moc"
