/*
 * Typed access to the values given for an analysis' parameters, lookups of declared parameters,
 * tables and columns, and the registry of every analysis. Each analysis type has one static
 * instance; Analyses() lists them in a fixed order, and FindAnalysis searches that list by command
 * name.
 */
#include "Analysis.h"

#include "ComparisonAnalysis.h"
#include "FieldReturnsAnalysis.h"
#include "LotAnalysis.h"
#include "LotSharesAnalysis.h"

#include <cmath>

// None when the key is absent or holds a choice or a day list rather than a number; no conversion
// is tried.
std::optional<double> ParameterValues::number(const std::string &key) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end() || !std::holds_alternative<double>(it->second))
        return std::nullopt;
    return std::get<double>(it->second);
}

// None when number() finds nothing; otherwise whatever Money::fromValue makes of the number.
std::optional<Money> ParameterValues::money(const std::string &key) const
{
    const auto value = number(key);
    return value ? Money::fromValue(*value) : std::nullopt;
}

std::optional<std::string> ParameterValues::choice(const std::string &key) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end() || !std::holds_alternative<std::string>(it->second))
        return std::nullopt;
    return std::get<std::string>(it->second);
}

std::optional<std::vector<std::int16_t>> ParameterValues::days(const std::string &key) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end() || !std::holds_alternative<std::vector<std::int16_t>>(it->second))
        return std::nullopt;
    return std::get<std::vector<std::int16_t>>(it->second);
}

// A key that is not declared gives columns.size(), one past the last column.
std::size_t TableOutput::column(std::string_view key) const
{
    const auto &columns = decl->columns;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].key == key)
            return c;
    return columns.size();
}

// None when r is past the last row, the column index is past the row's cells, or the cell is empty
// or text.
std::optional<double> TableOutput::number(std::size_t r, std::string_view key) const
{
    const std::size_t c = column(key);
    if (r >= rows.size() || c >= rows[r].size() || !std::holds_alternative<double>(rows[r][c]))
        return std::nullopt;
    return std::get<double>(rows[r][c]);
}

// Linear search; the first declaration with the key wins, and null means none.
const ParameterDecl *Analysis::parameter(std::string_view key) const
{
    for (const ParameterDecl &p : parameters())
        if (p.key == key)
            return &p;
    return nullptr;
}

const TableDecl *Analysis::table(std::string_view key) const
{
    for (const TableDecl &t : tables())
        if (t.key == key)
            return &t;
    return nullptr;
}

const ParameterDecl &ClaimsPerPostParameter()
{
    // Built once on the first call, so every analysis that takes it shares this one declaration.
    static const ParameterDecl claimsPerPost{
        .key = "claims-per-post",
        .label = "Reclamações por posto/mês",
        .kind = ParameterKind::Count,
        .help = "claims a month one service post handles (30 when not given)",
        .valueName = "C"};
    return claimsPerPost;
}

namespace {

// The one instance of an analysis, for the registry.
template <typename A> const Analysis *Registered()
{
    // One static per analysis type: every call for the same type returns the same pointer.
    static const A analysis;
    return &analysis;
}

} // namespace

const std::vector<const Analysis *> &Analyses()
{
    static const std::vector<const Analysis *> all{
        Registered<LotAnalysis>(),
        Registered<ComparisonAnalysis>(),
        Registered<FieldReturnsAnalysis>(),
        Registered<LotSharesAnalysis>(),
    };
    return all;
}

// Null when no registered analysis has this command.
const Analysis *FindAnalysis(std::string_view command)
{
    for (const Analysis *a : Analyses())
        if (a->command() == command)
            return a;
    return nullptr;
}
