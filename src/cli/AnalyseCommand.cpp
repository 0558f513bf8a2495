#include "Command.h"
#include "EngineRun.h"

#include "database/JsonWriter.h"
#include "engine/EngineError.h"
#include "engine/MultiLot.h"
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

    ProductData product;
    std::vector<double> sample;
    if (const auto status = SimulateProductFile(line.positional.first(), product, sample))
        return *status;

    // Everything is computed before the first character is written: a product that fails part
    // way prints its error alone, never half an object.
    const bool hasSales = product.SalesMonths > 0;
    std::vector<MultiLotRow> table;
    int monthsPerPeriod = 0;
    int periods = 0;
    int salesPeriods = 0;
    if (hasSales) {
        if (const auto code = ProjectSalesLots(product))
            return PrintEngineError(code);
        if (const auto code = ComputeServicePosts(product, claimsPerPost))
            return PrintEngineError(code);
        if (const auto code = BuildMultiLotTable(product, table))
            return PrintEngineError(code);
        monthsPerPeriod = MonthsPerPeriod(product);
        periods = CountSalesPeriods(product);
        // Every period holding sales, the trailing partial one too.
        salesPeriods = (product.SalesMonths + monthsPerPeriod - 1) / monthsPerPeriod;
    }
    const bool hasMoney = hasSales && gain && loss && gain->units != 0 && loss->units != 0;
    std::int32_t moneyScale = 1;
    std::vector<double> losses(periods + 1, 0.0);
    if (hasMoney) {
        product.GainPerUnit = *gain;
        product.LossPerClaim = *loss;
        if (const auto code = ComputeGainSeries(product, moneyScale))
            return PrintEngineError(code);
        for (int i = 1; i <= periods; ++i) {
            if (const auto code = MonthlyLoss(product, i, losses[i]))
                return PrintEngineError(code);
        }
    }

    // The sample alone can be 32 760 numbers: written straight to the buffered output.
    const std::size_t n = sample.size() - 1;
    const std::size_t ages = AgeCount(product);
    const std::size_t lotPeriods = product.PeriodCount;
    JsonStreamWriter out(stdout);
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
        const std::size_t p = periods;
        out.member("months_per_period", monthsPerPeriod)
            .member("sales_period_count", periods)
            .series("period_sales", product.PeriodSales, 1, salesPeriods)
            .series("failures_per_period", product.FailuresPerPeriod, 1, p)
            .series("claims_per_period", product.ClaimsPerPeriod, 1, p)
            .series("posts_per_period", product.PostsPerPeriod, 1, p)
            .rows("table", table, 1, p, 1, MultiLotRow().size() - 1);
    }
    if (hasMoney) {
        out.series("gain_curve", product.GainCurve, 1, periods)
            .member("money_scale", moneyScale)
            .series("monthly_loss", losses, 1, periods);
    }
    out.end();
    return 0;
}
