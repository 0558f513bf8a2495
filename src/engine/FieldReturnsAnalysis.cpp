/*
 * Presents AnalyseReturns as a declared analysis: it names the parameters, lays out six tables and
 * turns a ReturnsAnalysis into their rows. run works on a copy of the product: SimulateLot fills
 * the failure sample and AnalyseReturns then reads that sample. output appends the tables in the
 * same order as tables() declares them (indices 0 to 5) and builds each row's cells in the order
 * of that table's columns. If one order changes, the other must change with it.
 */
#include "FieldReturnsAnalysis.h"

#include "engine/EngineError.h"
#include "engine/LotSimulation.h"
#include "model/ReturnRows.h"

#include <cmath>

namespace {

using K = ColumnKind;

// The counts every table of claims holds.
const ColumnDecl Observed{.key = "observed", .heading = "Observadas", .kind = K::Decimal};
// The expected counts are fractional means, so they print with two decimals, while the observed
// counts keep the default.
const ColumnDecl Expected{
    .key = "expected", .heading = "Esperadas", .kind = K::Decimal, .decimals = 2};
const ColumnDecl ExpectedCalibrated{.key = "expected_calibrated",
                                    .heading = "Esperadas (calibrado)",
                                    .kind = K::Decimal,
                                    .decimals = 2};
// The band of an expected count is made of Poisson quantiles rounded outwards, so both ends are
// whole counts.
const ColumnDecl ExpectedLow{
    .key = "expected_low", .heading = "Faixa 95 % prevista (mín.)", .kind = K::Whole};
const ColumnDecl ExpectedHigh{
    .key = "expected_high", .heading = "Faixa 95 % prevista (máx.)", .kind = K::Whole};

// False gives empty text rather than a "no", so a yes/no column shows only the cases that hold.
std::string Yes(bool value)
{
    return value ? "sim" : "";
}

// The columns a line of sale or claim months holds after its month.
std::vector<ColumnDecl> LineColumns(std::vector<ColumnDecl> head)
{
    // These fourteen columns must stay in step with the cells LineCells pushes, one for one in the
    // same order.
    const std::vector<ColumnDecl> line{
        Observed,
        Expected,
        ExpectedCalibrated,
        {.key = "low", .heading = "IC 95 % observado (mín.)", .kind = K::Decimal, .decimals = 2},
        {.key = "high", .heading = "IC 95 % observado (máx.)", .kind = K::Decimal, .decimals = 2},
        ExpectedLow,
        ExpectedHigh,
        {.key = "chi2", .heading = "Qui-quadrado", .kind = K::Decimal, .decimals = 2},
        {.key = "p_value", .heading = "p", .kind = K::Decimal, .decimals = 4},
        {.key = "flag", .heading = "Alerta", .kind = K::Text},
        {.key = "chi2_calibrated",
         .heading = "Qui-quadrado (calibrado)",
         .kind = K::Decimal,
         .decimals = 2},
        {.key = "p_value_calibrated",
         .heading = "p (calibrado)",
         .kind = K::Decimal,
         .decimals = 4},
        {.key = "flag_calibrated", .heading = "Alerta (calibrado)", .kind = K::Text},
        {.key = "outside", .heading = "Fora da garantia", .kind = K::Decimal},
    };
    // The line columns go after the caller's month columns, so sales lines can put "sold" between
    // the month and the counts.
    head.insert(head.end(), line.begin(), line.end());
    return head;
}

ColumnDecl Month(const char *key, const char *heading)
{
    return {.key = key, .heading = heading, .kind = K::Text};
}

// A statistic a file can hold: an infinite one (claims where none were expected) is left out,
// its p-value of 0 and its flag saying enough.
TableCell Statistic(double value)
{
    // The p-value of 0 and the flag are still written for such a line; only the infinite statistic
    // becomes an empty cell.
    return std::isfinite(value) ? TableCell(value) : TableCell();
}

// A copy of the month cells comes in by value, and the fourteen statistics are appended in the
// order of LineColumns.
std::vector<TableCell> LineCells(std::vector<TableCell> cells, const ReturnLine &l)
{
    for (const TableCell &cell :
         {TableCell(l.Observed), TableCell(l.Expected), TableCell(l.ExpectedCalibrated),
          TableCell(l.Interval.Low), TableCell(l.Interval.High), TableCell(l.ExpectedBand.Low),
          TableCell(l.ExpectedBand.High), Statistic(l.Test.Chi2), TableCell(l.Test.PValue),
          TableCell(std::string(ReturnFlagName(l.Test.Flag))), Statistic(l.TestCalibrated.Chi2),
          TableCell(l.TestCalibrated.PValue),
          TableCell(std::string(ReturnFlagName(l.TestCalibrated.Flag))), TableCell(l.Outside)})
        cells.push_back(cell);
    return cells;
}

// PBefore and PAfter are empty when there is no degree of freedom, for example with a single cell
// after the fit; they then show as a blank cell.
TableCell Optional(const std::optional<double> &value)
{
    return value ? TableCell(*value) : TableCell();
}

} // namespace

std::string_view FieldReturnsAnalysis::description() const
{
    return "Sets the product's field returns (claims per month of sale and month of claim)\n"
           "against what its model foresees, calibrates the factor k that stretches every\n"
           "failure time and forecasts the claims still to come.\n";
}

const std::vector<ParameterDecl> &FieldReturnsAnalysis::parameters() const
{
    // The static list is built once and returned by reference. "data-until" is read later as a
    // number and truncated to an int month count.
    static const std::vector<ParameterDecl> parameters{
        {.key = "caution",
         .label = "Nível de atenção (p)",
         .kind = ParameterKind::Probability,
         .help = "a line whose chi-squared p-value is below P is flagged caution (0.10)",
         .valueName = "P"},
        {.key = "critical",
         .label = "Nível crítico (p)",
         .kind = ParameterKind::Probability,
         .help = "and below P critical (0.01)",
         .valueName = "P"},
        {.key = "data-until",
         .label = "Dados até",
         .kind = ParameterKind::Month,
         .help = "the last month watched (the product file's returns_until, or the last\n"
                 "month holding a claim, when not given)",
         .valueName = "MM/YYYY"},
        ClaimsPerPostParameter(),
    };
    return parameters;
}

const std::vector<TableDecl> &FieldReturnsAnalysis::tables() const
{
    // output() looks tables up by position in this list: 0 cells, 1 by sale month, 2 by claim
    // month, 3 cumulative, 4 calibration, 5 forecast.
    static const std::vector<TableDecl> tables{
        {"cells",
         "Células",
         {Month("sale_year", "Ano da venda"),
          Month("sale_month", "Mês da venda"),
          Month("claim_year", "Ano da reclamação"),
          Month("claim_month", "Mês da reclamação"),
          {.key = "age", .heading = "Idade (meses)", .kind = K::Whole},
          Observed,
          Expected,
          ExpectedCalibrated,
          {.key = "outside_warranty", .heading = "Fora da garantia", .kind = K::Text}}},
        {"by_sale_month", "Por mês de venda",
         LineColumns({Month("sale_year", "Ano da venda"),
                      Month("sale_month", "Mês da venda"),
                      {.key = "sold", .heading = "Vendidas", .kind = K::Whole}})},
        {"by_claim_month", "Por mês de reclamação",
         LineColumns({Month("claim_year", "Ano da reclamação"),
                      Month("claim_month", "Mês da reclamação")})},
        {"cumulative",
         "Acumulado",
         {Month("claim_year", "Ano da reclamação"), Month("claim_month", "Mês da reclamação"),
          Observed, Expected, ExpectedLow, ExpectedHigh, ExpectedCalibrated}},
        {"calibration",
         "Calibração",
         {{.key = "fitted", .heading = "Ajustado", .kind = K::Text},
          {.key = "k", .heading = "k", .kind = K::Decimal, .decimals = 3},
          {.key = "k_equal_low", .heading = "k igual (mín.)", .kind = K::Decimal, .decimals = 3},
          {.key = "k_equal_high", .heading = "k igual (máx.)", .kind = K::Decimal, .decimals = 3},
          {.key = "flat", .heading = "Plano", .kind = K::Text},
          {.key = "k_low", .heading = "k (IC 95 % mín.)", .kind = K::Decimal, .decimals = 3},
          {.key = "k_high", .heading = "k (IC 95 % máx.)", .kind = K::Decimal, .decimals = 3},
          {.key = "interval_rise",
           .heading = "Subida do intervalo",
           .kind = K::Decimal,
           .decimals = 2},
          {.key = "deviance_before", .heading = "Desvio antes", .kind = K::Decimal, .decimals = 2},
          {.key = "deviance_after", .heading = "Desvio depois", .kind = K::Decimal, .decimals = 2},
          {.key = "dof_before", .heading = "Graus de liberdade antes", .kind = K::Whole},
          {.key = "dof", .heading = "Graus de liberdade", .kind = K::Whole},
          {.key = "p_before", .heading = "p antes", .kind = K::Decimal, .decimals = 4},
          {.key = "p_after", .heading = "p depois", .kind = K::Decimal, .decimals = 4}}},
        {"forecast",
         "Previsão",
         {{.key = "model", .heading = "Modelo", .kind = K::Text},
          Month("claim_year", "Ano da reclamação"),
          Month("claim_month", "Mês da reclamação"),
          {.key = "claims", .heading = "Reclamações", .kind = K::Decimal, .decimals = 1},
          {.key = "low", .heading = "Faixa 95 % (mín.)", .kind = K::Decimal, .decimals = 1},
          {.key = "high", .heading = "Faixa 95 % (máx.)", .kind = K::Decimal, .decimals = 1},
          {.key = "posts", .heading = "Postos", .kind = K::Whole},
          {.key = "posts_high", .heading = "Postos (faixa superior)", .kind = K::Whole}}},
    };
    return tables;
}

bool FieldReturnsAnalysis::check(const ParameterValues &values, std::string &error) const
{
    const ReturnsOptions o = Options(values);
    // Equal levels pass the check. For example, critical 0.2 against caution 0.1 is refused,
    // because no line could then be flagged caution without already being critical.
    if (o.Critical > o.Caution) {
        char text[160];
        std::snprintf(text, sizeof text, "--critical: %g is above the caution level %g", o.Critical,
                      o.Caution);
        error = text;
        return false;
    }
    return true;
}

ReturnsOptions FieldReturnsAnalysis::Options(const ParameterValues &values)
{
    ReturnsOptions o;
    // A parameter that is not given keeps the ReturnsOptions default, so the defaults live in one
    // place only.
    o.Caution = values.number("caution").value_or(o.Caution);
    o.Critical = values.number("critical").value_or(o.Critical);
    // Without a month the optional stays empty, and AnalyseReturns then picks returns_until, the
    // last claim month, or the month before the first sale.
    if (const auto month = values.number("data-until"))
        o.DataUntil = int(*month);
    o.ClaimsPerPost = static_cast<std::int16_t>(
        values.number(ClaimsPerPostParameter().key).value_or(o.ClaimsPerPost));
    return o;
}

std::unique_ptr<AnalysisResult> FieldReturnsAnalysis::run(const ProductData &product,
                                                          const ParameterValues &values,
                                                          const AnalysisFeedback &,
                                                          std::int16_t &code) const
{
    // The copy keeps whatever SimulateLot writes off the caller's product; the analysis then reads
    // the simulated copy.
    ProductData simulated = product;
    std::vector<double> sample;
    auto result = std::make_unique<FieldReturnsResult>();
    code = SimulateLot(simulated, sample);
    // AnalyseReturns runs only after a successful simulation. Any non-zero code from either step
    // leaves code set and drops the result.
    if (code == EngineOk)
        code = AnalyseReturns(simulated, sample, Options(values), result->analysis);
    if (code != EngineOk)
        return nullptr;
    return result;
}

AnalysisOutput FieldReturnsResult::output() const
{
    // A static instance gives stable table declarations, so the decl pointers stored in the output
    // outlive this call.
    static const FieldReturnsAnalysis declared;
    const auto &decls = declared.tables();
    const ReturnsAnalysis &a = analysis;
    AnalysisOutput out;
    out.facts = {{"data_until_year", YearText(a.DataUntil)},
                 {"data_until_month", MonthText(a.DataUntil)},
                 {"warranty_months", double(a.WarrantyMonths)},
                 {"outside_warranty", a.Outside},
                 {"after_data_until", a.AfterDataUntil}};
    // Each call appends a table and returns a reference to its rows. That reference is invalidated
    // by the next call, which can reallocate out.tables, so each table's rows are filled before
    // the next table is started.
    const auto table = [&out, &decls](std::size_t t) -> std::vector<std::vector<TableCell>> & {
        out.tables.push_back({&decls[t], {}, {}});
        return out.tables.back().rows;
    };
    auto &cells = table(0);
    for (const ReturnCell &c : a.Cells)
        cells.push_back({YearText(c.SaleMonth), MonthText(c.SaleMonth), YearText(c.ClaimMonth),
                         MonthText(c.ClaimMonth), double(c.Age), c.Observed, c.Expected,
                         c.ExpectedCalibrated, Yes(c.OutsideWarranty)});
    auto &bySale = table(1);
    for (const ReturnLine &l : a.BySaleMonth)
        bySale.push_back(LineCells({YearText(l.Month), MonthText(l.Month),
                                    l.SalesRow > 0 ? TableCell(l.Sold) : TableCell()},
                                   l));
    auto &byClaim = table(2);
    for (const ReturnLine &l : a.ByClaimMonth)
        byClaim.push_back(LineCells({YearText(l.Month), MonthText(l.Month)}, l));
    // The total goes at the end of the claim-month table, with "total" in the year column and the
    // month left blank.
    byClaim.push_back(LineCells({std::string("total"), TableCell()}, a.Total));
    auto &cumulative = table(3);
    for (const CumulativeMonth &m : a.Cumulative)
        cumulative.push_back({YearText(m.Month), MonthText(m.Month), m.Observed, m.Expected,
                              m.ExpectedBand.Low, m.ExpectedBand.High, m.ExpectedCalibrated});
    const ReturnsCalibration &c = a.Calibration;
    // Without a fit, the interval, equal range, flatness and rise show as blank cells. K is still
    // written and stays 1.
    const auto fitted = [&c](double value) { return c.Fitted ? TableCell(value) : TableCell(); };
    table(4).push_back({Yes(c.Fitted), c.K, fitted(c.KEqualLow), fitted(c.KEqualHigh),
                        c.Fitted ? TableCell(Yes(c.Flat)) : TableCell(), fitted(c.KLow),
                        fitted(c.KHigh), fitted(c.Rise), c.DevianceBefore, c.DevianceAfter,
                        double(c.DofBefore), double(c.Dof), Optional(c.PBefore),
                        Optional(c.PAfter)});
    auto &forecast = table(5);
    // Both forecasts go into one table, told apart by the model column. Each one ends with its own
    // total row.
    for (const auto &[model, f] :
         {std::pair{"given", &a.Given}, std::pair{"calibrated", &a.Calibrated}}) {
        const auto row = [&forecast, model](TableCell year, TableCell month,
                                            const ForecastMonth &m) {
            forecast.push_back({std::string(model), std::move(year), std::move(month), m.Central,
                                m.Low, m.High, double(m.PostsCentral), double(m.PostsHigh)});
        };
        for (const ForecastMonth &m : f->Months)
            row(YearText(m.Month), MonthText(m.Month), m);
        row(std::string("total"), TableCell(), f->Total);
    }
    // Every column of every table is marked present, including the ones whose cells may be blank.
    for (TableOutput &t : out.tables)
        t.present.assign(t.decl->columns.size(), true);
    return out;
}
