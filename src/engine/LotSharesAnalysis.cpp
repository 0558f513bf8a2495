/*
 * Runs the single-lot engine once. For each time given by --days, it interpolates from the failure
 * sample the share of the lot failed and claimed by then. The result is one table whose rows
 * follow the order given. check must pass before run, because without --days the list comes back
 * empty and the table has no rows. A share that cannot be computed becomes an empty cell rather
 * than stopping the run.
 */
#include "LotSharesAnalysis.h"

#include "engine/AnalysisRuns.h"
#include "engine/EngineError.h"
#include "engine/PeriodCurves.h"

std::string_view LotSharesAnalysis::summary() const
{
    return "the shares of one lot failed and claimed by each of a list of times";
}

std::string_view LotSharesAnalysis::title() const
{
    return "Falhas e reclamações por tempo";
}

std::string_view LotSharesAnalysis::description() const
{
    return "Simulates the failure times of one lot of the product and gives, for each time of\n"
           "--days, the share of the lot that has failed and that has claimed by then, as\n"
           "infer --time gives them.\n"
           "\n"
           "JSON: {\"product\": ..., \"rows\": [{\"time\": ..., \"failures\": ..., \"claims\": "
           "...}, ...]},\n"
           "the time in days and both shares as fractions of the lot; a share that cannot be\n"
           "computed is left out. On a product that cannot be computed it prints only error_code\n"
           "and message, with exit status 1.\n";
}

const std::vector<ParameterDecl> &LotSharesAnalysis::parameters() const
{
    static const std::vector<ParameterDecl> parameters{{.key = "days",
                                                        .label = "Tempos (dias)",
                                                        .kind = ParameterKind::DayList,
                                                        .help = "the times, in the order given",
                                                        .valueName = "D,D,..."}};
    return parameters;
}

const std::vector<TableDecl> &LotSharesAnalysis::tables() const
{
    using K = ColumnKind;
    // clang-format off
    static const std::vector<TableDecl> tables{{"rows", "Frações do lote por tempo", {
        {.key = "time", .heading = "Tempo (dias)", .kind = K::Whole, .role = ColumnRole::Key},
        {.key = "failures", .heading = "Fração do lote com falha", .kind = K::Share, .decimals = 2, .screenHeading = "Falhas no lote (%)"},
        {.key = "claims", .heading = "Fração do lote com reclamação", .kind = K::Share, .decimals = 2, .screenHeading = "Reclamações no lote (%)"},
    }}};
    // clang-format on
    return tables;
}

bool LotSharesAnalysis::check(const ParameterValues &values, std::string &error) const
{
    // Only the presence of the parameter is checked here, not its values.
    if (values.given("days"))
        return true;
    error = "no times given: --days";
    return false;
}

std::unique_ptr<AnalysisResult> LotSharesAnalysis::run(const ProductData &product,
                                                       const ParameterValues &values,
                                                       const AnalysisFeedback &feedback,
                                                       std::int16_t &code) const
{
    SingleLotResult lot;
    // The engine code is handed back through code; a product that fails gives no result.
    code = RunSingleLot(product, lot);
    if (code != EngineOk)
        return nullptr;
    AnalysisOutput out;
    out.facts.emplace_back("product", product.Name);
    TableOutput table{.decl = &tables().front(), .present = {}, .rows = {}};
    // Duplicates are kept: each given time gives its own row.
    const auto days = values.days("days").value_or(std::vector<std::int16_t>{});
    for (std::size_t i = 0; i < days.size(); ++i) {
        std::optional<double> time = days[i];
        std::optional<double> failures, claims;
        // InferFromTime leaves time as given and resets both shares first, so nothing carries over
        // from the previous time. Claims are the failure share times MeanReductionFactor.
        InferFromSample(InferFromTime, lot.Sample, lot.Product.MeanReductionFactor, time, failures,
                        claims);
        const auto cell = [](std::optional<double> share) -> TableCell {
            // A default cell marks a share with no value, which the JSON output leaves out.
            return share ? TableCell(*share) : TableCell();
        };
        table.rows.push_back({double(days[i]), cell(failures), cell(claims)});
        // Progress is reported after each row as rows done and total, such as 2 and 5 after the
        // second of five times.
        if (feedback.progress)
            feedback.progress(int(i + 1), int(days.size()));
    }
    out.tables.push_back(std::move(table));
    return std::make_unique<TableResult>(std::move(out));
}
