#pragma once

// Turns a read-only QTableWidget into the small spreadsheet of the data entry window: every key is
// handled here (edit buffer, replace on the first digit, Esc undo, Delete, Backspace, Enter
// movement), characters are filtered per column with a beep, a mouse press marks the grid for
// the copy command, Ctrl+C copies the selection as tab-separated text.
//
// Rows and columns are those of the old grid: row 0 is the fixed title row and, in the group
// grid, column 0 holds the row numbers. They are ordinary cells of the table.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QKeyEvent;
class QTableWidget;

class GridEditor : public QObject
{
    Q_OBJECT

public:
    enum class Kind {
        Users,  // GridUsers: names take any character, shares digits; the last row is the total
        Sales,  // GridVendas: months take any character, years and volumes digits
        Returns // GridRetornos: whole counts only; row 0 and column 0 head the cells, the last
                // row and column are totals, and the window says which other cells take counts
    };

    GridEditor(QTableWidget *grid, Kind kind, QObject *parent = nullptr);

    QTableWidget *grid() const;
    Kind kind() const { return m_kind; }

    // Unmarks every marked chart of the window; returns whether one was marked.
    void setUnmarkCharts(std::function<bool()> unmarkCharts)
    {
        m_unmarkCharts = std::move(unmarkCharts);
    }

    // Copies the selection to the clipboard: a line of one Tab per selected column counted from
    // the anchor column rightward, then every selected row led by a Tab, rows ended by CR LF.
    void ClipCopy();
    static QString SelectionText(const QTableWidget *grid);

    // The fill-down of the sales grid: armed by a mouse press, disarmed by any key typed; run when
    // the mouse is released over a downward selection within one column.
    bool fillDownArmed() const { return m_fillDown; }

    // Test seam: called first in every key-down; an exception thrown here is handled as any
    // failure of the key-down handling.
    std::function<void(int key)> keyDownProbe;

    // The error message of a failed key-down: "Um erro ocorreu: " and the number after a blank.
    static void ShowKeyDownError(int errorNumber);

    // Pastes a block of tab-separated lines (a spreadsheet's copy, or this grid's own) from the
    // current cell: every cell through its column's checks, a number cell's comma read as a
    // point. The first bad cell, or a block that does not fit, is refused with a message naming
    // it, and nothing is pasted. Ctrl+V in the grid and "Editar > Colar" come here.
    bool paste(const QString &text);
    // Whether the current cell takes a paste.
    bool canPaste() const;
    // Ctrl+X and "Editar > Recortar": the selection copied as ClipCopy copies it, then its cells
    // that take typing emptied. False, with nothing done, when no selected cell takes typing.
    bool cut();
    bool canCut() const;
    // The sales grid grows to take a longer block: called with the data rows it needs; false
    // when it cannot have them. Without it the grid never grows.
    void setGrowRows(std::function<bool(int dataRows)> growRows)
    {
        m_growRows = std::move(growRows);
    }
    // Returns grid: whether a data cell takes a count (its claim month is not before its sale
    // month). Without it every data cell does.
    void setCellOpen(std::function<bool(int row, int column)> open)
    {
        m_cellOpen = std::move(open);
    }
    // Called after every change of a cell's text by the user (typing, Delete, a paste).
    void setCellsChanged(std::function<void()> changed) { m_cellsChanged = std::move(changed); }
    // The editor of a grid, null for another widget.
    static GridEditor *of(const QObject *grid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void keyPress(QChar ch); // a null character: a control character, typed but not stored
    void keyPressUsers(QChar ch, int row, int column);
    void eraseLast(int row, int column);
    void moveOnAfterEnter(int row, int column);
    void keyPressSales(QChar ch, int row, int column);
    void keyPressReturns(QChar ch, int row, int column);
    bool pasteCounts(const QList<QStringList> &rows);
    void appendDigit(int row, int column, QChar ch);
    void appendOther(int row, int column, QChar ch);
    void freshEdit();
    void enterCell();
    void mousePressed();
    void mouseReleased();
    void fillDown();

    int rows() const;
    int lastRow() const { return rows() - 1; }
    int lastColumn() const;
    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);
    bool isEditableCell(int row, int column) const;

    QPointer<QTableWidget> m_grid;
    Kind m_kind;
    std::function<bool()> m_unmarkCharts;
    std::function<bool(int)> m_growRows;
    std::function<bool(int, int)> m_cellOpen;
    std::function<void()> m_cellsChanged;

    // The edit buffer: the text to give back on Esc, the fresh flag (the next digit replaces
    // the text) and the keys counted since the cell was entered.
    QString m_savedText;
    bool m_fresh = true;
    int m_keystrokes = 0;
    bool m_fillDown = false;
    bool m_pasting = false; // one change reported for a whole block
};
