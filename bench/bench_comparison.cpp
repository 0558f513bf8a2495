// The comparison of 36 warranty lengths (30 to 1080 days) on each example product against one
// single-lot run of it: every unit followed to the end of its warranty, the posts of every month,
// the money under the pro-rata policy with a reserve, a margin and a sales uplift; the goal is the
// comparison within 10 single-lot runs. As a baseline, the same 36 lengths by whole runs
// (sample, sort and all) one after the other.

#include "database/ProductJson.h"
#include "engine/LotSimulation.h"
#include "engine/MultiLot.h"
#include "engine/WarrantyComparison.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <vector>

namespace {

const char *const Examples[] = {"furadeira_impacto", "lavadora_roupas", "motor_partida",
                                "rele_termico"};

ProductData Example(benchmark::State &state)
{
    StoredProduct stored;
    QString error;
    const QString path =
        QStringLiteral(VELTRIO_EXAMPLES "/%1.json").arg(QLatin1String(Examples[state.range(0)]));
    if (!ReadProductFile(path, stored, error))
        state.SkipWithError(qPrintable(error));
    state.SetLabel(Examples[state.range(0)]);
    return stored.product;
}

WarrantyComparisonOptions Amounts()
{
    WarrantyComparisonOptions options;
    options.gainPerUnit = Money::fromUnits(450000);   // 45
    options.lossPerClaim = Money::fromUnits(1200000); // 120
    options.salesUpliftPercent = 1;
    options.reservePercent = 5;
    options.marginPercent = 25;
    options.policy = WarrantyPolicy::ProRata;
    return options;
}

void SingleLotRun(benchmark::State &state)
{
    const ProductData input = Example(state);
    std::vector<double> sample;
    for (auto _ : state) {
        ProductData p = input;
        if (SimulateLot(p, sample) != 0)
            state.SkipWithError("engine refused the product");
        benchmark::DoNotOptimize(p.LotCumFailures.data());
    }
}

void Comparison36(benchmark::State &state)
{
    const ProductData input = Example(state);
    const auto lengths = WarrantyLengthRange(30, 1080, 30);
    for (auto _ : state) {
        const auto rows = CompareWarrantyLengths(input, lengths, Amounts());
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(BestWarrantyRow(rows, Amounts()));
        benchmark::DoNotOptimize(ReserveWarrantyRow(rows, Amounts()));
    }
}

// Each length by a whole run: what the comparison would cost without sharing the sample.
void WholeRuns36(benchmark::State &state)
{
    const ProductData input = Example(state);
    const auto lengths = WarrantyLengthRange(30, 1080, 30);
    std::vector<double> sample;
    for (auto _ : state) {
        for (const std::int16_t days : lengths) {
            ProductData p = input;
            p.WarrantyDays = days;
            p.GainPerUnit = Amounts().gainPerUnit;
            p.LossPerClaim = Amounts().lossPerClaim;
            std::int32_t scale = 1;
            if (SimulateLot(p, sample) != 0 || ProjectSalesLots(p) != 0 ||
                ComputeServicePosts(p, 30) != 0 || ComputeGainSeries(p, scale) != 0)
                state.SkipWithError("engine refused the product");
            benchmark::DoNotOptimize(p.PostsPerPeriod.data());
        }
    }
}

} // namespace

BENCHMARK(SingleLotRun)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Comparison36)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeRuns36)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
