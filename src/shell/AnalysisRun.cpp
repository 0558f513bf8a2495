/*
 * Runs the single-lot engine on the shared product and counts the successful runs, so that windows
 * can tell when their figures are stale.
 */
#include "AnalysisRun.h"

#include "Platform.h"
#include "engine/EngineError.h"
#include "engine/LotSimulation.h"
#include "model/AppState.h"

namespace {

unsigned g_generation = 0;

} // namespace

bool RunLotSimulation()
{
    SampleReady = SimulateLot(CurrentProduct, FailureSample) == EngineOk;
    // A failed run leaves the generation as it was, so windows keep comparing against the last
    // good run.
    if (SampleReady)
        ++g_generation;
    return SampleReady;
}

unsigned FiguresGeneration()
{
    return g_generation;
}

void ShowCalculationFailed()
{
    ShowMessage(
        QStringLiteral("Impossível proceder os cálculos. Favor verifique os dados de entrada."),
        QStringLiteral("Aviso do Veltrio 2000"), MessageIcon::Warning);
}
