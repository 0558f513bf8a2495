/*
 * Writes an analysis's output, made of its facts and its tables of variant cells, as one JSON
 * object, as semicolon-separated CSV, or as an Excel workbook through libxlsxwriter. Columns
 * decides, for each output, which of a table's declared columns appear and in what order. Empty
 * cells and non-finite numbers become an omitted member, an empty field or a blank cell. The
 * workbook's first sheet holds the title, the facts and the parameter values, and each table gets
 * a sheet of its own.
 */
#include "AnalysisFiles.h"

#include "JsonWriter.h"

#include <xlsxwriter.h>

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The columns of a table that go to an output, in its order: the key first, the status right
// after it (JSON) or last (a file).
std::vector<std::size_t> Columns(const TableOutput &table, ColumnOutput output)
{
    std::vector<std::size_t> key, status, values;
    const auto &columns = table.decl->columns;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // A column is skipped when its outputs mask lacks this output or its present flag is
        // false; columns past the end of present count as present.
        if (!(columns[c].outputs & output) || (c < table.present.size() && !table.present[c]))
            continue;
        switch (columns[c].role) {
        case ColumnRole::Key:
            key.push_back(c);
            break;
        case ColumnRole::Status:
            status.push_back(c);
            break;
        case ColumnRole::Value:
            values.push_back(c);
            break;
        }
    }
    // For example, columns declared as value a, key k and status s come out as k, s, a for JSON
    // and as k, a, s for a file; within each role the declared order holds.
    const auto &middle = output == ToJson ? status : values;
    const auto &last = output == ToJson ? values : status;
    key.insert(key.end(), middle.begin(), middle.end());
    key.insert(key.end(), last.begin(), last.end());
    return key;
}

std::string JsonCell(const TableCell &cell)
{
    // Any cell that is not a number is read as text, so callers must leave out empty cells first,
    // as AnalysisJson does, since std::get throws on one.
    if (const double *number = std::get_if<double>(&cell))
        return JsonNumber(*number);
    return JsonString(std::string_view(std::get<std::string>(cell)));
}

std::string CsvText(const std::string &text)
{
    // Text is quoted only when it holds a semicolon, a quote or a line break, and quotes inside
    // are doubled: a"b;c becomes "a""b;c".
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

std::string CsvCell(const TableCell &cell)
{
    if (const double *number = std::get_if<double>(&cell))
        return CsvNumber(*number);
    if (const std::string *text = std::get_if<std::string>(&cell))
        return CsvText(*text);
    // An empty cell gives an empty field.
    return {};
}

} // namespace

std::string CsvNumber(double value)
{
    // NaN and the infinities give an empty field, just as an empty cell does.
    if (!std::isfinite(value))
        return {};
    char buf[400]; // the longest fixed form of a double (1e308, 5e-324) fits
    // Fixed form with every digit and no exponent, with the point turned into a comma: 1234.5
    // gives 1234,5 and 1e-5 gives 0,00001.
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, written.ptr);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string AnalysisJson(const AnalysisOutput &output)
{
    JsonObject head;
    // Facts come first as top-level members, then each table as an array of row objects under its
    // key. An empty fact or cell is left out rather than written as null.
    for (const auto &[key, cell] : output.facts)
        if (!std::holds_alternative<std::monostate>(cell))
            head.add(key, JsonCell(cell));
    for (const TableOutput &table : output.tables) {
        const auto columns = Columns(table, ToJson);
        std::string list = "[";
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            JsonObject row;
            for (const std::size_t c : columns)
                if (!std::holds_alternative<std::monostate>(table.rows[r][c]))
                    row.add(table.decl->columns[c].key, JsonCell(table.rows[r][c]));
            list += (r ? ", " : "") + row.text();
        }
        head.add(table.decl->key, list + "]");
    }
    return head.text() + '\n';
}

std::string AnalysisCsv(const AnalysisOutput &output)
{
    std::string out;
    for (const TableOutput &table : output.tables) {
        // A table's name line is written only when there are several tables, and each table after
        // the first starts after a blank line.
        if (output.tables.size() > 1)
            out += (out.empty() ? "" : "\n") + CsvText(table.decl->key) + '\n';
        const auto columns = Columns(table, ToFile);
        for (std::size_t i = 0; i < columns.size(); ++i)
            out += (i ? ";" : "") + CsvText(table.decl->columns[columns[i]].heading);
        out += '\n';
        for (const auto &row : table.rows) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                out += (i ? ";" : "") + CsvCell(row[columns[i]]);
            out += '\n';
        }
    }
    return out;
}

namespace {

// A sheet's name: Excel allows 31 characters and none of []:*?/\ .
std::string SheetName(std::string name)
{
    // Each forbidden character becomes a space, so "a/b" gives "a b".
    for (char &c : name)
        if (std::string_view("[]:*?/\\").find(c) != std::string_view::npos)
            c = ' ';
    // The limit of 31 counts bytes. After the cut, trailing continuation bytes (10xxxxxx) are
    // dropped, and then one lead byte (11xxxxxx) if it ends the name.
    if (name.size() > 31) {
        name.resize(31);
        // Not a UTF-8 sequence cut in half.
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
            name.pop_back();
        if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0xC0)
            name.pop_back();
    }
    return name;
}

std::string NumberFormat(const ColumnDecl &column)
{
    // A Share column with 2 decimals gives 0.00%, and a Decimal column with 3 gives #,##0.000;
    // Whole and Money ignore the decimals.
    const std::string decimals =
        column.decimals > 0 ? "." + std::string(std::size_t(column.decimals), '0') : "";
    switch (column.kind) {
    case ColumnKind::Whole:
        return "#,##0";
    case ColumnKind::Share:
        return "0" + decimals + "%";
    case ColumnKind::Money:
        return "#,##0.00";
    case ColumnKind::Decimal:
    case ColumnKind::Text:
        break;
    }
    return "#,##0" + decimals;
}

std::string ParameterText(const ParameterDecl &p, const ParameterValue &value)
{
    // A text value shows the label of the choice with that key, or itself when no key matches. A
    // list of days is joined as "30, 60". Any other kind gives empty text, since the caller writes
    // numbers itself.
    if (const auto *text = std::get_if<std::string>(&value)) {
        for (const ParameterChoice &choice : p.choices)
            if (choice.key == *text)
                return choice.label;
        return *text;
    }
    if (const auto *days = std::get_if<std::vector<std::int16_t>>(&value)) {
        std::string list;
        for (const std::int16_t d : *days)
            list += (list.empty() ? "" : ", ") + std::to_string(d);
        return list;
    }
    return {};
}

class Workbook
{
public:
    // workbook_new may give null, which the caller checks through get(); the destructor closes the
    // book on an early return.
    explicit Workbook(const std::string &path) : m_book(workbook_new(path.c_str())) {}
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return m_book; }
    // Nulls the handle after closing so the destructor does not close it again, and hands back the
    // error the destructor would drop.
    lxw_error close()
    {
        const lxw_error e = workbook_close(m_book);
        m_book = nullptr;
        return e;
    }

private:
    lxw_workbook *m_book;
};

void WriteCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const TableCell &cell,
               lxw_format *format)
{
    if (const double *number = std::get_if<double>(&cell)) {
        // Non-finite numbers and empty strings leave the cell blank; text is written without the
        // column's number format.
        if (std::isfinite(*number))
            worksheet_write_number(sheet, row, col, *number, format);
    } else if (const std::string *text = std::get_if<std::string>(&cell)) {
        if (!text->empty())
            worksheet_write_string(sheet, row, col, text->c_str(), nullptr);
    }
}

} // namespace

bool WriteAnalysisWorkbook(const QString &path, const Analysis &analysis,
                           const ParameterValues &values, const AnalysisOutput &output,
                           QString &error)
{
    Workbook book(QFile::encodeName(path).toStdString());
    if (!book.get()) {
        error = QStringLiteral("%1: the workbook could not be written").arg(path);
        return false;
    }
    lxw_format *bold = workbook_add_format(book.get());
    format_set_bold(bold);

    lxw_worksheet *about = workbook_add_worksheet(book.get(), "Produto");
    worksheet_write_string(about, 0, 0, std::string(analysis.title()).c_str(), bold);
    // Facts start on the third row, below the bold title, and a blank row then separates them from
    // the parameters.
    lxw_row_t line = 2;
    for (const auto &[key, cell] : output.facts) {
        worksheet_write_string(about, line, 0, key.c_str(), nullptr);
        WriteCell(about, line++, 1, cell, nullptr);
    }
    ++line;
    for (const ParameterDecl &p : analysis.parameters()) {
        // Parameters without a value are skipped; numbers are written as numbers and everything
        // else as ParameterText's text.
        const auto it = values.all().find(p.key);
        if (it == values.all().end())
            continue;
        worksheet_write_string(about, line, 0, p.label.c_str(), nullptr);
        if (const double *number = std::get_if<double>(&it->second))
            worksheet_write_number(about, line, 1, *number, nullptr);
        else
            worksheet_write_string(about, line, 1, ParameterText(p, it->second).c_str(), nullptr);
        ++line;
    }
    worksheet_set_column(about, 0, 0, 45, nullptr);
    worksheet_set_column(about, 1, 1, 30, nullptr);

    for (const TableOutput &table : output.tables) {
        lxw_worksheet *sheet =
            workbook_add_worksheet(book.get(), SheetName(table.decl->title).c_str());
        const auto columns = Columns(table, ToFile);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const ColumnDecl &column = table.decl->columns[columns[i]];
            const auto col = static_cast<lxw_col_t>(i);
            worksheet_write_string(sheet, 0, col, column.heading.c_str(), bold);
            // Each non-text column gets a format of its own, used as the column default and on
            // every cell written in it.
            lxw_format *format = nullptr;
            if (column.kind != ColumnKind::Text) {
                format = workbook_add_format(book.get());
                format_set_num_format(format, NumberFormat(column).c_str());
            }
            worksheet_set_column(sheet, col, col,
                                 std::max<double>(12, double(column.heading.size()) * 0.9), format);
            // Data rows start at row 1, under the bold heading row that the freeze below keeps in
            // view.
            for (std::size_t r = 0; r < table.rows.size(); ++r)
                WriteCell(sheet, static_cast<lxw_row_t>(r + 1), col, table.rows[r][columns[i]],
                          format);
        }
        worksheet_freeze_panes(sheet, 1, 0);
    }
    // Write errors show only here, when the book is closed and saved; the message carries
    // libxlsxwriter's text for the error.
    if (const lxw_error e = book.close(); e != LXW_NO_ERROR) {
        error = QStringLiteral("%1: the workbook could not be written (%2)")
                    .arg(path, QString::fromUtf8(lxw_strerror(e)));
        return false;
    }
    return true;
}
