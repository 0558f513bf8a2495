#include "ReturnsFigures.h"

#include "model/ReturnRows.h"
#include "shell/ChartControl.h"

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
    return {};
}

CumulativeClaims CumulativeClaimsOf(const ReturnsAnalysis &analysis)
{
    CumulativeClaims sums;
    double observed = 0, expected = 0, calibrated = 0;
    for (const ReturnLine &line : analysis.ByClaimMonth) {
        observed += line.Observed;
        expected += line.Expected;
        calibrated += line.ExpectedCalibrated;
        const CountInterval band = PoissonBand(expected);
        sums.x << line.Month - analysis.FirstMonth + 1;
        sums.observed << observed;
        sums.expected << expected;
        sums.low << band.Low;
        sums.high << band.High;
        sums.calibrated << calibrated;
    }
    return sums;
}

void PlotCumulativeClaims(ChartControl &chart, const ReturnsAnalysis &analysis)
{
    using Axis = ChartControl::Axis;
    using Style = ChartControl::Style;
    const CumulativeClaims sums = CumulativeClaimsOf(analysis);
    chart.setValueLabelsEnabled(Axis::X, true);
    chart.clearValueLabels(Axis::X);
    for (int i = 0; i < sums.x.size(); ++i)
        chart.addValueLabel(Axis::X, sums.x[i], MonthLabel(analysis.FirstMonth + i));
    const auto add = [&chart, &sums](const QVector<double> &y, const QString &label, Style style) {
        const int series = chart.seriesCount(1) + 1;
        chart.setSeriesData(1, series, sums.x, y);
        chart.setSeriesStyle(1, series, style);
        chart.addSeriesLabel(1, label);
    };
    chart.setChartType(1, ChartControl::Type::Lines);
    add(sums.expected, QStringLiteral("Previstas"), Style::Line);
    add(sums.low, QStringLiteral("Faixa de 95 %"), Style::Band);
    add(sums.high, QString(), Style::Band);
    if (analysis.Calibration.Fitted)
        add(sums.calibrated, QStringLiteral("Calibradas"), Style::Line);
    add(sums.observed, QStringLiteral("Observadas"), Style::Points);
    chart.setAxisTitle(Axis::X, QStringLiteral("Mês"));
    chart.setAxisTitle(Axis::Y, QStringLiteral("Reclamações acumuladas"));
    chart.setLegendVisible(true);
}
