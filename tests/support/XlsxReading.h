#pragma once

// An Excel workbook read back as another program reads it: the zip's XML parts through
// "unzip -p", the cells of each sheet with their numbers as numbers and their texts resolved.

#include "engine/Analysis.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>
#include <vector>

struct XlsxCell
{
    std::optional<double> number; // a number cell; none for a text
    QString text;                 // a text cell's text
    bool bold = false;
};

struct XlsxSheet
{
    QString name;
    bool frozenHeading = false;                    // the first row stays in view
    std::map<std::pair<int, int>, XlsxCell> cells; // by row and column, from 0

    const XlsxCell *cell(int row, int column) const;
    int rowCount() const; // the last row holding a cell, plus one
};

// The sheets in the workbook's order; none when the file cannot be read as a workbook (the test
// is told why).
std::vector<XlsxSheet> ReadXlsx(const QString &path);

// Whether a number as the workbook holds it (16 significant digits) is the JSON's value.
bool SameWorkbookNumber(double workbook, double json);

// The JSON member under each heading of a declared table's sheet; empty for a column written to
// files only.
std::map<QString, QString> JsonMembers(const TableDecl &table);

// The sheet of a table is its JSON rows: a heading row, bold and frozen, each heading one of
// members (JsonMembers), then a row for each JSON row whose cells are its members: numbers to the
// workbook's digits, texts as they are, true a mark and false or an absent member an empty cell;
// a column written to files only holds texts. The test fails at the first cell that differs.
void VerifySheetIsJson(const XlsxSheet &sheet, const QJsonArray &rows,
                       const std::map<QString, QString> &members);
