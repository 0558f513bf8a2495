#include "Command.h"
#include "EngineRun.h"

#include "database/JsonWriter.h"
#include "engine/EngineError.h"
#include "engine/MultiLot.h"
#include "engine/PeriodCurves.h"

#include <cmath>
#include <limits>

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

namespace {

std::optional<Money> MoneyArgument(const QString &text)
{
    const auto value = DecimalArgument(text);
    if (!value)
        return std::nullopt;
    const double units = std::nearbyint(*value * Money::Scale);
    if (!(std::fabs(units) < 9.2e18))
        return std::nullopt;
    return Money::fromUnits(static_cast<std::int64_t>(units));
}

std::string Rows(const std::vector<SingleRow> &rows, int count)
{
    std::string out = "[";
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            out += ", ";
        out += "[" + JsonNumber(rows[i][1]) + ", " + JsonNumber(rows[i][2]) + "]";
    }
    return out + "]";
}

template <typename T> std::string Series(const std::vector<T> &values, int count)
{
    return JsonArray(std::vector<T>(values.begin(), values.begin() + count + 1), 1);
}

} // namespace

int RunAnalyse(const QStringList &args)
{
    Arguments line;
    QString error;
    if (!ParseCommandLine(args, {"--gain", "--loss", "--claims-per-post"}, line, error))
        return UsageError(error + QStringLiteral(" (see analyse --help)"));

    std::optional<Money> gain, loss;
    if (const auto text = line.value(QStringLiteral("--gain"));
        text && !(gain = MoneyArgument(*text)))
        return UsageError(QStringLiteral("--gain: expected a decimal number, got '%1'").arg(*text));
    if (const auto text = line.value(QStringLiteral("--loss"));
        text && !(loss = MoneyArgument(*text)))
        return UsageError(QStringLiteral("--loss: expected a decimal number, got '%1'").arg(*text));
    std::int16_t claimsPerPost = 30;
    if (const auto text = line.value(QStringLiteral("--claims-per-post"))) {
        bool ok = false;
        const int c = text->trimmed().toInt(&ok);
        if (!ok || c < 1 || c > std::numeric_limits<std::int16_t>::max())
            return UsageError(
                QStringLiteral(
                    "--claims-per-post: expected a whole number from 1 to 32767, got '%1'")
                    .arg(*text));
        claimsPerPost = static_cast<std::int16_t>(c);
    }

    ProductData product;
    std::vector<double> sample;
    if (const auto status = SimulateProductFile(line.positional.first(), product, sample))
        return *status;

    const int n = static_cast<int>(sample.size()) - 1;
    const int ages = AgeCount(product);
    JsonObject out;
    out.add("error_code", EngineOk)
        .add("horizon_days", product.HorizonDays)
        .add("step_days", product.StepDays)
        .add("period_count", product.PeriodCount)
        .add("age_count", ages)
        .add("mean_reduction_factor", product.MeanReductionFactor)
        .add("sample", Series(sample, n))
        .add("lot_cum_failures", Series(product.LotCumFailures, product.PeriodCount))
        .add("lot_period_shares", Rows(product.LotPeriodShares, product.PeriodCount))
        .add("warranty_cum_failures", Series(product.WarrantyCumFailures, ages))
        .add("interval_prob", Rows(product.IntervalProb, ages));

    if (product.SalesMonths > 0) {
        if (const auto code = ProjectSalesLots(product))
            return PrintEngineError(code);
        if (const auto code = ComputeServicePosts(product, claimsPerPost))
            return PrintEngineError(code);
        std::vector<MultiLotRow> table;
        if (const auto code = BuildMultiLotTable(product, table))
            return PrintEngineError(code);
        const int monthsPerPeriod = MonthsPerPeriod(product);
        const int periods = CountSalesPeriods(product);
        // Every period holding sales, the trailing partial one too.
        const int salesPeriods = (product.SalesMonths + monthsPerPeriod - 1) / monthsPerPeriod;
        std::string rows = "[";
        for (int i = 1; i <= periods; ++i) {
            if (i > 1)
                rows += ", ";
            rows += JsonArray(std::vector<double>(table[i].begin(), table[i].end()), 1);
        }
        rows += "]";
        out.add("months_per_period", monthsPerPeriod)
            .add("sales_period_count", periods)
            .add("period_sales", Series(product.PeriodSales, salesPeriods))
            .add("failures_per_period", Series(product.FailuresPerPeriod, periods))
            .add("claims_per_period", Series(product.ClaimsPerPeriod, periods))
            .add("posts_per_period", Series(product.PostsPerPeriod, periods))
            .add("table", rows);

        if (gain && loss && gain->units != 0 && loss->units != 0) {
            product.GainPerUnit = *gain;
            product.LossPerClaim = *loss;
            std::int32_t moneyScale = 1;
            if (const auto code = ComputeGainSeries(product, moneyScale))
                return PrintEngineError(code);
            std::vector<double> losses(periods + 1, 0.0);
            for (int i = 1; i <= periods; ++i) {
                if (const auto code = MonthlyLoss(product, i, losses[i]))
                    return PrintEngineError(code);
            }
            out.add("gain_curve", Series(product.GainCurve, periods))
                .add("money_scale", moneyScale)
                .add("monthly_loss", Series(losses, periods));
        }
    }
    PrintLine(out.text());
    return 0;
}
