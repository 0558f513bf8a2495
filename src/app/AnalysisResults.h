#pragma once

// The program's owner of the analysis results: what it does is AnalysisHost
// (src/windows/AnalysisHost.h); its runs are in AnalysisResults.cpp.

#include "windows/AnalysisHost.h"

// The one owner, made by the main window, which owns it.
AnalysisHost *CreateAnalysisResults(QObject *parent);

// The warning that the engine could not compute the product.
void ShowCalculationFailed();
