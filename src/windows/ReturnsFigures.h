#pragma once

// What the field returns window and the report both show of a returns analysis: the month labels,
// the flags' names and the cumulative claims chart.

#include "engine/FieldReturns.h"

#include <QString>
#include <QVector>

class ChartControl;

// A calendar month as "03/2026".
QString MonthLabel(int calendarMonth);

// "Normal", "Atenção", "Crítico".
QString FlagText(ReturnFlag flag);

// The claims summed month by month from the first sale: observed, expected by the model as given
// with the 95 % band of a count of that mean, and expected by the calibrated model. x is the
// month's place from the first sale month (1, 2, ...).
struct CumulativeClaims
{
    QVector<double> x, observed, expected, low, high, calibrated;
};
CumulativeClaims CumulativeClaimsOf(const ReturnsAnalysis &analysis);

// Draws the cumulative claims on group 1 of the chart: expected, its band, calibrated (when k was
// fitted) and observed as points, the months labelled below, with the axis titles and legend.
void PlotCumulativeClaims(ChartControl &chart, const ReturnsAnalysis &analysis);
