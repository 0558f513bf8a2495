// The single-lot steps (sample, horizon, sort, curves), the multi-lot analysis as the program runs
// it (RunSingleLot, then RunMultiLot: the projection, posts, table, gain and loss), the whole
// field-returns analysis of ten years of sales and, as baselines, a bare std::sort and the old
// exchange sort.

#include "engine/AnalysisRuns.h"
#include "engine/FailureSample.h"
#include "engine/FieldReturns.h"
#include "engine/PeriodCurves.h"
#include "model/ReturnRows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A drill-like product whose group percentages add up to the lot size, so the sample holds
// 20 * lotSize failure times.
ProductData BenchProduct(int lotSize, int groups)
{
    ProductData p;
    p.Name = "Bancada";
    p.LotSize = static_cast<std::int16_t>(lotSize);
    p.WarrantyDays = 365;
    p.Location = 40;
    p.Gamma = 1.8;
    p.Theta = 900;
    p.GroupCount = static_cast<std::int16_t>(groups);
    int left = lotSize;
    for (int g = 1; g <= groups; ++g) {
        UserGroup u;
        u.Name = "Grupo " + std::to_string(g);
        u.Percent = g == groups ? left : lotSize / groups;
        left -= static_cast<int>(u.Percent);
        u.AccelFactor = 1 + 0.1f * g;
        u.ReductionFactor = 0.8f;
        u.Location = 0.1 * g;
        u.Gamma = 1.5 + 0.2 * g;
        u.Theta = 0.5 * g;
        p.Groups.push_back(u);
    }
    p.SalesMonths = 24;
    p.SalesVolume.assign(25, 0.0);
    p.SalesMonth.assign(25, "01");
    p.SalesYear.assign(25, "2000");
    for (int i = 1; i <= 24; ++i)
        p.SalesVolume[i] = 800 + 40 * (i % 7);
    p.GainPerUnit = Money::fromUnits(450000);
    p.LossPerClaim = Money::fromUnits(1200000);
    return p;
}

void SingleLotRun(benchmark::State &state)
{
    const ProductData input =
        BenchProduct(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<double> sample;
    for (auto _ : state) {
        ProductData p = input;
        if (GenerateFailureSample(p, sample) != 0 || ComputePeriodCurves(p, sample) != 0)
            state.SkipWithError("engine refused the product");
        benchmark::DoNotOptimize(p.LotCumFailures.data());
    }
    state.counters["n"] = static_cast<double>(sample.size() - 1);
}

void MultiLotRun(benchmark::State &state)
{
    const ProductData input =
        BenchProduct(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    SingleLotResult single;
    MultiLotResult multi;
    for (auto _ : state) {
        if (RunSingleLot(input, single) != 0 || RunMultiLot(single.Product, {}, multi) != 0)
            state.SkipWithError("engine refused the product");
        benchmark::DoNotOptimize(multi.Table.data());
        benchmark::DoNotOptimize(multi.MonthlyLoss.data());
    }
}

// 120 months of sales with a claim count in every cell within the warranty, drawn from the model
// with field times 20 % shorter; the analysis (cells, flags, calibration with its interval,
// forecast with its band) on the lot's sample. Compare with SingleLotRun of the same arguments.
void ReturnsAnalysisRun(benchmark::State &state)
{
    ProductData p =
        BenchProduct(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    constexpr int Months = 120;
    p.SalesMonths = Months;
    p.SalesVolume.assign(Months + 1, 0.0);
    p.SalesMonth.assign(Months + 1, "");
    p.SalesYear.assign(Months + 1, "");
    const int first = 2000 * 12;
    for (int i = 1; i <= Months; ++i) {
        p.SalesVolume[i] = 800 + 40 * (i % 7);
        p.SalesYear[i] = YearText(first + i - 1);
        p.SalesMonth[i] = MonthText(first + i - 1);
    }
    std::vector<double> sample;
    if (GenerateFailureSample(p, sample) != 0) {
        state.SkipWithError("engine refused the product");
        return;
    }
    const std::vector<double> shares = MonthlyClaimShares(p, sample, 0.8);
    std::mt19937 random(2026);
    for (int i = 1; i <= Months; ++i) {
        for (int age = 1; age < static_cast<int>(shares.size()) && i + age - 1 <= Months; ++age) {
            const double mean = p.SalesVolume[i] * shares[age];
            const int count = mean > 0 ? std::poisson_distribution<int>(mean)(random) : 0;
            const int claim = first + i + age - 2;
            p.Returns.push_back(
                {p.SalesYear[i], p.SalesMonth[i], YearText(claim), MonthText(claim), count});
        }
    }
    ReturnsAnalysis analysis;
    for (auto _ : state) {
        if (AnalyseReturns(p, sample, {}, analysis) != 0)
            state.SkipWithError("engine refused the returns");
        benchmark::DoNotOptimize(analysis.Cells.data());
    }
    state.counters["cells"] = static_cast<double>(analysis.Cells.size());
    state.counters["k"] = analysis.Calibration.K;
}

std::vector<double> RandomDoubles(int count)
{
    std::mt19937_64 random(20000);
    std::uniform_real_distribution<double> days(0, 3650);
    std::vector<double> values(count + 1, 0.0);
    for (int i = 1; i <= count; ++i)
        values[i] = days(random);
    return values;
}

void StdSort(benchmark::State &state)
{
    const std::vector<double> input = RandomDoubles(20 * static_cast<int>(state.range(0)));
    std::vector<double> values;
    for (auto _ : state) {
        values = input;
        std::sort(values.begin() + 1, values.end());
        benchmark::DoNotOptimize(values.data());
    }
}

// The exchange sort with early exit that the program first used, kept here only as a baseline.
void ExchangeSort(std::vector<double> &a)
{
    int n = static_cast<int>(a.size()) - 1;
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        --n;
        for (int j = 1; j <= n; ++j) {
            if (a[j] > a[j + 1]) {
                std::swap(a[j], a[j + 1]);
                exchanged = true;
            }
        }
    }
}

// The unsorted sample of the product, as the exchange sort met it.
void ExchangeSortOfSample(benchmark::State &state)
{
    ProductData p = BenchProduct(static_cast<int>(state.range(0)), 1);
    std::vector<double> sample;
    GenerateFailureSample(p, sample);
    std::vector<double> unsorted = sample;
    std::mt19937_64 random(20000);
    std::shuffle(unsorted.begin() + 1, unsorted.end(), random);
    std::vector<double> values;
    for (auto _ : state) {
        values = unsorted;
        ExchangeSort(values);
        benchmark::DoNotOptimize(values.data());
    }
}

} // namespace

BENCHMARK(SingleLotRun)
    ->ArgsProduct({{100, 500, 1638}, {1, 5}})
    ->ArgNames({"lot", "groups"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MultiLotRun)
    ->ArgsProduct({{100, 500, 1638}, {1, 5}})
    ->ArgNames({"lot", "groups"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ReturnsAnalysisRun)
    ->ArgsProduct({{100, 500, 1638}, {1, 5}})
    ->ArgNames({"lot", "groups"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(StdSort)->Arg(100)->Arg(500)->Arg(1638)->ArgName("lot")->Unit(benchmark::kMicrosecond);
BENCHMARK(ExchangeSortOfSample)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1638)
    ->ArgName("lot")
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
