/*
 * Reads a returns CSV text into cells of sale month, claim month and count, or else into the first
 * error found, and words that error for the user. ParseReturnsCsv splits the text into numbered
 * physical lines, picks the separator from the first non-blank line, and splits each line into
 * fields, dropping blank ones. The first remaining line is the header. A header with the three
 * names in its first three columns sends the lines to ReadLong, one cell per line. Otherwise a
 * header with a month after its first column sends them to ReadWide, one cell per non-empty value
 * under a month heading.
 */
#include "ReturnsCsv.h"

#include "ReturnRows.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace {

using Kind = ReturnsCsvError::Kind;

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The fields of one line: a field in double quotes may hold the separator and "" for a quote.
// None when a quote is left open.
std::optional<std::vector<std::string>> Fields(std::string_view line, char separator,
                                               int *openColumn = nullptr)
{
    std::vector<std::string> fields;
    std::string field;
    // quoted marks a field that opened with a quote, and inQuotes marks that the quote is still
    // open. Once closed, the field keeps its quoted content untrimmed.
    bool quoted = false;
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (c == '"' && TrimmedOfBlanks(field).empty() && !quoted) {
            field.clear();
            quoted = true;
            inQuotes = true;
        } else if (c == separator) {
            fields.emplace_back(quoted ? field : std::string(TrimmedOfBlanks(field)));
            field.clear();
            quoted = false;
        } else if (!(quoted && (c == ' ' || c == '\t'))) {
            field += c;
        }
    }
    if (inQuotes) {
        if (openColumn)
            *openColumn = int(fields.size()) + 1;
        return std::nullopt;
    }
    // The last field has no separator after it, so a line always yields at least one field, even
    // an empty line.
    fields.emplace_back(quoted ? field : std::string(TrimmedOfBlanks(field)));
    return fields;
}

bool Blank(const std::vector<std::string> &fields)
{
    // True for a line of separators only, such as ;;;, whose fields are all empty.
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string &f) { return TrimmedOfBlanks(f).empty(); });
}

// "MM/AAAA", "M/AAAA" or "DD/MM/AAAA" as a calendar month.
std::optional<int> MonthOf(std::string_view text)
{
    text = TrimmedOfBlanks(text);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t slash = text.find('/'); slash != std::string_view::npos;
         slash = text.find('/', start)) {
        parts.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    parts.push_back(text.substr(start));
    // 15/03/2026 gives the parts 15, 03 and 2026. The day must be one or two digits from 1 to 31
    // and is then dropped, leaving 03/2026.
    if (parts.size() == 3) {
        const std::string_view day = parts[0];
        if (day.empty() || day.size() > 2 ||
            !std::all_of(day.begin(), day.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const int d = std::stoi(std::string(day));
        if (d < 1 || d > 31)
            return std::nullopt;
        parts.erase(parts.begin());
    }
    // The month part must have one or two characters and the year exactly four. CalendarMonth then
    // checks that both are numbers in range.
    if (parts.size() != 2 || parts[0].empty() || parts[0].size() > 2 || parts[1].size() != 4)
        return std::nullopt;
    return CalendarMonth(parts[1], parts[0]);
}

std::optional<std::int32_t> CountOf(std::string_view text)
{
    text = TrimmedOfBlanks(text);
    // Ten digits at most fit a long long without overflow. 2147483648 passes this test and is
    // refused by the range check below.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

bool IsTotal(std::string_view text)
{
    return Lower(TrimmedOfBlanks(text)) == "total";
}

ReturnsCsvResult Failure(Kind kind, int line, int column, std::string text = {})
{
    ReturnsCsvResult result;
    result.error = {kind, line, column, std::move(text)};
    return result;
}

// A line that holds data: its number in the file, counted from 1 including blank lines, and its
// fields.
struct Line
{
    int number = 0;
    std::vector<std::string> fields;
};

ReturnsCsvResult TooLate(int line, int column, const std::string &text, int latest)
{
    ReturnsCsvResult result = Failure(Kind::ClaimTooLate, line, column, text);
    result.error.latest = latest;
    return result;
}

ReturnsCsvResult ReadLong(const std::vector<Line> &lines, const std::vector<int> &columnOf,
                          std::optional<int> latest)
{
    // columnOf: the field index of venda, retorno, quantidade.
    ReturnsCsvTable table;
    table.layout = ReturnsCsvLayout::Long;
    std::set<std::pair<int, int>> seen;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const Line &line = lines[l];
        const auto field = [&](int which) -> const std::string * {
            const int index = columnOf[which];
            return index < int(line.fields.size()) ? &line.fields[index] : nullptr;
        };
        // A short line is refused at the first of the three columns it lacks, giving that column
        // counted from 1.
        for (int which = 0; which < 3; ++which)
            if (!field(which))
                return Failure(Kind::MissingField, line.number, columnOf[which] + 1);
        // Columns from 3 on have only empty headings, so any value there stands under none.
        for (int c = 3; c < int(line.fields.size()); ++c)
            if (!TrimmedOfBlanks(line.fields[c]).empty())
                return Failure(Kind::NoColumn, line.number, c + 1, line.fields[c]);
        const auto sale = MonthOf(*field(0));
        if (!sale)
            return Failure(Kind::SaleMonth, line.number, columnOf[0] + 1, *field(0));
        const auto claim = MonthOf(*field(1));
        if (!claim)
            return Failure(Kind::ClaimMonth, line.number, columnOf[1] + 1, *field(1));
        const auto count = CountOf(*field(2));
        if (!count)
            return Failure(Kind::Count, line.number, columnOf[2] + 1, *field(2));
        // When a line has several faults, the order of these checks decides which one is reported.
        // The form of each field comes first, then the order of the months, then the latest
        // allowed month, then repeats.
        if (*claim < *sale)
            return Failure(Kind::BeforeSale, line.number, columnOf[1] + 1, *field(1));
        if (latest && *claim > *latest)
            return TooLate(line.number, columnOf[1] + 1, *field(1), *latest);
        if (!seen.insert({*sale, *claim}).second)
            return Failure(Kind::RepeatedCell, line.number, columnOf[1] + 1, *field(1));
        table.cells.push_back(
            {*sale, *claim, *count, line.number, columnOf[2] + 1, columnOf[0] + 1});
        // lastClaimMonth grows to the largest claim month of any line. It stays none when no data
        // line follows the header.
        table.lastClaimMonth = std::max(table.lastClaimMonth.value_or(*claim), *claim);
    }
    ReturnsCsvResult result;
    result.table = std::move(table);
    return result;
}

ReturnsCsvResult ReadWide(const std::vector<Line> &lines, std::optional<int> latest)
{
    ReturnsCsvTable table;
    table.layout = ReturnsCsvLayout::Wide;
    const Line &header = lines.front();
    // The claim month of each column; none for a column left out or without a heading.
    std::vector<std::optional<int>> claims(header.fields.size());
    std::vector<bool> totals(header.fields.size(), false);
    std::set<int> seenClaims;
    // Column 0 holds the sale months, so its heading is not read. Every heading is checked before
    // any data line, so a bad heading is reported ahead of any cell.
    for (std::size_t c = 1; c < header.fields.size(); ++c) {
        const std::string &heading = header.fields[c];
        if (TrimmedOfBlanks(heading).empty())
            continue;
        if (IsTotal(heading)) {
            totals[c] = true;
            continue;
        }
        const auto month = MonthOf(heading);
        if (!month)
            return Failure(Kind::ClaimMonth, header.number, int(c) + 1, heading);
        // Each claim month is checked against latest here, once per column, so the cells below
        // need no such check.
        if (latest && *month > *latest)
            return TooLate(header.number, int(c) + 1, heading, *latest);
        if (!seenClaims.insert(*month).second)
            return Failure(Kind::RepeatedClaim, header.number, int(c) + 1, heading);
        claims[c] = month;
        table.lastClaimMonth = std::max(table.lastClaimMonth.value_or(*month), *month);
    }
    std::set<int> seenSales;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const Line &line = lines[l];
        // Every Line has at least one field, so fields[0] exists. A row headed Total is skipped
        // whole.
        if (IsTotal(line.fields[0]))
            continue;
        const auto sale = MonthOf(line.fields[0]);
        if (!sale)
            return Failure(Kind::SaleMonth, line.number, 1, line.fields[0]);
        if (!seenSales.insert(*sale).second)
            return Failure(Kind::RepeatedSale, line.number, 1, line.fields[0]);
        for (std::size_t c = 1; c < line.fields.size(); ++c) {
            const std::string &text = line.fields[c];
            // Empty values give no cell, and values under a Total heading are left out. The totals
            // vector may be shorter than the line, hence the bound.
            if (TrimmedOfBlanks(text).empty() || (c < totals.size() && totals[c]))
                continue;
            // A value beyond the header's last column, or under an empty heading, has no claim
            // month.
            if (c >= claims.size() || !claims[c])
                return Failure(Kind::NoColumn, line.number, int(c) + 1, text);
            const auto count = CountOf(text);
            if (!count)
                return Failure(Kind::Count, line.number, int(c) + 1, text);
            // No repeat check is needed per cell: sale months are unique across lines and claim
            // months across columns, so each pair occurs at most once.
            if (*claims[c] < *sale)
                return Failure(Kind::BeforeSale, line.number, int(c) + 1, text);
            table.cells.push_back({*sale, *claims[c], *count, line.number, int(c) + 1, 1});
        }
    }
    ReturnsCsvResult result;
    result.table = std::move(table);
    return result;
}

std::string Quoted(const std::string &text)
{
    std::string shown = text.substr(0, 40);
    // A cut in the middle of a character would leave half of it.
    while (!shown.empty() && shown.size() < text.size() &&
           (static_cast<unsigned char>(text[shown.size()]) & 0xC0) == 0x80)
        shown.pop_back();
    return "\"" + shown + "\"";
}

} // namespace

ReturnsCsvResult ParseReturnsCsv(std::string_view text, std::optional<int> latestClaim)
{
    // A leading UTF-8 byte-order mark is dropped so that it does not join the first heading.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<std::pair<int, std::string_view>> raw;
    int number = 0;
    // The number == 0 test makes the loop run once on empty text, which yields one empty line. A
    // text ending in a newline yields no empty line after it.
    while (!text.empty() || number == 0) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Dropping a trailing carriage return reads CR LF line ends as LF ones.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        raw.emplace_back(number, line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }

    std::vector<Line> lines;
    char separator = 0;
    for (const auto &[lineNumber, line] : raw) {
        // Blank lines are skipped but keep their number, so later lines are reported by their
        // place in the file.
        if (TrimmedOfBlanks(line).empty())
            continue;
        if (!separator) {
            // The header says which separator the file uses: a semicolon when it has one, else a
            // tab when it has one.
            bool inQuotes = false;
            // A semicolon outside quotes ends the scan at once, while a tab is only noted, so a
            // later semicolon still wins. The first non-blank line makes this choice even if it
            // turns out to hold only separators.
            separator = ',';
            for (char c : line) {
                if (c == '"')
                    inQuotes = !inQuotes;
                else if (c == ';' && !inQuotes) {
                    separator = ';';
                    break;
                } else if (c == '\t' && !inQuotes) {
                    separator = '\t';
                }
            }
        }
        int openColumn = 0;
        auto fields = Fields(line, separator, &openColumn);
        if (!fields)
            return Failure(Kind::Quote, lineNumber, openColumn);
        // A line of separators only is dropped after it is split, so it can never be the header.
        if (Blank(*fields))
            continue;
        lines.push_back({lineNumber, std::move(*fields)});
    }
    if (lines.empty())
        return Failure(Kind::Empty, 0, 0);

    const Line &header = lines.front();
    static const char *const names[] = {"venda", "retorno", "quantidade"};
    std::vector<int> columnOf(3, -1);
    bool named = header.fields.size() >= 3;
    for (int c = 0; c < int(header.fields.size()) && named; ++c) {
        const std::string heading = Lower(TrimmedOfBlanks(header.fields[c]));
        const auto *name = std::find(std::begin(names), std::end(names), heading);
        if (name == std::end(names)) {
            // Only empty headings may follow the three names.
            named = c >= 3 && heading.empty();
            continue;
        }
        int &column = columnOf[std::size_t(name - std::begin(names))];
        // A name seen twice clears named, which ends the loop.
        named = column < 0;
        column = c;
    }
    // Together with the loop, this requires the three names to fill columns 0 to 2 in any order,
    // with only empty headings after them.
    if (named && std::all_of(columnOf.begin(), columnOf.end(), [](int c) { return c >= 0; }))
        return ReadLong(lines, columnOf, latestClaim);

    // Column 0 is left out because it is the sale-month column of a wide table. One month heading
    // anywhere after it is enough.
    const bool anyMonth =
        std::any_of(header.fields.begin() + 1, header.fields.end(),
                    [](const std::string &field) { return MonthOf(field).has_value(); });
    if (header.fields.size() < 2 || !anyMonth)
        return Failure(Kind::Header, header.number, 1, header.fields.front());
    return ReadWide(lines, latestClaim);
}

std::string ReturnsCsvErrorText(const ReturnsCsvError &error)
{
    const std::string at =
        "Linha " + std::to_string(error.line) + ", coluna " + std::to_string(error.column) + ": ";
    // Quoted cuts the cell to 40 bytes, so a long value does not swamp the message.
    const std::string cell = Quoted(error.text);
    switch (error.kind) {
    case Kind::Empty:
        return "O arquivo não tem nenhuma linha com dados.";
    case Kind::Header:
        return "A linha " + std::to_string(error.line) +
               " não é um cabeçalho reconhecido: esperava-se \"venda;retorno;quantidade\" ou o "
               "mês de venda na primeira coluna e os meses de retorno (MM/AAAA) nas demais.";
    case Kind::Quote:
        return at + "aspas abertas que não se fecham na linha.";
    case Kind::SaleMonth:
        return at + cell + " não é um mês de venda no formato MM/AAAA.";
    case Kind::ClaimMonth:
        return at + cell + " não é um mês de retorno no formato MM/AAAA.";
    case Kind::Count:
        return at + cell +
               " não é uma quantidade: esperava-se um número inteiro de 0 a 2147483647.";
    case Kind::BeforeSale:
        return at + "o mês de retorno é anterior ao mês de venda.";
    case Kind::RepeatedSale:
        return at + "o mês de venda " + cell + " já apareceu numa linha anterior.";
    case Kind::RepeatedClaim:
        return at + "o mês de retorno " + cell + " já apareceu numa coluna anterior.";
    case Kind::RepeatedCell:
        return at + "a mesma venda e o mesmo retorno já apareceram numa linha anterior.";
    case Kind::NoColumn:
        return at + "o valor " + cell + " está numa coluna sem mês de retorno no cabeçalho.";
    case Kind::MissingField:
        return at + "a linha termina antes; esperavam-se venda, retorno e quantidade.";
    case Kind::ClaimTooLate:
        return at + "o mês de retorno " + cell + " passa de " + MonthText(error.latest) + "/" +
               YearText(error.latest) + ", o último mês de venda mais a garantia.";
    }
    return at;
}
