/*
 * Declares the warranty-length comparison as an analysis: its parameters, one result table, the
 * validation of the length inputs, and the two-way mapping between parameter values and
 * WarrantyComparisonOptions. run gathers the lengths and options, has CompareWarrantyLengths
 * compute one row per length, and picks the best and reserve rows; output then turns those rows
 * into facts and a table. Each column belongs to a Part, and that Part decides both whether the
 * table shows the column and whether a row fills it, so the Column enum must keep the order of the
 * columns declared in tables().
 */
#include "ComparisonAnalysis.h"

#include "engine/EngineError.h"
#include "engine/MultiLot.h"

#include <algorithm>

namespace {

namespace Key = ComparisonKey;

// The vector index is the WarrantyPolicy value: Options, SetOptions and WarrantyPolicyChoice cast
// between the two, so reordering either one breaks the mapping. The first entry, "free", is the
// default policy in Options.
const std::vector<ParameterChoice> &PolicyChoices()
{
    // In the order of WarrantyPolicy.
    static const std::vector<ParameterChoice> choices{
        {"free", "Reposição integral"}, {"prorata", "Pro-rata"}, {"combined", "Combinada"}};
    return choices;
}

// One value per column of the table declared in tables(), in the same order. The values index each
// row's cells and the figures array in output, and ColumnCount, here 24, sizes them.
enum Column : std::size_t {
    ColWarrantyDays,
    ColWarrantyPeriods,
    ColStepDays,
    ColHighlight,
    ColLotFailureShare,
    ColLotClaimShare,
    ColUnitsSold,
    ColFailures,
    ColClaims,
    ColPeakPosts,
    ColTotalPosts,
    ColGainPerUnit,
    ColTotalGain,
    ColTotalLoss,
    ColNetResult,
    ColCostPerUnit,
    ColCostShareOfGain,
    ColExtraClaimsPerUnit,
    ColBreakEvenPrice,
    ColAskPrice,
    ColBestMark,
    ColReserveMark,
    ColErrorCode,
    ColMessage,
    ColumnCount
};

// Which part of a row a column belongs to: a column is in the table when a computed row of this
// product and these options would have its part.
enum class Part { Length, Mark, Sales, Money, Extension, Ask, Best, Reserve, Status };

// The range tests hold only because of the enum order and the earlier returns: ColUnitsSold is not
// at or below ColStepDays and is not ColHighlight, so ColTotalPosts bounds it and it falls in
// Sales. The lot shares sit after ColHighlight, so they are tested explicitly first.
Part PartOf(std::size_t column)
{
    if (column <= ColStepDays || column == ColLotFailureShare || column == ColLotClaimShare)
        return Part::Length;
    if (column == ColHighlight)
        return Part::Mark;
    if (column <= ColTotalPosts)
        return Part::Sales;
    if (column <= ColCostShareOfGain)
        return Part::Money;
    if (column <= ColBreakEvenPrice)
        return Part::Extension;
    if (column == ColAskPrice)
        return Part::Ask;
    if (column == ColBestMark)
        return Part::Best;
    if (column == ColReserveMark)
        return Part::Reserve;
    return Part::Status;
}

// Screen text joining both marks in one cell; a row with neither mark gets an empty string.
std::string HighlightText(bool reserve, bool best)
{
    if (reserve && best)
        return "Reserva e melhor";
    if (reserve)
        return "Reserva";
    return best ? "Melhor" : "";
}

} // namespace

// The policy value indexes PolicyChoices directly, so it must be one of the three policies.
const ParameterChoice &WarrantyPolicyChoice(WarrantyPolicy policy)
{
    return PolicyChoices()[static_cast<std::size_t>(policy)];
}

std::string_view ComparisonAnalysis::title() const
{
    return "Comparação de prazos de garantia";
}

std::string_view ComparisonAnalysis::description() const
{
    return "Compares warranty lengths (days, a whole number from 0 to 32767: --days, or every\n"
           "length from --from to --to by --step days): for each length every unit sold is\n"
           "followed to the end of its own warranty, whatever the length of the sales series.\n"
           "\n"
           "Each row gives the warranty in days, the analysis period a single-lot run of it takes\n"
           "and the warranty in those periods (no figure depends on them), and the shares of one\n"
           "lot failing and claiming within the warranty (fractions of the lot). With sales: the\n"
           "units sold, the failures and claims under warranty (the units sold times the shares),\n"
           "and the peak and the total of the service posts of every month from the first sale to\n"
           "the end of the last lot's warranty. With the money (--gain and --loss both nonzero):\n"
           "the gain per unit, the total gain, the total loss (the claims' cost under the policy,\n"
           "summed over the failure times of the sample), the net result, the warranty cost per\n"
           "unit sold and its share of the gain per unit; for a length above the product's own\n"
           "warranty, the extra claims per unit and the break-even price of extending to it (and\n"
           "with --margin the price to ask). Without --uplift or --premium the net result falls\n"
           "with every day of warranty and no length is the best; with either, the one with the\n"
           "highest net result is. A length the engine cannot compute gives its row with\n"
           "error_code and message only; the other rows still come out.\n"
           "\n"
           "JSON: {\"product\": ..., \"warranty_days\": ..., \"policy\": ..., \"rows\": [{...}, "
           "...]},\n"
           "the product's name and own warranty, the policy (with \"free_days\"), with a benefit\n"
           "\"best_warranty_days\" and with a reserve \"reserve_warranty_days\" (left out when no\n"
           "length qualifies), then one object a length. The CSV and the workbook mark those rows\n"
           "in a column each. Exit status 1 when no length could be computed.\n";
}

const std::vector<ParameterDecl> &ComparisonAnalysis::parameters() const
{
    using K = ParameterKind;
    // Built once, on the first call, and returned by reference. Only Premium sets a minimum, 0.
    // FreeDays is tied through onlyWith to Policy having the choice "combined", and the
    // claims-per-post entry comes from the shared ClaimsPerPostParameter.
    static const std::vector<ParameterDecl> parameters{
        {.key = Key::Days,
         .label = "Prazos (dias)",
         .kind = K::DayList,
         .help = "the lengths, in the order given",
         .valueName = "D,D,..."},
        {.key = Key::From,
         .label = "Garantia de (dias)",
         .kind = K::Days,
         .help = "the first length of a range (with --to)",
         .valueName = "D"},
        {.key = Key::To,
         .label = "até (dias)",
         .kind = K::Days,
         .help = "the last length of the range",
         .valueName = "D"},
        {.key = Key::Step,
         .label = "passo (dias)",
         .kind = K::Days,
         .help = "the step of the range (30 when not given)",
         .valueName = "D"},
        {.key = Key::Gain,
         .label = "Ganho/un. vendida ($)",
         .kind = K::Money,
         .help = "gain per unit sold (a point or a comma); with --loss, both nonzero, the\n"
                 "money figures come out",
         .valueName = "G"},
        {.key = Key::Loss,
         .label = "Perda média por reclamação ($)",
         .kind = K::Money,
         .help = "loss per claim",
         .valueName = "L"},
        ClaimsPerPostParameter(),
        {.key = Key::Uplift,
         .label = "Vendas adicionais por mês de garantia (%)",
         .kind = K::Percent,
         .help = "extra sales per month of warranty beyond the product's own, in percent:\n"
                 "every sales month's volume times 1 + U/100 per 30 days (fewer below it,\n"
                 "never below 0)",
         .valueName = "U"},
        {.key = Key::Premium,
         .label = "Acréscimo de ganho por mês de garantia ($)",
         .kind = K::Money,
         .help = "gain per unit added per month of warranty beyond the product's own\n"
                 "(taken off below it)",
         .valueName = "P",
         .minimum = 0},
        {.key = Key::Reserve,
         .label = "Reserva máxima (% do ganho)",
         .kind = K::Percent,
         .help = "the most the warranty may cost, in percent of the gain per unit: the\n"
                 "longest length whose cost stays within it is marked",
         .valueName = "R"},
        {.key = Key::Margin,
         .label = "Margem da garantia estendida (%)",
         .kind = K::Percent,
         .help = "margin on an extended warranty, in percent: the price to ask is the\n"
                 "break-even price times 1 + M/100",
         .valueName = "M"},
        {.key = Key::Policy,
         .label = "Política",
         .kind = K::Choice,
         .help = "free: every claim costs the loss per claim (the default); prorata: a\n"
                 "claim at age a under a warranty of L days costs the loss times 1 - a/L;\n"
                 "combined: the whole loss up to --free-days D, then the loss times\n"
                 "(L - a)/(L - D)",
         .valueName = "free|prorata|combined",
         .choices = PolicyChoices()},
        {.key = Key::FreeDays,
         .label = "Reposição integral até (dias)",
         .kind = K::Days,
         .help = "the days of free replacement of the combined policy",
         .valueName = "D",
         .onlyWith = Key::Policy,
         .onlyWithChoice = "combined"},
    };
    return parameters;
}

const std::vector<TableDecl> &ComparisonAnalysis::tables() const
{
    using K = ColumnKind;
    // Columns with outputs set to Data go to JSON and files but not the screen. Highlight goes to
    // the screen only, and best and reserve go to files only, so the screen shows one mark column
    // where a file shows two.
    constexpr unsigned Data = ToJson | ToFile;
    // clang-format off
    static const std::vector<TableDecl> tables{{"rows", "Prazos de garantia", {
        {.key = "warranty_days", .heading = "Garantia (dias)", .kind = K::Whole, .role = ColumnRole::Key},
        {.key = "warranty_periods", .heading = "Garantia (períodos)", .kind = K::Whole, .outputs = Data},
        {.key = "step_days", .heading = "Período de análise (dias)", .kind = K::Whole, .outputs = Data},
        {.key = "highlight", .heading = "Destaque", .kind = K::Text, .outputs = ToScreen},
        {.key = "lot_failure_share", .heading = "Fração do lote com falha na garantia", .kind = K::Share, .decimals = 2, .screenHeading = "Falhas no lote (%)"},
        {.key = "lot_claim_share", .heading = "Fração do lote com reclamação na garantia", .kind = K::Share, .decimals = 2, .screenHeading = "Reclamações no lote (%)"},
        {.key = "units_sold", .heading = "Unidades vendidas", .kind = K::Decimal},
        {.key = "failures", .heading = "Falhas na garantia", .kind = K::Decimal, .screenHeading = "Falhas"},
        {.key = "claims", .heading = "Reclamações na garantia", .kind = K::Decimal, .screenHeading = "Reclamações"},
        {.key = "peak_posts", .heading = "Postos de assistência (pico)", .kind = K::Whole, .screenHeading = "Pico de postos"},
        {.key = "total_posts", .heading = "Postos de assistência (soma)", .kind = K::Whole, .screenHeading = "Total de postos"},
        {.key = "gain_per_unit", .heading = "Ganho por unidade", .kind = K::Money, .decimals = 2, .screenHeading = "Ganho/un. ($)"},
        {.key = "total_gain", .heading = "Ganho total", .kind = K::Money, .decimals = 2, .screenHeading = "Ganho total ($)"},
        {.key = "total_loss", .heading = "Perda total", .kind = K::Money, .decimals = 2, .screenHeading = "Perda total ($)"},
        {.key = "net_result", .heading = "Resultado líquido", .kind = K::Money, .decimals = 2, .screenHeading = "Resultado líquido ($)"},
        {.key = "cost_per_unit", .heading = "Custo da garantia por unidade", .kind = K::Money, .decimals = 2, .screenHeading = "Custo da garantia/un. ($)"},
        {.key = "cost_share_of_gain", .heading = "Custo da garantia (fração do ganho)", .kind = K::Share, .decimals = 2, .screenHeading = "Custo (% do ganho)"},
        {.key = "extra_claims_per_unit", .heading = "Reclamações adicionais por unidade", .kind = K::Decimal, .decimals = 4, .screenHeading = "Reclamações adicionais/un."},
        {.key = "break_even_price", .heading = "Preço de equilíbrio da extensão", .kind = K::Money, .decimals = 2, .screenHeading = "Preço de equilíbrio da extensão ($)"},
        {.key = "ask_price", .heading = "Preço da extensão com margem", .kind = K::Money, .decimals = 2, .screenHeading = "Preço da extensão com margem ($)"},
        {.key = "best", .heading = "Melhor resultado líquido", .kind = K::Text, .outputs = ToFile},
        {.key = "reserve", .heading = "Maior prazo dentro da reserva", .kind = K::Text, .outputs = ToFile},
        {.key = "error_code", .heading = "Código", .kind = K::Whole, .role = ColumnRole::Status, .outputs = Data},
        {.key = "message", .heading = "Mensagem", .kind = K::Text, .role = ColumnRole::Status, .outputs = Data},
    }}};
    // clang-format on
    return tables;
}

bool ComparisonAnalysis::check(const ParameterValues &values, std::string &error) const
{
    const bool list = values.given(Key::Days);
    const bool range = values.given(Key::From) || values.given(Key::To) || values.given(Key::Step);
    // Mixing a list with any range key is refused, even when only --step is given.
    if (list && range) {
        error = "give --days or --from and --to, not both";
        return false;
    }
    // A list needs no further check here.
    if (list)
        return true;
    const auto from = values.number(Key::From);
    const auto to = values.number(Key::To);
    // A range needs both ends; a --step on its own does not make one.
    if (!from || !to) {
        error = "no lengths given: --days, or --from and --to";
        return false;
    }
    // An absent step is an empty optional, which never equals 0.0, so only an explicit 0 is
    // refused here and the default of 30 applies later in Lengths.
    if (values.number(Key::Step) == 0.0) {
        error = "--step: expected at least 1 day, got '0'";
        return false;
    }
    // Equal ends pass. The message truncates the values to whole days.
    if (*from > *to) {
        error = "--from " + std::to_string(int(*from)) + " lies beyond --to " +
                std::to_string(int(*to));
        return false;
    }
    return true;
}

// A list, when given, wins over any range. A range without a step uses 30 days. When neither is
// complete the result is empty, a case check already refuses.
std::vector<std::int16_t> ComparisonAnalysis::Lengths(const ParameterValues &values)
{
    if (const auto days = values.days(Key::Days))
        return *days;
    const auto from = values.number(Key::From);
    const auto to = values.number(Key::To);
    if (!from || !to)
        return {};
    return WarrantyLengthRange(int(*from), int(*to), int(values.number(Key::Step).value_or(30)));
}

// Missing money amounts take Money's default. Reserve and margin stay optional so that their
// absence is kept, and output later uses that absence to leave out the reserve and ask-price
// columns.
WarrantyComparisonOptions ComparisonAnalysis::Options(const ParameterValues &values)
{
    WarrantyComparisonOptions o;
    o.gainPerUnit = values.money(Key::Gain).value_or(Money{});
    o.lossPerClaim = values.money(Key::Loss).value_or(Money{});
    o.premiumPerMonth = values.money(Key::Premium).value_or(Money{});
    o.claimsPerPost =
        static_cast<std::int16_t>(values.number(Key::ClaimsPerPost).value_or(DefaultClaimsPerPost));
    o.salesUpliftPercent = values.number(Key::Uplift).value_or(0);
    o.reservePercent = values.number(Key::Reserve);
    o.marginPercent = values.number(Key::Margin);
    // A key that matches no choice leaves o.policy at the struct's default. An absent policy is
    // treated as "free".
    const std::string policy = values.choice(Key::Policy).value_or(PolicyChoices().front().key);
    for (std::size_t p = 0; p < PolicyChoices().size(); ++p)
        if (PolicyChoices()[p].key == policy)
            o.policy = static_cast<WarrantyPolicy>(p);
    // Free days are read only for the combined policy; otherwise they keep the struct's default.
    if (o.policy == WarrantyPolicy::Combined)
        o.freeDays = static_cast<std::int16_t>(values.number(Key::FreeDays).value_or(0));
    return o;
}

// Writes every option back. The optional percents and the free days are cleared when they do not
// apply, so a value from an earlier setting cannot linger. The lengths are not written.
void ComparisonAnalysis::SetOptions(const WarrantyComparisonOptions &o, ParameterValues &values)
{
    values.set(Key::Gain, o.gainPerUnit.toDouble());
    values.set(Key::Loss, o.lossPerClaim.toDouble());
    values.set(Key::Premium, o.premiumPerMonth.toDouble());
    values.set(Key::ClaimsPerPost, double(o.claimsPerPost));
    values.set(Key::Uplift, o.salesUpliftPercent);
    for (const auto &[key, percent] :
         {std::pair{&Key::Reserve, o.reservePercent}, std::pair{&Key::Margin, o.marginPercent}}) {
        if (percent)
            values.set(*key, *percent);
        else
            values.clear(*key);
    }
    values.set(Key::Policy, WarrantyPolicyChoice(o.policy).key);
    if (o.policy == WarrantyPolicy::Combined)
        values.set(Key::FreeDays, double(o.freeDays));
    else
        values.clear(Key::FreeDays);
}

// Always sets code to EngineOk and returns a result. A length the engine cannot compute shows up
// only as that row's errorCode, and output turns that into the exit status.
std::unique_ptr<AnalysisResult> ComparisonAnalysis::run(const ProductData &product,
                                                        const ParameterValues &values,
                                                        const AnalysisFeedback &feedback,
                                                        std::int16_t &code) const
{
    auto result = std::make_unique<ComparisonResult>();
    result->productName = product.Name;
    result->productWarranty = product.WarrantyDays;
    result->hasSales = product.SalesMonths > 0;
    result->lengths = Lengths(values);
    result->options = Options(values);
    result->rows =
        CompareWarrantyLengths(product, result->lengths, result->options, feedback.progress);
    result->best = BestWarrantyRow(result->rows, result->options);
    result->reserve = ReserveWarrantyRow(result->rows, result->options);
    code = EngineOk;
    return result;
}

AnalysisOutput ComparisonResult::output() const
{
    // A single static analysis instance supplies the table declaration, so the cells here line up
    // with the columns of tables().
    static const ComparisonAnalysis analysis;
    const TableDecl &decl = analysis.tables().front();
    const WarrantyComparisonOptions &o = options;

    AnalysisOutput out;
    out.facts.emplace_back("product", productName);
    out.facts.emplace_back("warranty_days", double(productWarranty));
    out.facts.emplace_back("policy", WarrantyPolicyChoice(o.policy).key);
    if (o.policy == WarrantyPolicy::Combined)
        out.facts.emplace_back("free_days", double(o.freeDays));
    // best and reserve are indices into rows, set by run from the same rows.
    if (best)
        out.facts.emplace_back("best_warranty_days", double(rows[*best].warrantyDays));
    if (reserve)
        out.facts.emplace_back("reserve_warranty_days", double(rows[*reserve].warrantyDays));

    // Money figures need sales as well as both unit amounts nonzero. With an own warranty of 365
    // days and lengths 180, 365 and 540, only the 540 exceeds it, and that alone turns on the
    // extension columns.
    const bool money = hasSales && o.gainPerUnit.units != 0 && o.lossPerClaim.units != 0;
    const bool extension =
        money && std::any_of(lengths.begin(), lengths.end(),
                             [this](std::int16_t days) { return days > productWarranty; });
    const bool benefit = money && HasWarrantyBenefit(o);
    // Decides per table whether a column is present; rowHas below decides per row whether its cell
    // is filled. A present column can therefore stay empty in rows that lack its part.
    auto partIn = [&](Part part) {
        switch (part) {
        case Part::Sales:
            return hasSales;
        case Part::Money:
            return money;
        case Part::Extension:
            return extension;
        case Part::Ask:
            return extension && o.marginPercent.has_value();
        case Part::Best:
            return benefit;
        case Part::Reserve:
            return money && o.reservePercent.has_value();
        // The highlight column appears only when a row could be marked, as best or as within the
        // reserve.
        case Part::Mark:
            return money && (benefit || o.reservePercent.has_value());
        // Length and status columns are always present.
        case Part::Length:
        case Part::Status:
            break;
        }
        return true;
    };
    auto rowHas = [](const WarrantyComparisonRow &row, Part part) {
        switch (part) {
        case Part::Sales:
            return row.hasSales;
        case Part::Money:
        case Part::Mark:
        case Part::Best:
        case Part::Reserve:
            return row.hasMoney;
        case Part::Extension:
            return row.hasExtension;
        case Part::Ask:
            return row.hasAskPrice;
        case Part::Length:
        case Part::Status:
            break;
        }
        return true;
    };

    TableOutput table;
    table.decl = &decl;
    // One presence flag per column, in enum order, as TableOutput reads them against decl.
    for (std::size_t c = 0; c < ColumnCount; ++c)
        table.present.push_back(partIn(PartOf(c)));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const WarrantyComparisonRow &row = rows[r];
        std::vector<TableCell> cells(ColumnCount);
        cells[ColWarrantyDays] = double(row.warrantyDays);
        cells[ColErrorCode] = double(row.errorCode);
        // A failed row keeps only its length, its code and the shared refusal text, whatever the
        // code.
        if (row.errorCode != EngineOk) {
            cells[ColMessage] = std::string(checked::RefusalText);
            table.rows.push_back(std::move(cells));
            continue;
        }
        // The positions follow the enum up to ColAskPrice. Slot 3 (highlight) is a placeholder
        // that the loop skips, and ColWarrantyDays is already set above, so the loop starts at
        // ColWarrantyPeriods.
        const double figures[ColumnCount] = {double(row.warrantyDays),
                                             double(row.warrantyPeriods),
                                             double(row.stepDays),
                                             0,
                                             row.lotFailureShare,
                                             row.lotClaimShare,
                                             row.unitsSold,
                                             row.failures,
                                             row.claims,
                                             double(row.peakPosts),
                                             double(row.totalPosts),
                                             row.gainPerUnit,
                                             row.totalGain,
                                             row.totalLoss,
                                             row.netResult,
                                             row.costPerUnit,
                                             row.costShareOfGain,
                                             row.extraClaimsPerUnit,
                                             row.breakEvenPrice,
                                             row.askPrice};
        for (std::size_t c = ColWarrantyPeriods; c <= ColAskPrice; ++c)
            if (c != ColHighlight && rowHas(row, PartOf(c)))
                cells[c] = figures[c];
        // An empty best or reserve never compares equal to r. Every money row gets all three mark
        // cells, so unmarked rows hold empty text rather than no value.
        if (rowHas(row, Part::Mark)) {
            cells[ColHighlight] = HighlightText(reserve == r, best == r);
            cells[ColBestMark] = std::string(best == r ? "sim" : "");
            cells[ColReserveMark] = std::string(reserve == r ? "sim" : "");
        }
        table.rows.push_back(std::move(cells));
    }
    out.tables.push_back(std::move(table));
    // Status is 0 when at least one row computed and 1 otherwise, including when there are no rows
    // at all.
    out.status = std::any_of(rows.begin(), rows.end(),
                             [](const WarrantyComparisonRow &r) { return r.errorCode == EngineOk; })
                     ? 0
                     : 1;
    return out;
}
