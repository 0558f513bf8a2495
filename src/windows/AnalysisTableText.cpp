/*
 * Turns engine table cells and parameter values into display strings. Numbers go through the
 * regional helpers according to the kind of their column or parameter, text passes through
 * unchanged, and absent cells become empty. ShownAnalysisTable first picks the columns, then
 * builds the headings and each row. It uses StatusCode to replace a failed row's figures with its
 * error code, then pads the row with empty cells.
 */
#include "AnalysisTableText.h"

#include "model/NumericText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

bool Has(const TableCell &cell)
{
    // monostate is TableCell's empty alternative, so a cell holding a number or a text counts as
    // having a value.
    return !std::holds_alternative<std::monostate>(cell);
}

// The row's engine code, 0 when it has none.
int StatusCode(const TableOutput &table, const std::vector<TableCell> &row)
{
    const auto &columns = table.decl->columns;
    // The first Status column that holds a number decides. The value is truncated to int, so
    // anything between -1 and 1 reads as no error.
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].role == ColumnRole::Status && std::holds_alternative<double>(row[c]))
            return int(std::get<double>(row[c]));
    return 0;
}

} // namespace

QString FixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("–");
    return RegionalLocale().toString(value, 'f', decimals);
}

QString MoneyText(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("–");
    return GroupedNumberText(amount, 2);
}

QString ShownCell(const ColumnDecl &column, const TableCell &cell)
{
    // A text cell is shown as it is, whatever the column's kind.
    if (const std::string *text = std::get_if<std::string>(&cell))
        return QString::fromStdString(*text);
    const double *number = std::get_if<double>(&cell);
    if (!number)
        return {};
    switch (column.kind) {
    case ColumnKind::Whole:
        // The qint64 cast truncates toward zero with no grouping: 12.9 shows as "12".
        return std::isfinite(*number) ? QString::number(qint64(*number)) : QStringLiteral("–");
    case ColumnKind::Share:
        // Shares are stored as fractions: 0.125 with one decimal becomes 12.5 in the regional
        // form.
        return FixedText(100 * *number, column.decimals);
    case ColumnKind::Money:
        return MoneyText(*number);
    case ColumnKind::Decimal:
    // Decimal columns, and numbers found in Text columns, fall through to FixedText with the
    // column's decimals.
    case ColumnKind::Text:
        break;
    }
    return FixedText(*number, column.decimals);
}

std::vector<std::pair<QString, QString>> ShownParameters(const Analysis &analysis,
                                                         const ParameterValues &values,
                                                         const std::vector<std::string> &skip)
{
    std::vector<std::pair<QString, QString>> shown;
    for (const ParameterDecl &p : analysis.parameters()) {
        if (p.kind == ParameterKind::DayList ||
            std::find(skip.begin(), skip.end(), p.key) != skip.end())
            continue;
        // A parameter tied to another's choice is also hidden when that choice is unset, because
        // the empty optional differs from onlyWithChoice.
        if (!p.onlyWith.empty() && values.choice(p.onlyWith) != p.onlyWithChoice)
            continue;
        QString text = QStringLiteral("–");
        // A number is tried first, so a parameter holding a number never reaches the choice
        // branch.
        if (const auto number = values.number(p.key)) {
            switch (p.kind) {
            case ParameterKind::Money:
                text = MoneyText(*number);
                break;
            case ParameterKind::Days:
            case ParameterKind::Count:
            case ParameterKind::Month:
                text = GroupedNumberText(*number, 0);
                break;
            default:
                text = DefaultNumberText(*number);
                break;
            }
        } else if (const auto choice = values.choice(p.key)) {
            text = QString::fromStdString(*choice);
            // The raw choice key stays when no declared choice matches; when several match, the
            // last one's label wins.
            for (const ParameterChoice &c : p.choices)
                if (c.key == *choice)
                    text = QString::fromStdString(c.label);
        }
        shown.emplace_back(QString::fromStdString(p.label), text);
    }
    return shown;
}

ShownTable ShownAnalysisTable(const TableOutput &table, const std::vector<std::string> &keys,
                              bool rowsWithFigures)
{
    const auto &declared = table.decl->columns;
    // The key column defaults to column 0 when none has the Key role; when several have it, the
    // last one wins.
    std::size_t key = 0;
    std::vector<std::size_t> columns;
    for (std::size_t c = 0; c < declared.size(); ++c) {
        const ColumnDecl &column = declared[c];
        if (column.role == ColumnRole::Key) {
            key = c;
            continue;
        }
        const bool chosen =
            keys.empty() || std::find(keys.begin(), keys.end(), column.key) != keys.end();
        // A present list shorter than the declared columns counts the columns beyond its end as
        // present.
        const bool present = c >= table.present.size() || table.present[c];
        if (!chosen || !present || !(column.outputs & ToScreen) ||
            std::none_of(table.rows.begin(), table.rows.end(),
                         [c](const std::vector<TableCell> &row) { return Has(row[c]); }))
            continue;
        columns.push_back(c);
    }

    ShownTable shown;
    // The key heading always comes first, so there is one more heading than there are chosen
    // columns.
    shown.headings << QString::fromStdString(declared[key].shownHeading());
    for (const std::size_t c : columns)
        shown.headings << QString::fromStdString(declared[c].shownHeading());
    for (const auto &row : table.rows) {
        if (rowsWithFigures && std::none_of(columns.begin(), columns.end(),
                                            [&row](std::size_t c) { return Has(row[c]); }))
            continue;
        QStringList cells{ShownCell(declared[key], row[key])};
        // An error row gets the key and "erro N" only; the padding below fills the remaining
        // columns with empty cells.
        if (const int code = StatusCode(table, row)) {
            cells << QStringLiteral("erro %1").arg(code);
        } else {
            for (const std::size_t c : columns)
                cells << ShownCell(declared[c], row[c]);
        }
        while (cells.size() < shown.headings.size())
            cells << QString();
        shown.rows.push_back(cells);
    }
    return shown;
}
