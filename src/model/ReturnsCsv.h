#pragma once

// A table of field claims read from a spreadsheet's CSV file: semicolons, tabs or commas, either
// wide (the first column the sale month "MM/AAAA", the header row the claim months) or long (the
// columns venda, retorno and quantidade), told apart by the header. Standard library only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One count of the file: calendar months as CalendarMonth counts them, where it was read.
struct ReturnsCsvCell
{
    int saleMonth = 0;
    int claimMonth = 0;
    std::int32_t count = 0;
    int line = 0;       // from 1
    int column = 0;     // the count's, from 1
    int saleColumn = 0; // the sale month's, from 1
};

enum class ReturnsCsvLayout { Wide, Long };

struct ReturnsCsvTable
{
    ReturnsCsvLayout layout = ReturnsCsvLayout::Wide;
    std::vector<ReturnsCsvCell> cells; // in the file's order; empty cells are none
    // The last claim month the file speaks of (its last column heading when wide), if any.
    std::optional<int> lastClaimMonth;
};

struct ReturnsCsvError
{
    enum class Kind {
        Empty,         // no header row
        Header,        // a header that is neither layout
        Quote,         // a quoted field left open
        SaleMonth,     // not a month "MM/AAAA"
        ClaimMonth,    // not a month "MM/AAAA"
        Count,         // not a whole number from 0 to 2147483647
        BeforeSale,    // a claim month before the sale month
        RepeatedSale,  // wide: a sale month given by an earlier line
        RepeatedClaim, // wide: a claim month given by an earlier column
        RepeatedCell,  // long: a sale and claim month given by an earlier line
        NoColumn,      // a value under no heading (beyond the header, or under an empty one)
        MissingField,  // long: fewer fields than the header
        ClaimTooLate   // a claim month past the latest the table may hold
    };
    Kind kind = Kind::Empty;
    int line = 0;
    int column = 0;
    std::string text; // the cell as read (quotes removed)
    int latest = 0;   // ClaimTooLate: the latest claim month allowed
};

struct ReturnsCsvResult
{
    std::optional<ReturnsCsvTable> table;
    ReturnsCsvError error; // when there is no table
};

// Reads the whole text (UTF-8, a leading byte-order mark allowed, LF or CR LF line ends). The
// header says the separator: a semicolon when it has one, else a tab when it has one, else a comma.
// Blank lines and lines of separators only are skipped; a column or row headed "Total" is left
// out. A month is "MM/AAAA", "M/AAAA" or a date "DD/MM/AAAA". A claim month after latestClaim
// (a calendar month) is refused where it is read, so a table never reaches further than its data
// can. The first bad cell stops the reading.
ReturnsCsvResult ParseReturnsCsv(std::string_view text, std::optional<int> latestClaim = {});

// The error in the user's words (Portuguese, UTF-8), naming the line and the column.
std::string ReturnsCsvErrorText(const ReturnsCsvError &error);
