/*
 * Two commands on a product's field returns. RunReturns reads the shared analysis options plus the
 * --calibrated flag, reads the product file and runs FieldReturnsAnalysis once. From that result
 * it prints the product with the fitted factor applied, or hands the result's tables to
 * WriteAnalysisOutput for CSV or a workbook, or streams the nested JSON piece by piece through
 * PrintJson. RunDrawReturns instead builds a returns table from the product's own simulated lot:
 * monthly claim shares stretched by a factor, then a seeded Poisson draw for each sale and claim
 * month, printed back inside the product file.
 */
#include "AnalysisCommand.h"
#include "Command.h"
#include "EngineRun.h"

#include "database/JsonWriter.h"
#include "database/ProductJson.h"
#include "engine/FieldReturnsAnalysis.h"
#include "engine/LotSimulation.h"
#include "model/ReturnRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

const char *const ReturnsHelp =
    "usage: veltrio-cli returns PRODUCT.json [--caution P] [--critical P]\n"
    "                          [--format json|csv|xlsx] [-o FILE]\n"
    "                          [--data-until MM/YYYY] [--claims-per-post C]\n"
    "       veltrio-cli returns PRODUCT.json --calibrated [--data-until MM/YYYY]\n"
    "\n"
    "Sets the product's field returns (\"returns\" of the product file: claims per month of sale\n"
    "and month of claim) against what its model foresees. A unit sold in one month and claimed\n"
    "in another is as many months old as the multi-lot projection counts; the shares of a lot\n"
    "are read from the failure sample on 30-day periods as the projection reads it, and claims\n"
    "past the warranty are counted apart. Prints:\n"
    "  cells           observed and expected claims of each sale and claim month\n"
    "  by_sale_month   per month of sale and per month of claim: observed, expected, the exact\n"
    "  by_claim_month  95 % Poisson interval of the observed count (low, high), the 95 % band of\n"
    "                  the expected count (expected_low, expected_high: its Poisson quantiles,\n"
    "                  rounded outwards), the chi-squared statistic and its flag: within,\n"
    "                  caution (p below P of --caution, 0.10 when not given) or critical (below\n"
    "                  P of --critical, 0.01); the same against the calibrated model\n"
    "                  (chi2_calibrated, p_value_calibrated, flag_calibrated). A statistic is\n"
    "                  left out where claims came and none were expected (p 0, critical)\n"
    "  cumulative      per month of claim, the running totals from the first: observed,\n"
    "                  expected with the band of that expected count, and calibrated\n"
    "  calibration     the factor k that stretches every failure time t to k t (below 1: the\n"
    "                  field fails sooner), fitted by maximum Poisson likelihood. The stretched\n"
    "                  sample reads the same over ranges of k, so the best fit is a range\n"
    "                  (k_equal_low to k_equal_high) and k its middle; flat is true when that\n"
    "                  range is a good part of the interval, i.e. the claims leave k free within\n"
    "                  it. Then the 95 % profile-likelihood interval (k_low, k_high: every k\n"
    "                  whose deviance lies within interval_rise of the least; the sample reads\n"
    "                  in steps, so that rise is the 95 % quantile of the rise from the true k\n"
    "                  in 200 tables drawn from the fitted model with a fixed seed, never below\n"
    "                  the chi-squared quantile of one degree, 3.84) and the deviance, degrees\n"
    "                  of freedom and p-value before and after. Without a claim within the\n"
    "                  warranty, fitted is false and k 1, with no interval\n"
    "  forecast        the claims still to come within the warranty month by month and in total,\n"
    "                  by the model as given and as calibrated, with a 95 % band (given: the\n"
    "                  Poisson noise; calibrated: the least and the most the expected claims\n"
    "                  reach anywhere in the interval of k, and the Poisson noise), and the\n"
    "                  service posts needed for the central line and the upper band (C claims a\n"
    "                  month for each post, 30)\n"
    "Data run to the product file's returns_until (\"Dados até\", the last month watched) or,\n"
    "without it, to the last month holding a claim, unless --data-until says otherwise.\n"
    "\n"
    "--format csv writes the same tables as the other analyses write theirs: each under a line\n"
    "with its name, a header row, fields separated by semicolons, a decimal comma and every\n"
    "digit; --format xlsx -o FILE an Excel workbook, a sheet a table. --calibrated prints the "
    "product file with\n"
    "k applied (the life model's location and scale times k) instead; with no claim within the\n"
    "warranty there is nothing to calibrate and it fails with exit status 1. Figures beyond what\n"
    "the engine keeps (forecast claims past 32 bits, service posts past 16, a stretched life\n"
    "model past the double range) print the engine's error, as analyse does, with exit status 1.\n";

namespace {

std::string Quoted(const std::string &text)
{
    // Wraps UTF-8 text as a JSON string, so text members can be handed to add() as ready-made
    // JSON.
    return JsonString(text);
}

std::string Bool(bool value)
{
    // Passed to add() as raw JSON, so the members read true or false rather than quoted text.
    return value ? "true" : "false";
}

// A statistic a JSON number can hold: an infinite one (claims where none were expected) is left
// out, its p-value of 0 and its flag saying enough.
JsonObject &AddStatistic(JsonObject &o, const char *key, double value)
{
    // Returns o unchanged when the member is left out, so the caller's chain of add calls goes on.
    return std::isfinite(value) ? o.add(key, value) : o;
}

// The line's numbers as JSON members, after its month.
JsonObject &LineMembers(JsonObject &o, const ReturnLine &line)
{
    // Low and High bound the observed count and ExpectedBand bounds the expected one; the caller
    // adds the month members before these.
    o.add("observed", line.Observed)
        .add("expected", line.Expected)
        .add("expected_calibrated", line.ExpectedCalibrated)
        .add("low", line.Interval.Low)
        .add("high", line.Interval.High)
        .add("expected_low", line.ExpectedBand.Low)
        .add("expected_high", line.ExpectedBand.High);
    AddStatistic(o, "chi2", line.Test.Chi2)
        .add("p_value", line.Test.PValue)
        .add("flag", Quoted(ReturnFlagName(line.Test.Flag)));
    return AddStatistic(o, "chi2_calibrated", line.TestCalibrated.Chi2)
        .add("p_value_calibrated", line.TestCalibrated.PValue)
        .add("flag_calibrated", Quoted(ReturnFlagName(line.TestCalibrated.Flag)))
        .add("outside", line.Outside);
}

// The output is written as it goes: a whole table of cells held as one text would take as much
// memory again as the analysis.
void Put(const std::string &text)
{
    // Nothing is buffered or reordered here, so the pieces must arrive in the exact order of the
    // final JSON text.
    std::fwrite(text.data(), 1, text.size(), CliOut());
}

// `, "key": [` then each item's object, one a line, and `]`.
template <typename Items, typename Object>
void PutArray(const char *key, const Items &items, Object &&object)
{
    // Opens with a comma, so at least one member must already be written. With items, each one
    // sits on its own line indented by two spaces, separated by commas, and the "]" closes on a
    // line indented by one; with no items it is just [].
    Put(", " + JsonString(std::string_view(key)) + ": [");
    bool first = true;
    for (const auto &item : items) {
        Put((first ? "\n  " : ",\n  ") + object(item).text());
        first = false;
    }
    Put(items.empty() ? "]" : "\n ]");
}

JsonObject ForecastMonthJson(const ForecastMonth &m)
{
    JsonObject o;
    // A Month of 0 leaves out the claim month, so such an entry carries only the counts and the
    // posts.
    if (m.Month != 0)
        o.add("claim_year", Quoted(YearText(m.Month)))
            .add("claim_month", Quoted(MonthText(m.Month)));
    return o.add("claims", m.Central)
        .add("low", m.Low)
        .add("high", m.High)
        .add("posts", m.PostsCentral)
        .add("posts_high", m.PostsHigh);
}

void PutForecast(const char *key, const ReturnsForecast &forecast)
{
    // Writes no leading comma; the caller puts the separators and the forecast object's braces
    // around the two calls.
    Put(JsonString(std::string_view(key)) + ": {\"months\": [");
    for (std::size_t i = 0; i < forecast.Months.size(); ++i)
        Put((i > 0 ? ", " : "") + ForecastMonthJson(forecast.Months[i]).text());
    Put("], \"total\": " + ForecastMonthJson(forecast.Total).text() + "}");
}

JsonObject LineJson(const char *side, const ReturnLine &l)
{
    JsonObject o;
    o.add(std::string(side) + "_year", Quoted(YearText(l.Month)))
        .add(std::string(side) + "_month", Quoted(MonthText(l.Month)));
    // sold appears only on a line whose SalesRow is above 0.
    if (l.SalesRow > 0)
        o.add("sold", l.Sold);
    return LineMembers(o, l);
}

void PrintJson(const ReturnsAnalysis &a)
{
    // The head is built as a complete object, and dropping its closing brace lets the arrays below
    // be appended. The final "}}" closes both the forecast object and this one.
    std::string head = JsonObject()
                           .add("data_until_year", Quoted(YearText(a.DataUntil)))
                           .add("data_until_month", Quoted(MonthText(a.DataUntil)))
                           .add("warranty_months", a.WarrantyMonths)
                           .add("outside_warranty", a.Outside)
                           .add("after_data_until", a.AfterDataUntil)
                           .text();
    head.pop_back(); // the object goes on
    Put(head);
    PutArray("cells", a.Cells, [](const ReturnCell &c) {
        return JsonObject()
            .add("sale_year", Quoted(YearText(c.SaleMonth)))
            .add("sale_month", Quoted(MonthText(c.SaleMonth)))
            .add("claim_year", Quoted(YearText(c.ClaimMonth)))
            .add("claim_month", Quoted(MonthText(c.ClaimMonth)))
            .add("age", c.Age)
            .add("observed", c.Observed)
            .add("expected", c.Expected)
            .add("expected_calibrated", c.ExpectedCalibrated)
            .add("outside_warranty", Bool(c.OutsideWarranty));
    });
    PutArray("by_sale_month", a.BySaleMonth,
             [](const ReturnLine &l) { return LineJson("sale", l); });
    PutArray("by_claim_month", a.ByClaimMonth,
             [](const ReturnLine &l) { return LineJson("claim", l); });
    JsonObject total;
    // The total is written through LineMembers on an empty object, so it has no month members.
    Put(", \"total\": " + LineMembers(total, a.Total).text());
    PutArray("cumulative", a.Cumulative, [](const CumulativeMonth &m) {
        return JsonObject()
            .add("claim_year", Quoted(YearText(m.Month)))
            .add("claim_month", Quoted(MonthText(m.Month)))
            .add("observed", m.Observed)
            .add("expected", m.Expected)
            .add("expected_low", m.ExpectedBand.Low)
            .add("expected_high", m.ExpectedBand.High)
            .add("expected_calibrated", m.ExpectedCalibrated);
    });

    const ReturnsCalibration &c = a.Calibration;
    JsonObject calibration;
    calibration.add("fitted", Bool(c.Fitted)).add("k", c.K);
    // The k ranges, the flat flag and the interval are written only for a fit; an unfitted
    // calibration shows only k, the deviances and the degrees of freedom.
    if (c.Fitted)
        calibration.add("k_equal_low", c.KEqualLow)
            .add("k_equal_high", c.KEqualHigh)
            .add("flat", Bool(c.Flat))
            .add("k_low", c.KLow)
            .add("k_high", c.KHigh)
            .add("k_low_at_limit", Bool(c.LowAtLimit))
            .add("k_high_at_limit", Bool(c.HighAtLimit))
            .add("interval_rise", c.Rise);
    calibration.add("deviance_before", c.DevianceBefore)
        .add("deviance_after", c.DevianceAfter)
        .add("dof_before", c.DofBefore)
        .add("dof", c.Dof);
    // Either p-value is left out when the analysis gives none.
    if (c.PBefore)
        calibration.add("p_before", *c.PBefore);
    if (c.PAfter)
        calibration.add("p_after", *c.PAfter);
    Put(", \"calibration\": " + calibration.text() + ", \"forecast\": {");
    PutForecast("given", a.Given);
    Put(", ");
    PutForecast("calibrated", a.Calibrated);
    PrintLine("}}");
}

} // namespace

int RunReturns(const QStringList &args)
{
    // The same object's declarations serve for parsing the options, for the run and for
    // WriteAnalysisOutput.
    const FieldReturnsAnalysis declared;
    AnalysisLine line;
    // --calibrated is added, as a flag that takes no value, to the options the analysis declares.
    // A returned status means parsing has already ended the command.
    if (const auto status = ReadAnalysisLine(
            declared, args, {{QStringLiteral("--calibrated"), false}}, false, line))
        return *status;
    const bool calibrated = line.arguments.has(QStringLiteral("--calibrated"));
    // --calibrated prints a product file, so --format or an output file given with it is refused
    // before the product is read.
    if (calibrated && (line.arguments.has(QStringLiteral("--format")) || line.file))
        return UsageError(QStringLiteral("--format: --calibrated prints a product file"));

    StoredProduct stored;
    QString error;
    if (!ReadProductFile(line.arguments.positional.first(), stored, error))
        return UsageError(error);
    std::int16_t code = 0;
    // On failure run sets a code for PrintEngineError to report. On success the result is read as
    // a FieldReturnsResult by the cast below.
    const auto result = declared.run(stored.product, line.values, {}, code);
    if (!result)
        return PrintEngineError(code);
    const ReturnsAnalysis &analysis = static_cast<const FieldReturnsResult &>(*result).analysis;

    if (calibrated) {
        // Without a claim within the warranty there is no fit and k stays 1, so the command ends
        // with exit status 1 rather than print the product unchanged.
        if (!analysis.Calibration.Fitted)
            return Failure(QStringLiteral("no claim within the warranty: nothing to calibrate"));
        // A nonzero code from stretching the model is printed as the engine's error.
        if (const std::int16_t code = ApplyCalibration(stored.product, analysis.Calibration.K))
            return PrintEngineError(code);
        // The stretched product must still be one the engine can run.
        SingleLotResult check;
        // Only the returned code is used; the lot simulated into check is discarded.
        if (const std::int16_t code = RunSingleLot(stored.product, check))
            return PrintEngineError(code);
        // The product is written back in the unit the file was stored in.
        const QByteArray json = ProductToJson(stored.product, stored.unit);
        std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), CliOut());
        return 0;
    }
    // The tables make the CSV and the workbook; the JSON keeps its nested objects.
    if (line.format != QLatin1String("json"))
        return WriteAnalysisOutput(declared, line, result->output());
    PrintJson(analysis);
    return 0;
}

const char *const DrawReturnsHelp =
    "usage: veltrio-cli draw-returns PRODUCT.json --k K --seed N [--boost MM/YYYY]\n"
    "                               [--boost-factor F] [--data-until MM/YYYY]\n"
    "\n"
    "Prints the product file with a returns table drawn from its own model: every failure time\n"
    "stretched by K, each cell of a sale month and a claim month within the warranty, up to the\n"
    "last sales month or MM/YYYY of --data-until, a Poisson count around the claims the model\n"
    "expects there (F times as many, 3 when not given, for the sale month of --boost). The\n"
    "random numbers start from seed N, so the same arguments give the same table. Cells\n"
    "without claims are left out.\n";

namespace {

// The largest mean drawn: ten standard deviations below the largest count.
const double LargestDrawnMean = std::numeric_limits<std::int32_t>::max() -
                                10 * std::sqrt(std::numeric_limits<std::int32_t>::max());

} // namespace

int RunDrawReturns(const QStringList &args)
{
    Arguments line;
    QString error;
    const std::vector<OptionSpec> allowed{{QStringLiteral("--k")},
                                          {QStringLiteral("--seed")},
                                          {QStringLiteral("--boost")},
                                          {QStringLiteral("--boost-factor")},
                                          {QStringLiteral("--data-until")}};
    if (!ParseArguments(args, allowed, line, error))
        return UsageError(error + QStringLiteral(" (see draw-returns --help)"));
    if (line.positional.size() != 1)
        return UsageError(QStringLiteral("expected one product file"));
    // An absent --k is passed on as empty text. The negated range test refuses NaN as well as any
    // value outside CalibrationLeast to CalibrationMost.
    const auto k = ArgumentDecimal(line.value(QStringLiteral("--k")).value_or(QString()));
    if (!k || !(*k >= CalibrationLeast && *k <= CalibrationMost))
        return UsageError(QStringLiteral("--k: expected a number from 0.05 to 20"));
    bool seedOk = false;
    // An absent or empty --seed fails toUInt's check, so the seed must always be given.
    const uint seed = line.value(QStringLiteral("--seed")).value_or(QString()).toUInt(&seedOk);
    if (!seedOk)
        return UsageError(QStringLiteral("--seed: expected a whole number"));
    // Without --boost-factor the text "3" is parsed. The negated test refuses negatives and NaN
    // but allows 0, which makes every mean of the boosted sale month 0, so nothing is drawn for
    // it.
    const auto factor =
        ArgumentDecimal(line.value(QStringLiteral("--boost-factor")).value_or(QStringLiteral("3")));
    if (!factor || !(*factor >= 0))
        return UsageError(QStringLiteral("--boost-factor: expected a number not below 0"));
    // An absent option leaves month unset and counts as valid. A given one must split on "/" into
    // exactly two parts, which go to CalendarMonth with the part after the slash (the year) first;
    // it is valid only if that yields a month.
    const auto monthOption = [&line](const char *option, std::optional<int> &month) {
        const auto text = line.value(QString::fromLatin1(option));
        if (!text)
            return true;
        const QStringList parts = text->split(QLatin1Char('/'));
        if (parts.size() == 2)
            month = CalendarMonth(parts[1].toStdString(), parts[0].toStdString());
        return month.has_value();
    };
    std::optional<int> boost, until;
    if (!monthOption("--boost", boost))
        return UsageError(QStringLiteral("--boost: expected a month as MM/YYYY"));
    if (!monthOption("--data-until", until))
        return UsageError(QStringLiteral("--data-until: expected a month as MM/YYYY"));

    StoredProduct file;
    if (!ReadProductFile(line.positional.first(), file, error))
        return UsageError(error);
    // The copy, with its returns cleared, is what gets simulated; the drawn table later goes into
    // the file's own product, whose other fields print as they were read.
    ProductData product = file.product;
    product.Returns.clear();
    std::vector<double> sample;
    if (const std::int16_t code = SimulateLot(product, sample))
        return PrintEngineError(code);
    // Shares are indexed by a claim's age in months after sale, with every failure time stretched
    // by k; the loop below reads them from index 1.
    const std::vector<double> shares = MonthlyClaimShares(product, sample, *k);
    const int rows = product.SalesMonths;
    int last = 0;
    // last is the latest sales month that CalendarMonth can read; a row it cannot read counts as 0
    // here and is skipped in the draw.
    for (int i = 1; i <= rows; ++i)
        last =
            std::max(last, CalendarMonth(product.SalesYear[i], product.SalesMonth[i]).value_or(0));
    // One generator serves every cell in a fixed order, row by row and then age by age, so the
    // same seed and options give the same table.
    std::mt19937 random(seed);
    std::vector<ReturnRecord> drawn;
    for (int i = 1; i <= rows; ++i) {
        const auto sold = CalendarMonth(product.SalesYear[i], product.SalesMonth[i]);
        if (!sold)
            continue;
        // sold == boost compares optionals, so with no --boost no row is scaled.
        const double scale = sold == boost ? *factor : 1.0;
        for (int age = 1; age < static_cast<int>(shares.size()); ++age) {
            // Age 1 is the month of sale itself: a unit sold and claimed in the same month has age
            // 1.
            const int claim = *sold + age - 1;
            // Claim months grow with age, so the first month past the cutoff ends this row.
            if (claim > until.value_or(last))
                break;
            // For example, 1000 units sold, a share of 0.002 and a boost of 3 give a mean of 6
            // claims. A mean of 0 or NaN draws nothing.
            const double mean = product.SalesVolume[i] * shares[age] * scale;
            if (!(mean > 0))
                continue;
            // A count is at most 2147483647: a draw around a larger mean would be refused for ever.
            if (!(mean <= LargestDrawnMean))
                return Failure(QStringLiteral("the claims expected in the cell of sale month "
                                              "%1/%2 and claim month %3/%4 (%5) are more than a "
                                              "count holds (2147483647)")
                                   .arg(QString::fromStdString(product.SalesMonth[i]),
                                        QString::fromStdString(product.SalesYear[i]),
                                        QString::fromStdString(MonthText(claim)),
                                        QString::fromStdString(YearText(claim)))
                                   .arg(mean, 0, 'g', 6));
            // The largest mean let through is 2147483647 less ten times its square root, about
            // 2147020237, which leaves ten standard deviations below the int limit.
            const int count = std::poisson_distribution<int>(mean)(random);
            // Zero counts are not stored, so cells without claims are left out of the table.
            if (count > 0)
                drawn.push_back({product.SalesYear[i], product.SalesMonth[i], YearText(claim),
                                 MonthText(claim), count});
        }
    }
    // The file's returns are replaced by the drawn table, not added to.
    file.product.Returns = drawn;
    const QByteArray json = ProductToJson(file.product, file.unit);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), CliOut());
    return 0;
}
