#pragma once

// An analysis as one declared unit: the parameters it takes (key = the batch interface's flag,
// the label its window and the report show, kind, range, default) and the tables it gives
// (column key = the JSON member, heading, kind, decimals), declared once beside its run. The
// batch interface, the windows' tables, the report, CSV and Excel are all written from these
// declarations, each formatting a value by its column's kind. A new analysis is a class and one
// line in Analyses().

#include "model/ProductData.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

enum class ParameterKind {
    Money,       // an amount, rounded to four decimals
    Percent,     // a percentage of at least 0
    Days,        // a whole number of days from 0 to 32767
    Count,       // a whole number from 1 to 32767
    Probability, // strictly between 0 and 1
    Choice,      // one of the declared choices
    DayList,     // whole numbers of days, comma-separated
    Month,       // a calendar month, MM/YYYY
};

struct ParameterChoice
{
    std::string key;   // as typed on the command line
    std::string label; // as the window lists it
};

struct ParameterDecl
{
    std::string key{};   // the flag without its dashes: "claims-per-post"
    std::string label{}; // UTF-8, as the window's box and the report's facts name it
    ParameterKind kind = ParameterKind::Money;
    std::string help{};      // the flag's line of --help, after the flag itself
    std::string valueName{}; // the value's name in --help ("G", "D,D,...")
    // Money: the least amount allowed (an amount has no other bound but the money range).
    double minimum = std::numeric_limits<double>::lowest();
    std::vector<ParameterChoice> choices{}; // Choice only; the first is the default
    // Given only with another parameter at one of its choices ("free-days" with
    // "policy" = "combined"), which then needs it.
    std::string onlyWith{};
    std::string onlyWithChoice{};
};

// What was given for the parameters, by key; a parameter not given is absent.
using ParameterValue = std::variant<double, std::string, std::vector<std::int16_t>>;

class ParameterValues
{
public:
    void set(const std::string &key, ParameterValue value) { m_values[key] = std::move(value); }
    void clear(const std::string &key) { m_values.erase(key); }
    bool given(const std::string &key) const { return m_values.count(key) != 0; }

    std::optional<double> number(const std::string &key) const;
    std::optional<Money> money(const std::string &key) const;
    std::optional<std::string> choice(const std::string &key) const;
    std::optional<std::vector<std::int16_t>> days(const std::string &key) const;

    const std::map<std::string, ParameterValue> &all() const { return m_values; }
    friend bool operator==(const ParameterValues &, const ParameterValues &) = default;

private:
    std::map<std::string, ParameterValue> m_values;
};

enum class ColumnKind {
    Whole,   // a count: no decimals
    Decimal, // a number shown with the column's decimals
    Share,   // a fraction, shown on screen as a percentage with the column's decimals
    Money,   // an amount: two decimals and the thousands separator on screen
    Text,    // a text cell
};

// Where a column goes: its role decides its place, its outputs whether it is written.
enum class ColumnRole {
    Key,    // the row's key: first everywhere
    Value,  // a figure
    Status, // the row's error code and message: right after the key in JSON, last in a file
};

enum ColumnOutput : unsigned {
    ToJson = 1,   // a member of the row's JSON object
    ToFile = 2,   // a column of the CSV file and the workbook
    ToScreen = 4, // a column of the window's table and the report's
    ToAll = 7,
};

struct ColumnDecl
{
    std::string key{};     // the JSON member
    std::string heading{}; // UTF-8, the file's heading
    ColumnKind kind = ColumnKind::Decimal;
    int decimals = 0; // on screen
    // The window's and the report's heading, where space is short; the heading when empty.
    std::string screenHeading{};
    ColumnRole role = ColumnRole::Value;
    unsigned outputs = ToAll;

    const std::string &shownHeading() const
    {
        return screenHeading.empty() ? heading : screenHeading;
    }
};

struct TableDecl
{
    std::string key;   // the JSON member holding the rows
    std::string title; // UTF-8, the sheet's name and the report's heading
    std::vector<ColumnDecl> columns;
};

// A cell: absent where that part was not computed for the row.
using TableCell = std::variant<std::monostate, double, std::string>;

struct TableOutput
{
    const TableDecl *decl = nullptr;
    // Whether each declared column belongs to this run's table (a part the run computed for some
    // row would have it); a column left out has no heading either.
    std::vector<bool> present;
    std::vector<std::vector<TableCell>> rows;

    // The index of the column of this key; the column must be declared.
    std::size_t column(std::string_view key) const;
    // The cell of row r under the key, as a number; none when absent or text.
    std::optional<double> number(std::size_t r, std::string_view key) const;
};

// What a run gives: the facts of its head (in order, as JSON members) and its tables.
struct AnalysisOutput
{
    std::vector<std::pair<std::string, TableCell>> facts;
    std::vector<TableOutput> tables;
    // The batch interface's exit status when every figure was written: 0, or 1 when the run
    // computed nothing it could write.
    int status = 0;
};

// What a run is told and tells while it works: progress, and whether to stop.
struct AnalysisFeedback
{
    // Called with the steps done and the steps in all; false stops the run after that step.
    std::function<bool(int done, int total)> progress;
};

// The result of one run: the analysis' own typed figures, which its window and chart read, and
// the declared tables every other output is written from.
class AnalysisResult
{
public:
    virtual ~AnalysisResult() = default;
    virtual AnalysisOutput output() const = 0;
};

// The result of an analysis whose only figures are its declared tables.
class TableResult final : public AnalysisResult
{
public:
    explicit TableResult(AnalysisOutput output) : m_output(std::move(output)) {}
    AnalysisOutput output() const override { return m_output; }

private:
    AnalysisOutput m_output;
};

class Analysis
{
public:
    virtual ~Analysis() = default;
    virtual std::string_view command() const = 0; // the batch interface's command
    // One line for the batch interface's list of commands.
    virtual std::string_view summary() const = 0;
    virtual std::string_view title() const = 0; // UTF-8, the window's and the report's title
    // The prose of the command's --help after its flags: what the output holds.
    virtual std::string_view description() const = 0;
    virtual const std::vector<ParameterDecl> &parameters() const = 0;
    virtual const std::vector<TableDecl> &tables() const = 0;
    // The checks that span parameters (each one alone was checked by its kind); on a fault sets
    // error to one line naming the flags and returns false.
    virtual bool check(const ParameterValues & /*values*/, std::string & /*error*/) const
    {
        return true;
    }
    // Runs the analysis on the product with the parameters given (checked). A product the
    // engine refuses whole gives no result and sets code to the failing step's.
    virtual std::unique_ptr<AnalysisResult> run(const ProductData &product,
                                                const ParameterValues &values,
                                                const AnalysisFeedback &feedback,
                                                std::int16_t &code) const = 0;

    const ParameterDecl *parameter(std::string_view key) const;
    const TableDecl *table(std::string_view key) const;
};

// The claims a month one service post handles: every analysis that counts service posts takes
// this parameter.
const ParameterDecl &ClaimsPerPostParameter();

// Every analysis of the program, one line each.
const std::vector<const Analysis *> &Analyses();
const Analysis *FindAnalysis(std::string_view command);
