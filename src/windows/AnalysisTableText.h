#pragma once

// A declared analysis' table as a window and the report show it: the screen's headings and each
// figure in the regional form of its column's kind (percentages, money, decimals).

#include "engine/Analysis.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

struct ShownTable
{
    QStringList headings;
    std::vector<QStringList> rows; // as many cells as headings
};

// A figure with these decimals in the regional form; "–" when it is not a number.
QString FixedText(double value, int decimals);

// Money as the windows and the report write it: two decimals and the regional thousands
// separator (1.054.710,00); "–" when it is not a number.
QString MoneyText(double amount);

// A cell as the screen shows it: a share as a percentage, money with two decimals and the
// thousands separator, a figure that is not a number as "–"; an absent cell is empty.
QString ShownCell(const ColumnDecl &column, const TableCell &cell);

// The parameters as the report lists them, label and value, in their declared order: money as
// money, a choice by its label, a percentage or an amount not given as "–"; lists of days and
// those of skip are left out, and so is a parameter that goes with another's choice when that
// choice is not made.
std::vector<std::pair<QString, QString>> ShownParameters(const Analysis &analysis,
                                                         const ParameterValues &values,
                                                         const std::vector<std::string> &skip = {});

// The key, then the columns (those of keys, in the table's order; every one when keys is empty)
// that go to the screen, belong to this run's table and hold a figure in some row. A row whose
// status is not 0 reads "erro N" after its key. With rowsWithFigures, rows that hold no figure in
// the chosen columns are left out.
ShownTable ShownAnalysisTable(const TableOutput &table, const std::vector<std::string> &keys = {},
                              bool rowsWithFigures = false);
