/*
 * Compares warranty lengths for one product. The line is parsed into a list of lengths and a set
 * of options, the product file is read, and CompareWarrantyLengths gives one row per length.
 * BestWarrantyRow and ReserveWarrantyRow then mark at most one row each. The rows are printed as
 * one JSON object or as a CSV table, both driven by Columns, where each column's part decides
 * which rows carry it. A row the engine could not compute keeps only its length and error code,
 * and the exit status is 0 when at least one row was computed.
 */
#include "Command.h"
#include "EngineRun.h"

#include "database/JsonWriter.h"
#include "database/ProductJson.h"
#include "engine/EngineError.h"
#include "engine/WarrantyComparison.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

// The text printed for compare --help. Its bound of 0 to 32767 days matches the check in
// WholeDays.
const char *const CompareHelp =
    "usage: veltrio-cli compare PRODUCT.json (--days D,D,... | --from D --to D [--step D])\n"
    "                           [--gain G] [--loss L] [--claims-per-post C]\n"
    "                           [--uplift U] [--premium P] [--reserve R] [--margin M]\n"
    "                           [--policy free|prorata|combined [--free-days D]]\n"
    "                           [--format json|csv]\n"
    "\n"
    "Compares warranty lengths: for each length (days, a whole number from 0 to 32767) every\n"
    "unit sold is followed to the end of its own warranty, whatever the length of the sales\n"
    "series.\n"
    "  --days D,D,...        the lengths, in the order given\n"
    "  --from D --to D       every length from D to D, by --step days (30 when not given)\n"
    "  --gain G, --loss L    gain per unit sold and loss per claim (a point or a comma); with\n"
    "                        both nonzero the money figures come out\n"
    "  --claims-per-post C   claims a month one service post handles (30 when not given)\n"
    "  --uplift U            extra sales per month of warranty beyond the product's own, in\n"
    "                        percent: every sales month's volume times 1 + U/100 per 30 days\n"
    "                        (fewer below it, never below 0)\n"
    "  --premium P           gain per unit added per month of warranty beyond the product's own\n"
    "                        (taken off below it)\n"
    "  --reserve R           the most the warranty may cost, in percent of the gain per unit:\n"
    "                        the longest length whose cost stays within it is marked\n"
    "  --margin M            margin on an extended warranty, in percent: the price to ask is the\n"
    "                        break-even price times 1 + M/100\n"
    "  --policy free         every claim costs the loss per claim (the default)\n"
    "  --policy prorata      a claim at age a under a warranty of L days costs the loss times\n"
    "                        1 - a/L\n"
    "  --policy combined --free-days D\n"
    "                        the whole loss up to D days, then the loss times (L - a)/(L - D)\n"
    "  --format json|csv     json (the default) or csv for a spreadsheet: fields separated by\n"
    "                        semicolons, a decimal comma, a header row, each figure with the\n"
    "                        digits it holds and no exponent\n"
    "\n"
    "Each row gives the warranty in days, the analysis period a single-lot run of it takes and\n"
    "the warranty in those periods (no figure depends on them), and the shares of one lot\n"
    "failing and claiming within the warranty (fractions of the lot). With sales: the units\n"
    "sold, the failures and claims under warranty (the units sold times the shares), and the\n"
    "peak and the total of the service posts of every month from the first sale to the end of\n"
    "the last lot's warranty. With the money: the gain per unit, the total gain, the total loss\n"
    "(the claims' cost under the policy, summed over the failure times of the sample), the net\n"
    "result, the warranty cost per unit sold and its share of the gain per unit; for a length\n"
    "above the product's own warranty, the extra claims per unit and the break-even price of\n"
    "extending to it (and with --margin the price to ask). Without --uplift or --premium the\n"
    "net result falls with every day of warranty and no length is the best; with either, the\n"
    "one with the highest net result is. A length the engine cannot compute gives its row with\n"
    "error_code and message only; the other rows still come out.\n"
    "\n"
    "JSON: {\"product\": ..., \"warranty_days\": ..., \"policy\": ..., \"rows\": [{...}, ...]},\n"
    "the product's name and own warranty, the policy (with \"free_days\"), with a benefit\n"
    "\"best_warranty_days\" and with a reserve \"reserve_warranty_days\" (left out when no\n"
    "length qualifies), then one object a length. The CSV marks those rows in a column each. Exit\n"
    "status 1 when no length could be computed.\n";

namespace {

// Which rows a column belongs to.
enum class Part { Length, Sales, Money, Extension, Ask };

// One output figure: its JSON key, its CSV header, the part of the result it belongs to, and a
// function reading it from a row as a double.
struct Column
{
    const char *json;
    const char *header;
    Part part;
    double (*value)(const WarrantyComparisonRow &);
};

// clang-format off
const Column Columns[] = {
    {"warranty_days", "Garantia (dias)", Part::Length,
     [](const WarrantyComparisonRow &r) { return double(r.warrantyDays); }},
    {"warranty_periods", "Garantia (períodos)", Part::Length,
     [](const WarrantyComparisonRow &r) { return double(r.warrantyPeriods); }},
    {"step_days", "Período de análise (dias)", Part::Length,
     [](const WarrantyComparisonRow &r) { return double(r.stepDays); }},
    {"lot_failure_share", "Fração do lote com falha na garantia", Part::Length,
     [](const WarrantyComparisonRow &r) { return r.lotFailureShare; }},
    {"lot_claim_share", "Fração do lote com reclamação na garantia", Part::Length,
     [](const WarrantyComparisonRow &r) { return r.lotClaimShare; }},
    {"units_sold", "Unidades vendidas", Part::Sales,
     [](const WarrantyComparisonRow &r) { return r.unitsSold; }},
    {"failures", "Falhas na garantia", Part::Sales,
     [](const WarrantyComparisonRow &r) { return r.failures; }},
    {"claims", "Reclamações na garantia", Part::Sales,
     [](const WarrantyComparisonRow &r) { return r.claims; }},
    {"peak_posts", "Postos de assistência (pico)", Part::Sales,
     [](const WarrantyComparisonRow &r) { return double(r.peakPosts); }},
    {"total_posts", "Postos de assistência (soma)", Part::Sales,
     [](const WarrantyComparisonRow &r) { return double(r.totalPosts); }},
    {"gain_per_unit", "Ganho por unidade", Part::Money,
     [](const WarrantyComparisonRow &r) { return r.gainPerUnit; }},
    {"total_gain", "Ganho total", Part::Money,
     [](const WarrantyComparisonRow &r) { return r.totalGain; }},
    {"total_loss", "Perda total", Part::Money,
     [](const WarrantyComparisonRow &r) { return r.totalLoss; }},
    {"net_result", "Resultado líquido", Part::Money,
     [](const WarrantyComparisonRow &r) { return r.netResult; }},
    {"cost_per_unit", "Custo da garantia por unidade", Part::Money,
     [](const WarrantyComparisonRow &r) { return r.costPerUnit; }},
    {"cost_share_of_gain", "Custo da garantia (fração do ganho)", Part::Money,
     [](const WarrantyComparisonRow &r) { return r.costShareOfGain; }},
    {"extra_claims_per_unit", "Reclamações adicionais por unidade", Part::Extension,
     [](const WarrantyComparisonRow &r) { return r.extraClaimsPerUnit; }},
    {"break_even_price", "Preço de equilíbrio da extensão", Part::Extension,
     [](const WarrantyComparisonRow &r) { return r.breakEvenPrice; }},
    {"ask_price", "Preço da extensão com margem", Part::Ask,
     [](const WarrantyComparisonRow &r) { return r.askPrice; }},
};
// clang-format on

bool RowHas(const WarrantyComparisonRow &row, Part part)
{
    // Length columns are in every computed row. Each other part's columns appear only when the
    // row's own flag says the engine filled them.
    switch (part) {
    case Part::Length:
        return true;
    case Part::Sales:
        return row.hasSales;
    case Part::Money:
        return row.hasMoney;
    case Part::Extension:
        return row.hasExtension;
    case Part::Ask:
        return row.hasAskPrice;
    }
    // Reached only for a value outside the enum's five members.
    return false;
}

// Indexes into the rows: the best net result, and the longest length whose cost stays within the
// reserve. Each is empty when no row qualifies.
struct Marks
{
    std::optional<std::size_t> best;
    std::optional<std::size_t> reserve;
};

// The policy as its --policy word; FreeReplacement gives free.
const char *PolicyName(WarrantyPolicy policy)
{
    switch (policy) {
    case WarrantyPolicy::ProRata:
        return "prorata";
    case WarrantyPolicy::Combined:
        return "combined";
    case WarrantyPolicy::FreeReplacement:
        break;
    }
    return "free";
}

// The head holds the product's name and own warranty, the policy, free_days only under the
// combined policy, and each mark as its row's warranty days. rows is added last, as one array text
// built from the row objects.
void PrintJson(const ProductData &product, const std::vector<WarrantyComparisonRow> &rows,
               const WarrantyComparisonOptions &options, const Marks &marks)
{
    JsonObject head;
    head.add("product", JsonString(product.Name))
        .add("warranty_days", product.WarrantyDays)
        .add("policy", JsonString(std::string_view(PolicyName(options.policy))));
    if (options.policy == WarrantyPolicy::Combined)
        head.add("free_days", options.freeDays);
    if (marks.best)
        head.add("best_warranty_days", rows[*marks.best].warrantyDays);
    if (marks.reserve)
        head.add("reserve_warranty_days", rows[*marks.reserve].warrantyDays);
    std::string list = "[";
    // The engine's error message is built once and given to every failed row.
    const std::string message = JsonString(EngineErrorMessage());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const WarrantyComparisonRow &row = rows[r];
        JsonObject o;
        // warranty_days and error_code lead every row. Columns begins with warranty_days, so the
        // column loop starts at the second entry and does not write it twice.
        o.add("warranty_days", row.warrantyDays).add("error_code", row.errorCode);
        if (row.errorCode != EngineOk) {
            o.add("message", message);
        } else {
            for (auto c = std::begin(Columns) + 1; c != std::end(Columns); ++c)
                if (RowHas(row, c->part))
                    o.add(c->json, c->value(row));
        }
        list += (r ? ", " : "") + o.text();
    }
    PrintLine(head.add("rows", list + "]").text());
}

// The shortest text that reads back to the value, without an exponent, with a decimal comma;
// empty when the value is not a number.
std::string CsvNumber(double value)
{
    // An infinity or a NaN gives an empty cell.
    if (!std::isfinite(value))
        return {};
    char buf[400]; // the longest fixed form of a double (1e308, 5e-324) fits
    // to_chars with a format but no precision writes the shortest digits that read back to the
    // same double, in fixed notation. 0.1 gives 0.1, and 1e20 gives 100000000000000000000.
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, written.ptr);
    // Fixed notation has no digit grouping, so only the point is replaced: 1234.5 becomes 1234,5.
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// The columns are the product's: a part's columns whenever a computed row of it would have them.
void PrintCsv(const std::vector<WarrantyComparisonRow> &rows, const std::vector<Part> &parts,
              const WarrantyComparisonOptions &options, const Marks &marks)
{
    // The columns kept are those of the parts RunCompare chose from the product and the options,
    // in Columns order. Every row therefore has the same cells, empty where the row does not carry
    // a part.
    std::vector<const Column *> columns;
    for (const Column &c : Columns)
        if (std::find(parts.begin(), parts.end(), c.part) != parts.end())
            columns.push_back(&c);
    const bool money = std::find(parts.begin(), parts.end(), Part::Money) != parts.end();
    // The mark columns need money. The best column also needs a benefit (uplift or premium, per
    // the help), and the reserve column needs --reserve.
    const bool bestColumn = money && HasWarrantyBenefit(options);
    const bool reserveColumn = money && options.reservePercent.has_value();
    std::string out;
    for (const Column *c : columns)
        out += std::string(c->header) + ';';
    if (bestColumn)
        out += "Melhor resultado líquido;";
    if (reserveColumn)
        out += "Maior prazo dentro da reserva;";
    // Every row ends with the error code and message columns.
    out += "Código;Mensagem\n";
    const std::string message = EngineErrorMessage().toStdString();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const WarrantyComparisonRow &row = rows[r];
        // Counts the cells up to the code: every column, the length's own included, plus the mark
        // columns. A failed row writes its length, then one semicolon per cell. With five columns
        // and no marks this gives "90;;;;;" then the code, which lands under Código.
        const std::size_t cells = columns.size() + bestColumn + reserveColumn;
        if (row.errorCode != EngineOk) {
            out += std::to_string(row.warrantyDays) + std::string(cells, ';') +
                   std::to_string(row.errorCode) + ';' + message + '\n';
            continue;
        }
        for (const Column *c : columns)
            out += (RowHas(row, c->part) ? CsvNumber(c->value(row)) : std::string()) + ';';
        if (bestColumn)
            out += std::string(marks.best == r ? "sim" : "") + ';';
        if (reserveColumn)
            out += std::string(marks.reserve == r ? "sim" : "") + ';';
        // A computed row puts 0 under Código and leaves Mensagem empty.
        out += "0;\n";
    }
    // The whole table is built in memory and written in one call.
    std::fwrite(out.data(), 1, out.size(), CliOut());
}

// Surrounding spaces are trimmed. Text that toInt cannot read whole is refused, and so is a
// negative value or one above the int16 maximum. So " 90" gives 90, while "90.5" and "40000" are
// errors.
std::optional<int> WholeDays(const QString &option, const QString &text, QString &error)
{
    bool ok = false;
    const int days = text.trimmed().toInt(&ok);
    if (!ok || days < 0 || days > std::numeric_limits<std::int16_t>::max()) {
        error = QStringLiteral("%1: expected a whole number of days from 0 to 32767, got '%2'")
                    .arg(option, text);
        return std::nullopt;
    }
    return days;
}

// The lengths of --days or of --from/--to/--step; on a bad line sets error to one line.
std::optional<std::vector<std::int16_t>> Lengths(const Arguments &line, QString &error)
{
    // --days together with any of --from, --to or --step is refused, even --step alone beside
    // --days.
    const auto list = line.value(QStringLiteral("--days"));
    const bool range = line.has(QStringLiteral("--from")) || line.has(QStringLiteral("--to")) ||
                       line.has(QStringLiteral("--step"));
    if (list && range) {
        error = QStringLiteral("give --days or --from and --to, not both");
        return std::nullopt;
    }
    std::vector<std::int16_t> lengths;
    if (list) {
        // Each comma-separated item is checked on its own, so "30,,90" fails at the empty item.
        // The order and any repeated lengths are kept as given.
        for (const QString &part : list->split(QLatin1Char(','))) {
            const auto days = WholeDays(QStringLiteral("--days"), part, error);
            if (!days)
                return std::nullopt;
            lengths.push_back(static_cast<std::int16_t>(*days));
        }
        return lengths;
    }
    const auto from = line.value(QStringLiteral("--from"));
    const auto to = line.value(QStringLiteral("--to"));
    if (!from || !to) {
        error = QStringLiteral("no lengths given: --days, or --from and --to");
        return std::nullopt;
    }
    const auto first = WholeDays(QStringLiteral("--from"), *from, error);
    // --to is checked only when --from was valid, so error holds the first fault found.
    const auto last = first ? WholeDays(QStringLiteral("--to"), *to, error) : std::nullopt;
    if (!last)
        return std::nullopt;
    // The step defaults to 30 days and must be at least 1; WholeDays already bounds it to 32767.
    int step = 30;
    if (const auto text = line.value(QStringLiteral("--step"))) {
        const auto days = WholeDays(QStringLiteral("--step"), *text, error);
        if (!days)
            return std::nullopt;
        if (*days == 0) {
            error = QStringLiteral("--step: expected at least 1 day, got '%1'").arg(*text);
            return std::nullopt;
        }
        step = *days;
    }
    // A reversed range is refused; --from equal to --to is allowed.
    if (*first > *last) {
        error = QStringLiteral("--from %1 lies beyond --to %2").arg(*first).arg(*last);
        return std::nullopt;
    }
    return WarrantyLengthRange(*first, *last, step);
}

// A percentage of at least 0 given on the command line; on a bad value sets error to one line.
std::optional<double> PercentArgument(const QString &option, const QString &text, QString &error)
{
    // Negative values are refused, and zero is accepted.
    const auto value = ArgumentDecimal(text);
    if (!value || *value < 0) {
        error =
            QStringLiteral("%1: expected a percentage of at least 0, got '%2'").arg(option, text);
        return std::nullopt;
    }
    return value;
}

// The options beyond the lengths; on a bad line sets error to one line.
std::optional<WarrantyComparisonOptions> ComparisonOptions(const Arguments &line, QString &error)
{
    WarrantyComparisonOptions options;
    // Gain, loss and premium are read the same way into their money fields. Each field is written
    // only when its flag is present, so an absent one keeps its starting value.
    for (const auto &[option, money] :
         {std::pair{QStringLiteral("--gain"), &options.gainPerUnit},
          std::pair{QStringLiteral("--loss"), &options.lossPerClaim},
          std::pair{QStringLiteral("--premium"), &options.premiumPerMonth}}) {
        if (const auto text = line.value(option)) {
            const auto value = MoneyArgument(option, *text, error);
            if (!value)
                return std::nullopt;
            *money = *value;
        }
    }
    // Only the premium is bounded at 0 here; gain and loss pass as MoneyArgument read them.
    if (options.premiumPerMonth.units < 0) {
        error = QStringLiteral("--premium: expected an amount of at least 0, got '%1'")
                    .arg(*line.value(QStringLiteral("--premium")));
        return std::nullopt;
    }
    if (const auto text = line.value(QStringLiteral("--claims-per-post"))) {
        const auto c = ClaimsPerPostArgument(*text, error);
        if (!c)
            return std::nullopt;
        options.claimsPerPost = *c;
    }
    // For reserve and margin the optional field itself receives the result. A bad value leaves it
    // empty and ends the read. An absent flag leaves it unset, which PrintCsv reads as no reserve
    // column.
    for (const auto &[option, percent] :
         {std::pair{QStringLiteral("--reserve"), &options.reservePercent},
          std::pair{QStringLiteral("--margin"), &options.marginPercent}}) {
        if (const auto text = line.value(option)) {
            *percent = PercentArgument(option, *text, error);
            if (!*percent)
                return std::nullopt;
        }
    }
    if (const auto text = line.value(QStringLiteral("--uplift"))) {
        const auto uplift = PercentArgument(QStringLiteral("--uplift"), *text, error);
        if (!uplift)
            return std::nullopt;
        options.salesUpliftPercent = *uplift;
    }

    // The policy word must match exactly, and free is the default. --free-days is required with
    // combined and refused with any other policy; that second check waits until the policy is
    // known.
    const QString policy = line.value(QStringLiteral("--policy")).value_or(QStringLiteral("free"));
    const auto freeDays = line.value(QStringLiteral("--free-days"));
    if (policy == QLatin1String("prorata")) {
        options.policy = WarrantyPolicy::ProRata;
    } else if (policy == QLatin1String("combined")) {
        options.policy = WarrantyPolicy::Combined;
        if (!freeDays) {
            error = QStringLiteral("--policy combined needs --free-days");
            return std::nullopt;
        }
        const auto days = WholeDays(QStringLiteral("--free-days"), *freeDays, error);
        if (!days)
            return std::nullopt;
        options.freeDays = static_cast<std::int16_t>(*days);
    } else if (policy != QLatin1String("free")) {
        error =
            QStringLiteral("--policy: expected free, prorata or combined, got '%1'").arg(policy);
        return std::nullopt;
    }
    if (freeDays && options.policy != WarrantyPolicy::Combined) {
        error = QStringLiteral("--free-days goes with --policy combined");
        return std::nullopt;
    }
    return options;
}

} // namespace

// Parses the allowed options, then reads the lengths, the other options and the format, all before
// the product file is read. A bad line is therefore reported without the file being opened.
int RunCompare(const QStringList &args)
{
    Arguments line;
    QString error;
    if (!ParseCommandLine(args,
                          {"--days", "--from", "--to", "--step", "--gain", "--loss",
                           "--claims-per-post", "--uplift", "--premium", "--reserve", "--margin",
                           "--policy", "--free-days", "--format"},
                          line, error))
        return UsageError(error + QStringLiteral(" (see compare --help)"));
    const auto lengths = Lengths(line, error);
    if (!lengths)
        return UsageError(error);
    const auto options = ComparisonOptions(line, error);
    if (!options)
        return UsageError(error);
    // Compare offers no xlsx and no -o; its output goes only to CliOut().
    const QString format = line.value(QStringLiteral("--format")).value_or(QStringLiteral("json"));
    if (format != QLatin1String("json") && format != QLatin1String("csv"))
        return UsageError(QStringLiteral("--format: expected json or csv, got '%1'").arg(format));

    StoredProduct file;
    if (!ReadProductFile(line.positional.first(), file, error))
        return UsageError(error);
    const ProductData &product = file.product;
    // One row per length, in the order of the lengths. A length the engine fails on still yields a
    // row, with its error code set.
    const auto rows = CompareWarrantyLengths(product, *lengths, *options);
    const Marks marks{BestWarrantyRow(rows, *options), ReserveWarrantyRow(rows, *options)};

    if (format == QLatin1String("csv")) {
        // The CSV parts follow the product and the options, not each row. Sales needs sales
        // months. Money also needs gain and loss both nonzero. Extension needs some length above
        // the product's own warranty, and Ask also needs a margin. A failed row thus has the same
        // columns as the others.
        std::vector<Part> parts{Part::Length};
        if (product.SalesMonths > 0)
            parts.push_back(Part::Sales);
        if (product.SalesMonths > 0 && options->gainPerUnit.units != 0 &&
            options->lossPerClaim.units != 0) {
            parts.push_back(Part::Money);
            if (std::any_of(lengths->begin(), lengths->end(), [&product](std::int16_t days) {
                    return days > product.WarrantyDays;
                })) {
                parts.push_back(Part::Extension);
                if (options->marginPercent)
                    parts.push_back(Part::Ask);
            }
        }
        PrintCsv(rows, parts, *options, marks);
    } else {
        PrintJson(product, rows, *options, marks);
    }
    // Exit 0 as soon as one row was computed, even if others failed; 1 when no row was computed.
    for (const WarrantyComparisonRow &row : rows)
        if (row.errorCode == EngineOk)
            return 0;
    return 1;
}
