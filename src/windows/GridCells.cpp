/*
 * Reads and writes the texts of QTableWidgets used as plain grids, creating a centred item the
 * first time a cell is written. ResizeGrid gives every cell an item and shades the fixed leading
 * rows and columns with the button brush, leaving them selectable but not editable. TableText and
 * CopyTableToClipboard export the whole grid as tab-separated rows.
 */
#include "GridCells.h"

#include "FixedRows.h"
#include "model/MessageTexts.h"
#include "shell/Platform.h"

#include <QHeaderView>
#include <QTableWidget>

QString CellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

void SetCellText(QTableWidget *grid, int row, int column, const QString &text)
{
    // Writes outside the grid are dropped without notice, so ResizeGrid must set the new counts
    // before it fills cells.
    if (row < 0 || column < 0 || row >= grid->rowCount() || column >= grid->columnCount())
        return;
    QTableWidgetItem *item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

void ResizeGrid(QTableWidget *grid, int rows, int columns, int fixedRows, int fixedColumns)
{
    grid->setRowCount(rows);
    grid->setColumnCount(columns);
    const QBrush heading = grid->palette().brush(QPalette::Button);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Every cell needs an item so that fixed cells can take a background and flags; cells
            // that already have an item keep their text.
            if (!grid->item(r, c))
                SetCellText(grid, r, c, QString());
            QTableWidgetItem *item = grid->item(r, c);
            if (r < fixedRows || c < fixedColumns) {
                item->setBackground(heading);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
        }
    }
    KeepFixedRowsInView(grid, fixedRows);
}

void SetUpGrid(QTableWidget *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(12);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setWordWrap(false);
}

QString TableText(const QTableWidget *grid)
{
    QString text;
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c)
            text += CellText(grid, r, c) + u'\t';
        // For a 2×2 grid holding a, b, c and d, the result is "a\tb\t\r\nc\td\t\r\n".
        text += QStringLiteral("\r\n");
    }
    return text;
}

void CopyTableToClipboard(const QTableWidget *grid)
{
    SetClipboardText(TableText(grid));
    ShowMessage(QStringLiteral("A tabela foi copiada para a área de transferência."),
                Texts::ApplicationTitle, MessageIcon::Information);
}
