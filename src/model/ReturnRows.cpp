/*
 * Turns the year and month texts of a product's sales rows and returns rows into calendar-month
 * numbers, and checks each returns row against the sales series. Sales rows are numbered from 1.
 * They are looked up by calendar month, either one at a time or as a map built once.
 * FindReturnFault builds that map and walks the returns in order, stopping at the first row that
 * breaks a rule.
 */
#include "ReturnRows.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace {

std::optional<int> WholeNumber(std::string_view text, int least, int most)
{
    text = TrimmedOfBlanks(text);
    // Four digits at most keeps the value within 9999, so the sum below cannot overflow an int.
    // Signs, points and inner blanks are refused by the digit test.
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < least || value > most)
        return std::nullopt;
    return value;
}

} // namespace

std::string_view TrimmedOfBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<int> CalendarMonth(std::string_view year, std::string_view month)
{
    const auto y = WholeNumber(year, 1, 9999);
    const auto m = WholeNumber(month, 1, 12);
    if (!y || !m)
        return std::nullopt;
    // Months count from 0 within the year: 2026 and 3 give 2026 * 12 + 2 = 24314, which
    // CalendarYear and CalendarMonthOfYear turn back into 2026 and 3.
    return *y * 12 + *m - 1;
}

std::string YearText(int calendarMonth)
{
    return std::to_string(CalendarYear(calendarMonth));
}

std::string MonthText(int calendarMonth)
{
    char text[4];
    // A month from 1 to 12 fills two digits plus the terminating null, within the four-byte
    // buffer.
    std::snprintf(text, sizeof text, "%02d", CalendarMonthOfYear(calendarMonth));
    return text;
}

std::optional<int> SalesRowOfMonth(const ProductData &product, int calendarMonth)
{
    const int months = HeldSalesMonths(product);
    for (int i = 1; i <= months; ++i) {
        // A row whose texts are no month yields none, which compares unequal to any month, so such
        // rows are passed over.
        if (CalendarMonth(product.SalesYear[i], product.SalesMonth[i]) == calendarMonth)
            return i;
    }
    return std::nullopt;
}

std::map<int, int> SalesRowsByMonth(const ProductData &product)
{
    std::map<int, int> rows;
    const int months = HeldSalesMonths(product);
    for (int i = 1; i <= months; ++i) {
        if (const auto month = CalendarMonth(product.SalesYear[i], product.SalesMonth[i]))
            rows.emplace(*month, i);
    }
    return rows;
}

std::optional<ReturnRowFault> FindReturnFault(const ProductData &product)
{
    const std::map<int, int> salesRows = SalesRowsByMonth(product);
    std::set<std::pair<int, int>> seen;
    for (std::size_t r = 0; r < product.Returns.size(); ++r) {
        const ReturnRecord &row = product.Returns[r];
        const auto fault = [r](const char *field, std::string what) {
            return ReturnRowFault{r, field, std::move(what)};
        };
        const auto sale = CalendarMonth(row.SaleYear, row.SaleMonth);
        if (!sale)
            return fault("sale_month", "expected a year and a month from 1 to 12, got \"" +
                                           row.SaleYear + "\", \"" + row.SaleMonth + "\"");
        if (!salesRows.count(*sale))
            return fault("sale_month", MonthText(*sale) + "/" + YearText(*sale) +
                                           " is not a month of the sales series");
        const auto claim = CalendarMonth(row.ClaimYear, row.ClaimMonth);
        if (!claim)
            return fault("claim_month", "expected a year and a month from 1 to 12, got \"" +
                                            row.ClaimYear + "\", \"" + row.ClaimMonth + "\"");
        if (*claim < *sale)
            return fault("claim_month", MonthText(*claim) + "/" + YearText(*claim) +
                                            " is before the sale month " + MonthText(*sale) + "/" +
                                            YearText(*sale));
        if (row.Count < 0)
            return fault("count", "expected a whole number not below 0");
        // This check is reached only when the row's other fields pass, so a repeat is reported
        // only for a row that is otherwise sound.
        if (!seen.insert({*sale, *claim}).second)
            return fault("claim_month", "an earlier row has the same sale and claim months");
    }
    return std::nullopt;
}
