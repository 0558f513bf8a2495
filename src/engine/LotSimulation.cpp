/*
 * Runs the single-lot engine on a scratch result and moves the product and sample out only on
 * success.
 */
#include "LotSimulation.h"

#include "AnalysisRuns.h"
#include "EngineError.h"

#include <utility>

std::int16_t SimulateLot(ProductData &product, std::vector<double> &sample)
{
    SingleLotResult run;
    if (const auto code = RunSingleLot(product, run))
        return code;
    product = std::move(run.Product);
    sample = std::move(run.Sample);
    return EngineOk;
}
