#include "LotSimulation.h"

#include "EngineError.h"
#include "FailureSample.h"
#include "PeriodCurves.h"

#include <utility>

std::int16_t SimulateLot(ProductData &product, std::vector<double> &sample)
{
    ProductData result = product;
    std::vector<double> times;
    std::int16_t code = GenerateFailureSample(result, times);
    if (code == EngineOk)
        code = ComputePeriodCurves(result, times);
    if (code != EngineOk)
        return code;
    product = std::move(result);
    sample = std::move(times);
    return EngineOk;
}
