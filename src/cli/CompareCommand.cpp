#include "Command.h"
#include "EngineRun.h"

#include "database/JsonWriter.h"
#include "database/ProductJson.h"
#include "engine/EngineError.h"
#include "engine/WarrantyComparison.h"

#include <cstdio>
#include <limits>
#include <string>

const char *const CompareHelp =
    "usage: veltrio-cli compare PRODUCT.json (--days D,D,... | --from D --to D [--step D])\n"
    "                           [--gain G] [--loss L] [--claims-per-post C] [--format json|csv]\n"
    "\n"
    "Compares warranty lengths: for each length (days, a whole number from 0 to 32767) the\n"
    "product is analysed as if that were its warranty, by the same steps as analyse.\n"
    "  --days D,D,...        the lengths, in the order given\n"
    "  --from D --to D       every length from D to D, by --step days (30 when not given)\n"
    "  --gain G, --loss L    gain per unit sold and loss per claim (a point or a comma); with\n"
    "                        both nonzero the money figures come out\n"
    "  --claims-per-post C   claims a month one service post handles (30 when not given)\n"
    "  --format json|csv     json (the default) or csv for a spreadsheet: fields separated by\n"
    "                        semicolons, a decimal comma, a header row\n"
    "\n"
    "Each row gives the warranty in days and in analysis periods, the analysis period, and the\n"
    "shares of one lot failing and claiming within the warranty (fractions of the lot). With\n"
    "sales: the failures and claims under warranty summed over the complete periods of the\n"
    "sales series, and the peak and the total of the service posts. With the money: the total\n"
    "gain, the total loss and the net result (gain minus loss). A length the engine cannot\n"
    "compute gives its row with error_code and message only; the other rows still come out.\n"
    "\n"
    "JSON: {\"product\": ..., \"warranty_days\": ..., \"rows\": [{...}, ...]}, the product's name\n"
    "and own warranty, then one object a length. Exit status 1 when no length could be\n"
    "computed.\n";

namespace {

struct Column
{
    const char *json;
    const char *header;
};

const Column LengthColumns[] = {
    {"warranty_days", "Garantia (dias)"},
    {"warranty_periods", "Garantia (períodos)"},
    {"step_days", "Período de análise (dias)"},
    {"lot_failure_share", "Fração do lote com falha na garantia"},
    {"lot_claim_share", "Fração do lote com reclamação na garantia"},
};
const Column SalesColumns[] = {
    {"failures", "Falhas na garantia"},
    {"claims", "Reclamações na garantia"},
    {"peak_posts", "Postos de assistência (pico)"},
    {"total_posts", "Postos de assistência (soma)"},
};
const Column MoneyColumns[] = {
    {"total_gain", "Ganho total"},
    {"total_loss", "Perda total"},
    {"net_result", "Resultado líquido"},
};

std::vector<double> Figures(const WarrantyComparisonRow &row)
{
    std::vector<double> values{double(row.warrantyDays), double(row.warrantyPeriods),
                               double(row.stepDays), row.lotFailureShare, row.lotClaimShare};
    if (row.hasSales)
        values.insert(values.end(),
                      {row.failures, row.claims, double(row.peakPosts), double(row.totalPosts)});
    if (row.hasMoney)
        values.insert(values.end(), {row.totalGain, row.totalLoss, row.netResult});
    return values;
}

std::vector<Column> ColumnsOf(const WarrantyComparisonRow &row)
{
    std::vector<Column> columns(std::begin(LengthColumns), std::end(LengthColumns));
    if (row.hasSales)
        columns.insert(columns.end(), std::begin(SalesColumns), std::end(SalesColumns));
    if (row.hasMoney)
        columns.insert(columns.end(), std::begin(MoneyColumns), std::end(MoneyColumns));
    return columns;
}

void PrintJson(const ProductData &product, const std::vector<WarrantyComparisonRow> &rows)
{
    std::string out = "{\"product\": " + JsonString(product.Name) +
                      ", \"warranty_days\": " + std::to_string(product.WarrantyDays) +
                      ", \"rows\": [";
    const std::string message = JsonString(EngineErrorMessage());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const WarrantyComparisonRow &row = rows[r];
        JsonObject o;
        if (row.errorCode != EngineOk) {
            o.add("warranty_days", row.warrantyDays)
                .add("error_code", row.errorCode)
                .add("message", message);
        } else {
            o.add("warranty_days", row.warrantyDays).add("error_code", EngineOk);
            const auto columns = ColumnsOf(row);
            const auto values = Figures(row);
            for (std::size_t c = 1; c < columns.size(); ++c)
                o.add(columns[c].json, values[c]);
        }
        out += (r ? ", " : "") + o.text();
    }
    PrintLine(out + "]}");
}

std::string CsvNumber(double value)
{
    std::string text = JsonNumber(value);
    for (char &c : text)
        if (c == '.')
            c = ',';
    return text;
}

// The columns are the product's: sales and money columns whenever any row has them.
void PrintCsv(const std::vector<WarrantyComparisonRow> &rows, bool hasSales, bool hasMoney)
{
    WarrantyComparisonRow shape;
    shape.hasSales = hasSales;
    shape.hasMoney = hasMoney;
    const auto columns = ColumnsOf(shape);
    std::string out;
    for (const Column &c : columns)
        out += std::string(c.header) + ';';
    out += "Código;Mensagem\n";
    const std::string message = EngineErrorMessage().toStdString();
    for (const WarrantyComparisonRow &row : rows) {
        if (row.errorCode != EngineOk) {
            out += std::to_string(row.warrantyDays) + std::string(columns.size(), ';') +
                   std::to_string(row.errorCode) + ';' + message + '\n';
            continue;
        }
        for (const double v : Figures(row))
            out += CsvNumber(v) + ';';
        out += "0;\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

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
    const auto list = line.value(QStringLiteral("--days"));
    const bool range = line.has(QStringLiteral("--from")) || line.has(QStringLiteral("--to")) ||
                       line.has(QStringLiteral("--step"));
    if (list && range) {
        error = QStringLiteral("give --days or --from and --to, not both");
        return std::nullopt;
    }
    std::vector<std::int16_t> lengths;
    if (list) {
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
    const auto last = first ? WholeDays(QStringLiteral("--to"), *to, error) : std::nullopt;
    if (!last)
        return std::nullopt;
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
    if (*first > *last) {
        error = QStringLiteral("--from %1 lies beyond --to %2").arg(*first).arg(*last);
        return std::nullopt;
    }
    return WarrantyLengthRange(*first, *last, step);
}

} // namespace

int RunCompare(const QStringList &args)
{
    Arguments line;
    QString error;
    if (!ParseCommandLine(args,
                          {"--days", "--from", "--to", "--step", "--gain", "--loss",
                           "--claims-per-post", "--format"},
                          line, error))
        return UsageError(error + QStringLiteral(" (see compare --help)"));
    const auto lengths = Lengths(line, error);
    if (!lengths)
        return UsageError(error);

    WarrantyComparisonOptions options;
    for (const auto &[option, money] :
         {std::pair{QStringLiteral("--gain"), &options.gainPerUnit},
          std::pair{QStringLiteral("--loss"), &options.lossPerClaim}}) {
        if (const auto text = line.value(option)) {
            const auto value = MoneyArgument(option, *text, error);
            if (!value)
                return UsageError(error);
            *money = *value;
        }
    }
    if (const auto text = line.value(QStringLiteral("--claims-per-post"))) {
        const auto c = ClaimsPerPostArgument(*text, error);
        if (!c)
            return UsageError(error);
        options.claimsPerPost = *c;
    }
    const QString format = line.value(QStringLiteral("--format")).value_or(QStringLiteral("json"));
    if (format != QLatin1String("json") && format != QLatin1String("csv"))
        return UsageError(QStringLiteral("--format: expected json or csv, got '%1'").arg(format));

    StoredProduct file;
    if (!ReadProductFile(line.positional.first(), file, error))
        return UsageError(error);
    const ProductData &product = file.product;
    const auto rows = CompareWarrantyLengths(product, *lengths, options);

    if (format == QLatin1String("csv")) {
        const bool hasSales = product.SalesMonths > 0;
        PrintCsv(rows, hasSales,
                 hasSales && options.gainPerUnit.units != 0 && options.lossPerClaim.units != 0);
    } else {
        PrintJson(product, rows);
    }
    for (const WarrantyComparisonRow &row : rows)
        if (row.errorCode == EngineOk)
            return 0;
    return 1;
}
