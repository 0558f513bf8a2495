#pragma once

// Cell access for the program's grids (QTableWidgets used as plain text grids whose first rows
// and columns are fixed headings).

#include <QString>

class QTableWidget;

QString CellText(const QTableWidget *grid, int row, int column);
void SetCellText(QTableWidget *grid, int row, int column, const QString &text);
// Sizes the grid, keeping the texts of the cells that remain; fixed cells look like headings.
void ResizeGrid(QTableWidget *grid, int rows, int columns, int fixedRows, int fixedColumns);
// The whole grid as text for a spreadsheet: cells separated by tabs, each row ending in a tab and
// CR LF.
QString TableText(const QTableWidget *grid);
// Puts TableText on the clipboard and says so.
void CopyTableToClipboard(const QTableWidget *grid);
// A grid set up as the program's grids are: no editor, no headers, cells centred.
void SetUpGrid(QTableWidget *grid);
