/*
 * Runs the analyse command. It reads the line through the shared analysis reader, loads the
 * product file and runs the declared lot analysis. CSV and workbook output go through the shared
 * table writer. JSON is streamed member by member from the single-lot result and, when the product
 * has sales, the multi-lot result, so the sample is written straight out and never built into one
 * string. Every figure is computed before anything is written, so an engine fault prints only its
 * error.
 */
#include "AnalysisCommand.h"
#include "Command.h"
#include "EngineRun.h"

#include "database/JsonWriter.h"
#include "database/ProductJson.h"
#include "engine/EngineError.h"
#include "engine/LotAnalysis.h"
#include "engine/PeriodCurves.h"

const char *const AnalyseHelp =
    "usage: veltrio-cli analyse PRODUCT.json [--gain G] [--loss L] [--claims-per-post C]\n"
    "                          [--format json|csv|xlsx] [-o FILE]\n"
    "\n"
    "Simulates the failure times of one lot of the product and tabulates the single-lot curves.\n"
    "When the product has sales, also projects failures and claims over the lots sold, the\n"
    "service posts (C claims a month for each post, 30 when not given) and the multi-lot table.\n"
    "When G (gain per unit sold) and L (loss per claim) are both given and nonzero, also the\n"
    "gain series, the money scale and the monthly losses. G and L take a decimal point or\n"
    "comma and are rounded to four decimals.\n"
    "\n"
    "Prints one JSON object; series list their entries from the first period on. On a product\n"
    "that cannot be computed it prints only error_code and message, with exit status 1.\n"
    "--format csv writes the same figures as tables (a period, an age, a period of sales a\n"
    "line; fields separated by semicolons, a decimal comma, every digit), --format xlsx -o FILE\n"
    "an Excel workbook, a sheet a table.\n";

int RunAnalyse(const QStringList &args)
{
    // A default-built lot analysis supplies the parameters, the checks and the tables that
    // ReadAnalysisLine and WriteAnalysisOutput read. The same object is run below, so the flags
    // accepted and the figures computed come from one declaration.
    const LotAnalysis declared;
    AnalysisLine line;
    // No extra options are allowed, and jsonIntoFile is false: -o is accepted only with --format
    // xlsx, because the JSON here goes straight to CliOut(). A returned status is the exit code of
    // a usage error already printed.
    if (const auto status = ReadAnalysisLine(declared, args, {}, false, line))
        return *status;

    // Everything is computed before the first character is written: a product that fails part
    // way prints its error alone, never half an object.
    StoredProduct stored;
    QString error;
    // ReadAnalysisLine has already refused any line without exactly one positional argument, so
    // first() always has an entry here.
    if (!ReadProductFile(line.arguments.positional.first(), stored, error))
        return UsageError(error);
    std::int16_t code = 0;
    // On failure the result is empty and the engine's code is left in code; PrintEngineError
    // reports it and gives the exit status.
    const auto result = declared.run(stored.product, line.values, {}, code);
    if (!result)
        return PrintEngineError(code);
    // The tables make the CSV and the workbook; the JSON keeps its series.
    if (line.format != QLatin1String("json"))
        return WriteAnalysisOutput(declared, line, result->output());
    // The cast reaches the single-lot part and the optional multi-lot part of the lot analysis'
    // result directly, for the JSON series.
    const auto &lots = static_cast<const LotResult &>(*result);
    const SingleLotResult &single = lots.single;
    const ProductData &product = single.Product;
    const bool hasSales = lots.multi.has_value();
    const MultiLotResult none;
    // Without sales the reference is bound to an empty default result, which is read only when
    // hasSales holds.
    const MultiLotResult &multi = hasSales ? *lots.multi : none;
    const std::vector<double> &sample = single.Sample;

    // The sample alone can be 32 760 numbers: written straight to the buffered output.
    const std::size_t n = sample.size() - 1;
    const std::size_t ages = AgeCount(product);
    const std::size_t lotPeriods = product.PeriodCount;
    JsonStreamWriter out(CliOut());
    out.member("error_code", EngineOk)
        .member("horizon_days", product.HorizonDays)
        .member("step_days", product.StepDays)
        .member("period_count", product.PeriodCount)
        .member("age_count", ages)
        .member("mean_reduction_factor", product.MeanReductionFactor)
        .series("sample", sample, 1, n)
        .series("lot_cum_failures", product.LotCumFailures, 1, lotPeriods)
        .rows("lot_period_shares", product.LotPeriodShares, 1, lotPeriods, 1, 2)
        .series("warranty_cum_failures", product.WarrantyCumFailures, 1, ages)
        .rows("interval_prob", product.IntervalProb, 1, ages, 1, 2);
    if (hasSales) {
        const ProductData &projected = multi.Product;
        const std::size_t p = multi.Periods;
        // The table's columns run from 1 to MultiLotRow().size() - 1, which is the count of a
        // row's entries past index 0.
        out.member("months_per_period", multi.MonthsPerPeriod)
            .member("sales_period_count", multi.Periods)
            .series("period_sales", projected.PeriodSales, 1, multi.SalesPeriods)
            .series("failures_per_period", projected.FailuresPerPeriod, 1, p)
            .series("claims_per_period", projected.ClaimsPerPeriod, 1, p)
            .series("posts_per_period", projected.PostsPerPeriod, 1, p)
            .rows("table", multi.Table, 1, p, 1, MultiLotRow().size() - 1);
        // The money members come out only when the result's HasMoney is set. By the help text,
        // this follows from a gain and a loss both given and nonzero.
        if (multi.HasMoney)
            out.series("gain_curve", projected.GainCurve, 1, p)
                .member("money_scale", multi.MoneyScale)
                .series("monthly_loss", multi.MonthlyLoss, 1, p);
    }
    // The closing brace is written here. Finish in CommandLine.cpp then flushes and closes the
    // stream, and turns an incomplete write into status 1.
    out.end();
    return 0;
}
