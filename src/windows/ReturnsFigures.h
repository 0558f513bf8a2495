#pragma once

// What the field returns window and the report both show of a returns analysis: the month labels,
// the flags' names, the names of the two 95 % conventions, the line of a flat likelihood and the
// cumulative claims chart.

#include "engine/FieldReturns.h"

#include <QString>

class ChartControl;

// A calendar month as "03/2026".
QString MonthLabel(int calendarMonth);

// "Normal", "Atenção", "Crítico".
QString FlagText(ReturnFlag flag);

// The interval of the observed count (the means that could have given it) and the band of the
// expected count (the counts the model allows), named apart wherever both are shown.
inline const QString ObservedIntervalName = QStringLiteral("IC 95 % observado");
inline const QString ExpectedBandName = QStringLiteral("Faixa 95 % prevista");

// The line saying the likelihood is flat over a range of k and k is its middle; empty when it is
// not (or nothing was fitted).
QString FlatLikelihoodLine(const ReturnsCalibration &calibration);

// Draws the analysis's cumulative claims on group 1 of the chart: expected, its band (shaded),
// calibrated (when k was fitted) and observed as points, the months labelled below, with the
// axis titles and legend.
void PlotCumulativeClaims(ChartControl &chart, const ReturnsAnalysis &analysis);
