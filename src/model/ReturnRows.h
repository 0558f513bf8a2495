#pragma once

// The rows of field claims a product holds: calendar months read from their texts and the rule a
// row must meet to stand in the product. Standard library only.

#include "ProductData.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The text without the blanks (spaces and tabs) around it, as month texts and the fields of a
// returns file are read.
std::string_view TrimmedOfBlanks(std::string_view text);

// The calendar month of a year and a month text, counted as year * 12 + month - 1: the year a
// whole number from 1 to 9999, the month one from 1 to 12 ("1" and "01" alike), blanks around
// either allowed. None when the texts are not such numbers.
std::optional<int> CalendarMonth(std::string_view year, std::string_view month);
inline int CalendarYear(int calendarMonth)
{
    return calendarMonth / 12;
}
inline int CalendarMonthOfYear(int calendarMonth)
{
    return calendarMonth % 12 + 1;
}
// "2026" and "03" for a calendar month.
std::string YearText(int calendarMonth);
std::string MonthText(int calendarMonth);

// The sales row (1..SalesMonths) sold in a calendar month, the first one when several are.
std::optional<int> SalesRowOfMonth(const ProductData &product, int calendarMonth);
// The same for every calendar month of the series at once: month to row.
std::map<int, int> SalesRowsByMonth(const ProductData &product);

// Why a returns row cannot stand: its index in Returns (from 0), the field at fault as the
// product file names it ("sale_month", "claim_month", "count") and what is wrong, in one line.
struct ReturnRowFault
{
    std::size_t row = 0;
    std::string field;
    std::string what;
};

// The first row that cannot stand: a sale month that is no month of the sales series, a claim
// month that is no month or lies before its sale month, a negative count, or a sale and claim
// month already given by an earlier row.
std::optional<ReturnRowFault> FindReturnFault(const ProductData &product);
