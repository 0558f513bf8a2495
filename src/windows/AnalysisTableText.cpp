#include "AnalysisTableText.h"

#include "model/NumericText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

QString Fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("–");
    return RegionalLocale().toString(value, 'f', decimals);
}

bool Has(const Cell &cell)
{
    return !std::holds_alternative<std::monostate>(cell);
}

// The row's engine code, 0 when it has none.
int StatusCode(const TableOutput &table, const std::vector<Cell> &row)
{
    const auto &columns = table.decl->columns;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].role == ColumnRole::Status && std::holds_alternative<double>(row[c]))
            return int(std::get<double>(row[c]));
    return 0;
}

} // namespace

QString ShownCell(const ColumnDecl &column, const Cell &cell)
{
    if (const std::string *text = std::get_if<std::string>(&cell))
        return QString::fromStdString(*text);
    const double *number = std::get_if<double>(&cell);
    if (!number)
        return {};
    switch (column.kind) {
    case ColumnKind::Whole:
        return std::isfinite(*number) ? QString::number(qint64(*number)) : QStringLiteral("–");
    case ColumnKind::Share:
        return Fixed(100 * *number, column.decimals);
    case ColumnKind::Money:
        return std::isfinite(*number) ? GroupedNumberText(*number, 2) : QStringLiteral("–");
    case ColumnKind::Decimal:
    case ColumnKind::Text:
        break;
    }
    return Fixed(*number, column.decimals);
}

ShownTable ShownAnalysisTable(const TableOutput &table, const std::vector<std::string> &keys,
                              bool rowsWithFigures)
{
    const auto &declared = table.decl->columns;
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
        const bool present = c >= table.present.size() || table.present[c];
        if (!chosen || !present || !(column.outputs & ToScreen) ||
            std::none_of(table.rows.begin(), table.rows.end(),
                         [c](const std::vector<Cell> &row) { return Has(row[c]); }))
            continue;
        columns.push_back(c);
    }

    ShownTable shown;
    shown.headings << QString::fromStdString(declared[key].shownHeading());
    for (const std::size_t c : columns)
        shown.headings << QString::fromStdString(declared[c].shownHeading());
    for (const auto &row : table.rows) {
        if (rowsWithFigures && std::none_of(columns.begin(), columns.end(),
                                            [&row](std::size_t c) { return Has(row[c]); }))
            continue;
        QStringList cells{ShownCell(declared[key], row[key])};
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
