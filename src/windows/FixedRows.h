#pragma once

class QTableWidget;

// Keeps a grid's first rows (its title rows) in view while the grid scrolls, as a fixed row
// does: a view of those rows over the top of the grid, shown while they are scrolled away,
// following the grid's column widths and horizontal scrolling. Calling it again after the grid
// changed size or fixed-row count updates the view.
void KeepFixedRowsInView(QTableWidget *grid, int fixedRows);
