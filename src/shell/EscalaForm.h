#pragma once

// The axis-scale dialog of the charts, opened by a right-button release over a chart.

class ChartControl;

// Lets the user edit the chart's axis limits; a cancel leaves the chart as it was.
void EditChartScale(ChartControl &chart);
