#include "Command.h"
#include "EngineRun.h"

#include "database/JsonWriter.h"
#include "engine/AnalysisRuns.h"
#include "engine/EngineError.h"
#include "engine/PeriodCurves.h"

const char *const AnalyseHelp =
    "usage: veltrio-cli analyse PRODUCT.json [--gain G] [--loss L] [--claims-per-post C]\n"
    "\n"
    "Simulates the failure times of one lot of the product and tabulates the single-lot curves.\n"
    "When the product has sales, also projects failures and claims over the lots sold, the\n"
    "service posts (C claims a month for each post, 30 when not given) and the multi-lot table.\n"
    "When G (gain per unit sold) and L (loss per claim) are both given and nonzero, also the\n"
    "gain series, the money scale and the monthly losses. G and L take a decimal point or\n"
    "comma and are rounded to four decimals.\n"
    "\n"
    "Prints one JSON object; series list their entries from the first period on. On a product\n"
    "that cannot be computed it prints only error_code and message, with exit status 1.\n";

int RunAnalyse(const QStringList &args)
{
    Arguments line;
    QString error;
    if (!ParseCommandLine(args, {"--gain", "--loss", "--claims-per-post"}, line, error))
        return UsageError(error + QStringLiteral(" (see analyse --help)"));

    std::optional<Money> gain, loss;
    for (const auto &[option, money] :
         {std::pair{QStringLiteral("--gain"), &gain}, std::pair{QStringLiteral("--loss"), &loss}}) {
        if (const auto text = line.value(option);
            text && !(*money = MoneyArgument(option, *text, error)))
            return UsageError(error);
    }
    std::int16_t claimsPerPost = DefaultClaimsPerPost;
    if (const auto text = line.value(QStringLiteral("--claims-per-post"))) {
        const auto c = ClaimsPerPostArgument(*text, error);
        if (!c)
            return UsageError(error);
        claimsPerPost = *c;
    }

    // Everything is computed before the first character is written: a product that fails part
    // way prints its error alone, never half an object.
    SingleLotResult single;
    if (const auto status = RunProductFile(line.positional.first(), single))
        return *status;
    const ProductData &product = single.Product;
    const bool hasSales = product.SalesMonths > 0;
    MultiLotResult multi;
    if (hasSales) {
        MultiLotOptions options;
        options.ClaimsPerPost = claimsPerPost;
        options.GainAndLoss = gain && loss;
        ProductData priced = product;
        if (options.GainAndLoss) {
            priced.GainPerUnit = *gain;
            priced.LossPerClaim = *loss;
        }
        if (const auto code = RunMultiLot(priced, options, multi))
            return PrintEngineError(code);
    }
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
        out.member("months_per_period", multi.MonthsPerPeriod)
            .member("sales_period_count", multi.Periods)
            .series("period_sales", projected.PeriodSales, 1, multi.SalesPeriods)
            .series("failures_per_period", projected.FailuresPerPeriod, 1, p)
            .series("claims_per_period", projected.ClaimsPerPeriod, 1, p)
            .series("posts_per_period", projected.PostsPerPeriod, 1, p)
            .rows("table", multi.Table, 1, p, 1, MultiLotRow().size() - 1);
        if (multi.HasMoney)
            out.series("gain_curve", projected.GainCurve, 1, p)
                .member("money_scale", multi.MoneyScale)
                .series("monthly_loss", multi.MonthlyLoss, 1, p);
    }
    out.end();
    return 0;
}
