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

// A cell as the screen shows it: a share as a percentage, money with two decimals and the
// thousands separator, a figure that is not a number as "–"; an absent cell is empty.
QString ShownCell(const ColumnDecl &column, const Cell &cell);

// The key, then the columns (those of keys, in the table's order; every one when keys is empty)
// that go to the screen, belong to this run's table and hold a figure in some row. A row whose
// status is not 0 reads "erro N" after its key. With rowsWithFigures, rows that hold no figure in
// the chosen columns are left out.
ShownTable ShownAnalysisTable(const TableOutput &table, const std::vector<std::string> &keys = {},
                              bool rowsWithFigures = false);
