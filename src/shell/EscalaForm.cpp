#include "EscalaForm.h"

#include "ChartControl.h"

void EditChartScale(ChartControl &)
{
    // The dialog itself comes with the chart interaction work.
}
