/*
 * Declares the lot analysis's parameters and tables, and runs it. The single-lot engine runs
 * first. When the product has sales months, the multi-lot projection then runs on a copy of the
 * product priced with the gain and loss. LotResult::output turns both runs into up to three
 * tables, reaching the declarations by index 0, 1 and 2 and the money columns by positions 8 and
 * 9, so the declared order must match. A failure in either run yields no result, with the engine
 * code left in code.
 */
#include "LotAnalysis.h"

#include "engine/EngineError.h"
#include "engine/PeriodCurves.h"

namespace {

using K = ColumnKind;

// A fraction-of-lot column, shown with two decimals.
ColumnDecl Share(const char *key, const char *heading)
{
    return {.key = key, .heading = heading, .kind = K::Share, .decimals = 2};
}

// A per-month count column with one decimal by default, because per-month figures are period
// totals divided by the months in a period and need not be whole.
ColumnDecl Count(const char *key, const char *heading, int decimals = 1)
{
    return {.key = key, .heading = heading, .kind = K::Decimal, .decimals = decimals};
}

} // namespace

std::string_view LotAnalysis::description() const
{
    return "Simulates the failure times of one lot of the product and tabulates the single-lot\n"
           "curves; with sales, projects failures and claims over the lots sold, the service\n"
           "posts and the multi-lot table; with --gain and --loss both nonzero, the gain and\n"
           "the loss of each period.\n";
}

const std::vector<ParameterDecl> &LotAnalysis::parameters() const
{
    // Function-local static, so every call returns the same vector and references to it stay valid
    // for the life of the program.
    static const std::vector<ParameterDecl> parameters{
        {.key = "gain",
         .label = "Ganho por unidade vendida ($)",
         .kind = ParameterKind::Money,
         .help = "gain per unit sold (a point or a comma)",
         .valueName = "G"},
        {.key = "loss",
         .label = "Perda média por reclamação ($)",
         .kind = ParameterKind::Money,
         .help = "loss per claim",
         .valueName = "L"},
        ClaimsPerPostParameter(),
    };
    return parameters;
}

const std::vector<TableDecl> &LotAnalysis::tables() const
{
    // LotResult::output relies on this order: tables by index, gain and loss at multi_lot
    // positions 8 and 9, and the first seven multi_lot columns filled from MultiLotRow positions 1
    // to 7.
    static const std::vector<TableDecl> tables{
        {"lot_periods",
         "Lote único",
         {{.key = "period", .heading = "Período", .kind = K::Whole, .role = ColumnRole::Key},
          {.key = "end_days", .heading = "Tempo [Dias]", .kind = K::Whole},
          Share("lot_cum_failures", "Falhas acumuladas do lote"),
          Share("failure_share", "Falhas no período (fração do lote)"),
          Share("claim_share", "Reclamações no período (fração do lote)")}},
        {"warranty_ages",
         "Idades na garantia",
         {{.key = "age", .heading = "Idade (períodos)", .kind = K::Whole, .role = ColumnRole::Key},
          Share("warranty_cum_failures", "Falhas acumuladas na garantia"),
          Share("interval_failures", "Falhas na idade (fração do lote)"),
          Share("interval_claims", "Reclamações na idade (fração do lote)")}},
        {"multi_lot",
         "Vários lotes",
         {{.key = "end_days", .heading = "Tempo [Dias]", .kind = K::Whole, .role = ColumnRole::Key},
          Count("sales", "Vendas por mês: Período"),
          Count("sales_cum", "Vendas por mês: Acumulado"),
          Count("failures", "Falhas por mês: Período"),
          Count("failures_cum", "Falhas por mês: Acumulado"),
          Count("claims", "Reclamações por mês: Período"),
          Count("claims_cum", "Reclamações por mês: Acumulado"),
          {.key = "posts", .heading = "Postos de assistência", .kind = K::Whole},
          {.key = "gain", .heading = "Ganho por mês", .kind = K::Money, .decimals = 2},
          {.key = "loss", .heading = "Perda por mês", .kind = K::Money, .decimals = 2}}},
    };
    return tables;
}

std::unique_ptr<AnalysisResult> LotAnalysis::run(const ProductData &product,
                                                 const ParameterValues &values,
                                                 const AnalysisFeedback &, std::int16_t &code) const
{
    auto result = std::make_unique<LotResult>();
    // A failed single run leaves its code in code and yields no result at all.
    code = RunSingleLot(product, result->single);
    if (code != EngineOk)
        return nullptr;
    // Without sales months the result carries only the single-lot curves, and output then gives
    // just the first two tables.
    if (result->single.Product.SalesMonths <= 0)
        return result;
    MultiLotOptions options;
    // An absent claims-per-post value falls back to DefaultClaimsPerPost; the number is narrowed
    // to 16 bits to fit the option.
    options.ClaimsPerPost = static_cast<std::int16_t>(
        values.number(ClaimsPerPostParameter().key).value_or(DefaultClaimsPerPost));
    const auto gain = values.money("gain");
    const auto loss = values.money("loss");
    // Gain and loss are used only as a pair: if either has no value, the projection runs without
    // money and the two money columns are hidden.
    options.GainAndLoss = gain && loss;
    // A copy, so the stored single-lot product stays unpriced and the multi-lot run sees the
    // amounts only through priced.
    ProductData priced = result->single.Product;
    if (options.GainAndLoss) {
        priced.GainPerUnit = *gain;
        priced.LossPerClaim = *loss;
    }
    // Engaged before the run so RunMultiLot fills it in place; if the run fails, the whole result,
    // single-lot part included, is dropped.
    result->multi.emplace();
    code = RunMultiLot(priced, options, *result->multi);
    if (code != EngineOk)
        return nullptr;
    return result;
}

AnalysisOutput LotResult::output() const
{
    // A static instance used only to reach the declared tables; TableOutput keeps pointers into
    // that static vector, which outlives every output.
    static const LotAnalysis declared;
    const auto &decls = declared.tables();
    const ProductData &p = single.Product;
    AnalysisOutput out;
    out.facts = {{"horizon_days", double(p.HorizonDays)},
                 {"step_days", double(p.StepDays)},
                 {"period_count", double(p.PeriodCount)},
                 {"mean_reduction_factor", p.MeanReductionFactor}};
    // Adds a table with every column present and returns a reference to it. Fill each table before
    // adding the next, since push_back may move the earlier ones.
    const auto table = [&out, &decls](std::size_t t) -> TableOutput & {
        out.tables.push_back({&decls[t], std::vector<bool>(decls[t].columns.size(), true), {}});
        return out.tables.back();
    };
    auto &lot = table(0).rows;
    // Periods run from 1 to PeriodCount, with index 0 unused. The end day is the period times
    // StepDays: period 3 of a 90-day step ends at day 270. Share positions 1 and 2 are failures
    // and claims.
    for (std::size_t i = 1; i <= std::size_t(p.PeriodCount); ++i)
        lot.push_back({double(i), double(i) * p.StepDays, p.LotCumFailures[i],
                       double(p.LotPeriodShares[i][1]), double(p.LotPeriodShares[i][2])});
    auto &ages = table(1).rows;
    // AgeCount is the larger of PeriodCount and SalesMonths, so this table can run past the
    // single-lot periods.
    for (std::size_t a = 1; a <= std::size_t(AgeCount(p)); ++a)
        ages.push_back({double(a), p.WarrantyCumFailures[a], double(p.IntervalProb[a][1]),
                        double(p.IntervalProb[a][2])});
    if (!multi)
        return out;
    TableOutput &periods = table(2);
    // The gain and loss columns show only when the multi-lot run had money.
    periods.present[8] = periods.present[9] = multi->HasMoney;
    const ProductData &projected = multi->Product;
    for (std::size_t i = 1; i <= std::size_t(multi->Periods); ++i) {
        const MultiLotRow &row = multi->Table[i];
        // Skips the unused position 0, leaving seven cells for end_days through claims_cum.
        std::vector<TableCell> cells(row.begin() + 1, row.end());
        cells.push_back(double(projected.PostsPerPeriod[i]));
        if (multi->HasMoney) {
            cells.push_back(projected.GainCurve[i]);
            cells.push_back(multi->MonthlyLoss[i]);
        } else {
            // Pads with two default cells so every row has the ten declared columns even when the
            // money columns are hidden.
            cells.resize(10);
        }
        periods.rows.push_back(std::move(cells));
    }
    return out;
}
