#include "AnalysisRun.h"

#include "Platform.h"
#include "engine/EngineError.h"
#include "engine/LotSimulation.h"
#include "model/AppState.h"

bool RunLotSimulation()
{
    SampleReady = SimulateLot(CurrentProduct, FailureSample) == EngineOk;
    return SampleReady;
}

void ShowCalculationFailed()
{
    ShowMessage(
        QStringLiteral("Impossível proceder os cálculos. Favor verifique os dados de entrada."),
        QStringLiteral("Aviso do Veltrio 2000"), MessageIcon::Warning);
}
