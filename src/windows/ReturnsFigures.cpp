/*
 * Supplies the texts and the chart of a returns analysis shared by its window and its report.
 * PlotCumulativeClaims first gathers one x value and five y values per cumulative month, then
 * labels the X axis and adds the series in the order the legend should list them.
 */
#include "ReturnsFigures.h"

#include "model/NumericText.h"
#include "model/ReturnRows.h"
#include "shell/ChartControl.h"

#include <QVector>

QString MonthLabel(int calendarMonth)
{
    return QString::fromStdString(MonthText(calendarMonth) + "/" + YearText(calendarMonth));
}

QString FlagText(ReturnFlag flag)
{
    switch (flag) {
    case ReturnFlag::Within:
        return QStringLiteral("Normal");
    case ReturnFlag::Caution:
        return QStringLiteral("Atenção");
    case ReturnFlag::Critical:
        return QStringLiteral("Crítico");
    }
    // Reached only by a flag value that none of the three cases names; the caller then gets an
    // empty text.
    return {};
}

QString FlatLikelihoodLine(const ReturnsCalibration &c)
{
    // The line speaks only of a flat range, so a fitted likelihood with a single peak gives an
    // empty text, as an unfitted one does.
    if (!c.Fitted || !c.Flat)
        return {};
    return QStringLiteral("A verossimilhança é plana de k = %1 a %2: as reclamações não distinguem "
                          "esses valores, e k = %3 é o meio dessa faixa.")
        .arg(FormatPattern(c.KEqualLow, QStringLiteral("0.000")),
             FormatPattern(c.KEqualHigh, QStringLiteral("0.000")),
             FormatPattern(c.K, QStringLiteral("0.000")));
}

void PlotCumulativeClaims(ChartControl &chart, const ReturnsAnalysis &analysis)
{
    using Axis = ChartControl::Axis;
    using Style = ChartControl::Style;
    QVector<double> x, observed, expected, low, high, calibrated;
    for (const CumulativeMonth &m : analysis.Cumulative) {
        // X counts months from the analysis's first month, starting at 1: a month two after
        // FirstMonth plots at x = 3, labelled with its own month text.
        x << m.Month - analysis.FirstMonth + 1;
        observed << m.Observed;
        expected << m.Expected;
        low << m.ExpectedBand.Low;
        high << m.ExpectedBand.High;
        calibrated << m.ExpectedCalibrated;
    }
    chart.setValueLabelsEnabled(Axis::X, true);
    // Labels of an earlier plot are removed first, so a redraw shows only this analysis's months.
    chart.clearValueLabels(Axis::X);
    for (int i = 0; i < x.size(); ++i)
        chart.addValueLabel(Axis::X, x[i], MonthLabel(analysis.Cumulative[i].Month));
    const auto add = [&chart, &x](const QVector<double> &y, const QString &label, Style style) {
        // Each series takes the number one past the count group 1 reports, so the series follow
        // the order of the add calls below.
        const int series = chart.seriesCount(1) + 1;
        chart.setSeriesData(1, series, x, y);
        chart.setSeriesStyle(1, series, style);
        chart.addSeriesLabel(1, label);
    };
    chart.setChartType(1, ChartControl::Type::Lines);
    add(expected, QStringLiteral("Previstas"), Style::Line);
    add(low, ExpectedBandName, Style::Band);
    // The upper edge of the band gets an empty label, so the band's name is given once, with its
    // lower edge.
    add(high, QString(), Style::Band);
    if (analysis.Calibration.Fitted)
        add(calibrated, QStringLiteral("Calibradas"), Style::Line);
    add(observed, QStringLiteral("Observadas"), Style::Points);
    chart.setAxisTitle(Axis::X, QStringLiteral("Mês"));
    chart.setAxisTitle(Axis::Y, QStringLiteral("Reclamações acumuladas"));
    chart.setLegendVisible(true);
}
