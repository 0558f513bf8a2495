#include "GridEditor.h"

#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "model/NumericText.h"
#include "shell/Platform.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr QChar Backspace(8);
constexpr QChar Enter(13);
constexpr QChar Escape(27);

// Error numbers of a failed key-down, as the message shows them.
constexpr int ErrorOutOfMemory = 7;
constexpr int ErrorOther = 5;

const char *const EditorProperty = "veltrioGridEditor";

// A pasted text as rows of cells. A trailing line break (spreadsheets end with one) makes no
// row; this grid's own copy, a line of Tabs and then rows led by a Tab, comes back as its cells.
QList<QStringList> PastedRows(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const auto onlyTabs = [](const QString &line) {
        return std::all_of(line.begin(), line.end(), [](QChar c) { return c == u'\t'; });
    };
    if (lines.size() > 1 && onlyTabs(lines.first()) &&
        std::all_of(lines.begin() + 1, lines.end(),
                    [](const QString &line) { return line.startsWith(u'\t'); })) {
        lines.removeFirst();
        for (QString &line : lines)
            line.remove(0, 1);
    }
    QList<QStringList> rows;
    for (const QString &line : lines)
        rows << line.split(u'\t');
    return rows;
}

// Where a pasted block lands: from the current cell, a row a line and as many columns as the
// widest line has.
struct PasteBlock
{
    PasteBlock(const QTableWidget &grid, const QList<QStringList> &rows)
        : top(grid.currentRow()), left(grid.currentColumn()), bottom(top + int(rows.size()) - 1)
    {
        for (const QStringList &row : rows)
            width = std::max(width, row.size());
        right = left + int(width) - 1;
    }

    // The pasted cells selected, the block's first cell current.
    void select(QTableWidget &grid) const
    {
        grid.setCurrentCell(top, left);
        grid.setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
    }

    int top;
    int left;
    int bottom;
    int right = 0;
    qsizetype width = 0;
};

// A paste refused: nothing of the block is pasted, and the message says why.
bool Refuse(const QString &why)
{
    ShowMessage(QStringLiteral("Não foi possível colar: %1 Nada foi colado.").arg(why),
                Texts::WarningTitle, MessageIcon::Warning);
    return false;
}

// A number cell takes digits and one decimal separator (a comma is read as a point), as typing
// does; what it would read otherwise (1.234,5) is refused rather than read as another number.
std::optional<QString> NumberCell(const QString &pasted)
{
    QString text = pasted.trimmed();
    text.replace(u',', u'.');
    if (text.size() > 21 || text.count(u'.') > 1)
        return std::nullopt;
    for (QChar c : text)
        if (c != u'.' && (c < u'0' || c > u'9'))
            return std::nullopt;
    return text;
}

// The selection as the old grid saw it: the anchor cell (where the selection started, which the
// old grid called the current cell) and the cell at its other end, which Qt makes current.
struct SelectionCorners
{
    int anchorRow = -1;
    int anchorColumn = -1;
    int endRow = -1;
    int endColumn = -1;
};

SelectionCorners Corners(const QTableWidget *grid)
{
    SelectionCorners corners;
    corners.endRow = grid->currentRow();
    corners.endColumn = grid->currentColumn();
    corners.anchorRow = corners.endRow;
    corners.anchorColumn = corners.endColumn;
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    for (const QTableWidgetSelectionRange &range : ranges) {
        if (corners.endRow < range.topRow() || corners.endRow > range.bottomRow() ||
            corners.endColumn < range.leftColumn() || corners.endColumn > range.rightColumn())
            continue;
        corners.anchorRow = corners.endRow == range.topRow() ? range.bottomRow() : range.topRow();
        corners.anchorColumn =
            corners.endColumn == range.leftColumn() ? range.rightColumn() : range.leftColumn();
        break;
    }
    return corners;
}

} // namespace

GridEditor::GridEditor(QTableWidget *grid, Kind kind, QObject *parent)
    : QObject(parent ? parent : grid), m_grid(grid), m_kind(kind)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid, as it leaves every other control of the window.
    grid->setTabKeyNavigation(false);
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    grid->setProperty(EditorProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    connect(grid, &QTableWidget::currentCellChanged, this, [this] { enterCell(); });
}

bool GridEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Only input events: a grid being destroyed still sends others through its filters, and it
    // must not be looked at then.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    if (m_grid.isNull())
        return false;
    if (watched == m_grid && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    if (watched == m_grid && event->type() == QEvent::ShortcutOverride) {
        // Ctrl+C copies this grid's cells, before the main window's Copiar sees the keys; Ctrl+X
        // cuts them whatever cell is current, as the menu's entry may be out of date.
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = m_grid->currentRow();
        const bool handled =
            m_kind != Kind::Users || (row != lastRow() && m_grid->currentColumn() != 0);
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_X ||
             ((key->key() == Qt::Key_C || key->key() == Qt::Key_V) && handled))) {
            event->accept();
            return true;
        }
    }
    if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            mousePressed();
        else if (event->type() == QEvent::MouseButtonRelease && m_kind == Kind::Sales &&
                 m_fillDown) {
            // The view settles its selection on release; fill only once it has.
            m_fillDown = false;
            QCoreApplication::sendEvent(watched, event);
            fillDown();
            return true;
        }
    }
    return false;
}

bool GridEditor::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    try {
        if (keyDownProbe)
            keyDownProbe(key);
        keyDown(key, modifiers);
    } catch (const std::bad_alloc &) {
        ShowKeyDownError(ErrorOutOfMemory);
        return true;
    } catch (const std::exception &) {
        ShowKeyDownError(ErrorOther);
        return true;
    }

    QChar typed;
    if (key == Qt::Key_Backspace)
        typed = Backspace;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        typed = Enter;
    else if (key == Qt::Key_Escape)
        typed = Escape;
    else if (const bool control =
                 (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
             control) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            // Ctrl with a letter types a control character: it counts as a key typed into the
            // cell (after Ctrl+C the next digit no longer replaces the text) but stores nothing.
            keyPress(QChar());
            return true;
        }
    } else if (!event->text().isEmpty()) {
        const QChar ch = event->text().at(0);
        if (ch.unicode() >= 32 && ch.unicode() != 127)
            typed = ch;
    }
    if (!typed.isNull()) {
        keyPress(typed);
        return true;
    }
    // Movement keys stay with the table; every other key with a text or a meaning here is ours.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    return key == Qt::Key_Delete || !event->text().isEmpty();
}

void GridEditor::keyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    if (row < 0 || column < 0)
        return;
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_X && mods == Qt::ControlModifier) {
        if (!cut())
            Beep();
        return;
    }
    if (m_kind == Kind::Users && (row == lastRow() || column == 0))
        return;
    const bool titleRow = row == 0;
    // Headings, totals and the cells before a sale month are read, copied and moved over only.
    if (m_kind == Kind::Returns && !isEditableCell(row, column)) {
        if (key == Qt::Key_C && mods == Qt::ControlModifier)
            ClipCopy();
        else if ((key == Qt::Key_V && mods == Qt::ControlModifier) ||
                 (key == Qt::Key_Delete && mods == Qt::NoModifier))
            Beep();
        return;
    }

    if (key == Qt::Key_Escape) {
        if (!m_fresh && !titleRow)
            setText(row, column, m_savedText);
    } else if (key == Qt::Key_Down) {
        // the table moves down by itself
    } else if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
        if (titleRow)
            return;
        if (!text(row, column).isEmpty()) {
            setText(row, column, QString());
            UnsavedChanges = true;
        } else {
            Beep();
        }
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (!titleRow)
            freshEdit();
    } else if (key == Qt::Key_C && mods == Qt::ControlModifier) {
        ClipCopy();
    } else if (key == Qt::Key_V && mods == Qt::ControlModifier) {
        if (canPaste())
            paste(ClipboardText());
        else
            Beep();
    } else if (m_kind == Kind::Users && key >= Qt::Key_A && key <= Qt::Key_Z) {
        if (!titleRow)
            freshEdit();
    } else {
        m_fresh = true;
    }
}

void GridEditor::freshEdit()
{
    if (!m_fresh)
        return;
    if (m_keystrokes++ == 0)
        setText(m_grid->currentRow(), m_grid->currentColumn(), QString());
}

void GridEditor::keyPress(QChar ch)
{
    if (m_fresh) {
        ++m_keystrokes;
        m_fresh = false;
    }
    if (m_kind == Kind::Sales)
        m_fillDown = false;
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    if (ch.isNull() || row < 0 || column < 0)
        return;
    if (m_kind == Kind::Users)
        keyPressUsers(ch, row, column);
    else if (m_kind == Kind::Returns)
        keyPressReturns(ch, row, column);
    else
        keyPressSales(ch, row, column);
}

// Backspace: the last character goes, or a beep when there is none.
void GridEditor::eraseLast(int row, int column)
{
    const QString current = text(row, column);
    if (current.isEmpty()) {
        Beep();
        return;
    }
    setText(row, column, current.chopped(1));
    UnsavedChanges = true;
}

// Enter: down the column; from the last row to the top of the next column.
void GridEditor::moveOnAfterEnter(int row, int column)
{
    if (m_kind == Kind::Returns) {
        // Down the claim month to its last open cell, where it stays: the next digit typed would
        // otherwise replace a count at the top of another month.
        for (int r = row + 1; r < lastRow(); ++r) {
            if (isEditableCell(r, column)) {
                m_grid->setCurrentCell(r, column);
                return;
            }
        }
        return;
    }
    if (row != lastRow())
        m_grid->setCurrentCell(row + 1, column);
    else if (column != 2)
        m_grid->setCurrentCell(1, column + 1);
}

void GridEditor::keyPressUsers(QChar ch, int row, int column)
{
    if (ch == Backspace) {
        if (isEditableCell(row, column))
            eraseLast(row, column);
    } else if (ch == Escape) {
    } else if (ch == Enter) {
        moveOnAfterEnter(row, column);
    } else if (ch == u',' || ch == u'.' || (ch >= u'0' && ch <= u'9')) {
        // Digits are simply ignored on the total row and the row numbers; only the title row,
        // which would take them, refuses them aloud.
        if (isEditableCell(row, column))
            appendDigit(row, column, ch);
        else if (row == 0 && column != 0)
            Beep();
    } else if (column != 2 && isEditableCell(row, column)) {
        appendOther(row, column, ch);
    } else {
        Beep();
    }
}

void GridEditor::keyPressSales(QChar ch, int row, int column)
{
    if (ch == Backspace) {
        if (row != 0)
            eraseLast(row, column);
    } else if (ch == Escape) {
    } else if (ch == Enter) {
        moveOnAfterEnter(row, column);
    } else if (row == 0) {
        Beep(); // the title row is not edited
    } else if (ch == u',' || ch == u'.' || (ch >= u'0' && ch <= u'9')) {
        appendDigit(row, column, ch);
    } else if (column == 0) {
        appendOther(row, column, ch);
    } else {
        Beep();
    }
}

void GridEditor::keyPressReturns(QChar ch, int row, int column)
{
    if (ch == Escape)
        return;
    if (ch == Enter)
        moveOnAfterEnter(row, column);
    else if (!isEditableCell(row, column))
        Beep();
    else if (ch == Backspace)
        eraseLast(row, column);
    else if (ch >= u'0' && ch <= u'9')
        appendDigit(row, column, ch);
    else
        Beep(); // counts are whole numbers
}

void GridEditor::appendDigit(int row, int column, QChar ch)
{
    if (ch == u',')
        ch = u'.';
    const QString current = text(row, column);
    if (current.size() > 20) {
        setText(row, column, current.trimmed() + ch);
        Beep();
    } else {
        setText(row, column, current + ch);
        UnsavedChanges = true;
    }
}

void GridEditor::appendOther(int row, int column, QChar ch)
{
    // Only leading blanks go: trimming the end too would swallow the blank between two words.
    QString current = text(row, column);
    qsizetype start = 0;
    while (start < current.size() && current.at(start).isSpace())
        ++start;
    setText(row, column, current.mid(start) + ch);
    UnsavedChanges = true;
}

void GridEditor::enterCell()
{
    m_keystrokes = 0;
    m_fresh = true;
    // Esc gives back the text the cell had when it was entered, whatever edited it since (a
    // text saved at the first digit could belong to another cell).
    m_savedText = text(m_grid->currentRow(), m_grid->currentColumn());
}

void GridEditor::mousePressed()
{
    GridSelected = true;
    if (m_unmarkCharts)
        m_unmarkCharts();
    if (m_kind == Kind::Sales)
        m_fillDown = true;
}

void GridEditor::fillDown()
{
    const SelectionCorners corners = Corners(m_grid);
    int r0 = corners.anchorRow;
    const int r1 = corners.endRow;
    const int c = corners.anchorColumn;
    // A block over several columns is a selection to copy, not a fill.
    if (r0 < 0 || c < 0 || corners.endColumn != c)
        return;
    if (r0 == 0) {
        r0 = 1;
        m_grid->setCurrentCell(1, c);
    }
    if (r1 <= r0)
        return;

    UnsavedChanges = true;
    if (c == 0) {
        const double v = NumericValue(text(r0, 0));
        if (!(v > 0 && v <= 12))
            return;
        int month = static_cast<int>(std::nearbyint(v));
        for (int r = r0 + 1; r <= r1; ++r) {
            month = month == 12 ? 1 : month + 1;
            setText(r, 0, QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
            m_grid->setCurrentCell(r, c);
        }
    } else {
        const QString t = text(r0, c);
        for (int r = r0 + 1; r <= r1; ++r) {
            setText(r, c, t);
            m_grid->setCurrentCell(r, c);
        }
    }
}

void GridEditor::ClipCopy()
{
    SetClipboardText(SelectionText(m_grid));
    GridSelected = false;
}

QString GridEditor::SelectionText(const QTableWidget *grid)
{
    const SelectionCorners corners = Corners(grid);
    if (corners.anchorRow < 0 || corners.anchorColumn < 0)
        return QStringLiteral("\r\n\t");
    const int top = std::min(corners.anchorRow, corners.endRow);
    const int bottom = std::max(corners.anchorRow, corners.endRow);
    const int left = std::min(corners.anchorColumn, corners.endColumn);
    const int right = std::max(corners.anchorColumn, corners.endColumn);

    QStringList rowTexts;
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c = left; c <= right; ++c) {
            const QTableWidgetItem *item = grid->item(r, c);
            cells << (item ? item->text() : QString());
        }
        rowTexts << cells.join(QLatin1Char('\t'));
    }

    QString text;
    for (int c = corners.anchorColumn; c <= corners.endColumn; ++c)
        text += QLatin1Char('\t');
    text += QStringLiteral("\r\n\t");
    text += rowTexts.join(QStringLiteral("\r\n\t"));
    return text;
}

void GridEditor::ShowKeyDownError(int errorNumber)
{
    Beep();
    ShowMessage(QStringLiteral("Um erro ocorreu: ") + QLatin1Char(' ') +
                    QString::number(errorNumber),
                Texts::WarningTitle, MessageIcon::Critical);
}

QTableWidget *GridEditor::grid() const
{
    return m_grid;
}

int GridEditor::rows() const
{
    return m_grid->rowCount();
}

QString GridEditor::text(int row, int column) const
{
    const QTableWidgetItem *item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

void GridEditor::setText(int row, int column, const QString &text)
{
    QTableWidgetItem *item = m_grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(row, column, item);
    }
    item->setText(text);
    if (m_cellsChanged && !m_pasting)
        m_cellsChanged();
}

int GridEditor::lastColumn() const
{
    return m_grid->columnCount() - 1;
}

bool GridEditor::isEditableCell(int row, int column) const
{
    if (row < 1)
        return false;
    if (m_kind == Kind::Users)
        return column >= 1 && row < lastRow();
    if (m_kind == Kind::Returns)
        return column >= 1 && row < lastRow() && column < lastColumn() &&
               (!m_cellOpen || m_cellOpen(row, column));
    return true;
}

GridEditor *GridEditor::of(const QObject *grid)
{
    return grid ? qobject_cast<GridEditor *>(grid->property(EditorProperty).value<QObject *>())
                : nullptr;
}

bool GridEditor::canPaste() const
{
    return !m_grid.isNull() && isEditableCell(m_grid->currentRow(), m_grid->currentColumn());
}

bool GridEditor::canCut() const
{
    if (m_grid.isNull())
        return false;
    const SelectionCorners corners = Corners(m_grid);
    for (int r = std::min(corners.anchorRow, corners.endRow);
         r <= std::max(corners.anchorRow, corners.endRow); ++r)
        for (int c = std::min(corners.anchorColumn, corners.endColumn);
             c <= std::max(corners.anchorColumn, corners.endColumn); ++c)
            if (isEditableCell(r, c))
                return true;
    return false;
}

bool GridEditor::cut()
{
    if (!canCut())
        return false;
    ClipCopy();
    const SelectionCorners corners = Corners(m_grid);
    bool changed = false;
    m_pasting = true;
    for (int r = std::min(corners.anchorRow, corners.endRow);
         r <= std::max(corners.anchorRow, corners.endRow); ++r) {
        for (int c = std::min(corners.anchorColumn, corners.endColumn);
             c <= std::max(corners.anchorColumn, corners.endColumn); ++c) {
            if (isEditableCell(r, c) && !text(r, c).isEmpty()) {
                setText(r, c, QString());
                changed = true;
            }
        }
    }
    m_pasting = false;
    if (changed) {
        UnsavedChanges = true;
        if (m_cellsChanged)
            m_cellsChanged();
    }
    return true;
}

bool GridEditor::paste(const QString &text)
{
    if (!canPaste())
        return false;
    const QList<QStringList> rows = PastedRows(text);
    if (rows.isEmpty())
        return false;
    if (m_kind == Kind::Returns)
        return pasteCounts(rows);
    const PasteBlock block(*m_grid, rows);
    const auto [top, left, bottom, right, width] = block;
    const QStringList titles =
        m_kind == Kind::Users
            ? QStringList{QString(), QStringLiteral("Grupos"), QStringLiteral("Percentual")}
            : QStringList{QStringLiteral("Mês"), QStringLiteral("Ano"), QStringLiteral("Vendas")};

    if (right > 2)
        return Refuse(QStringLiteral("o bloco copiado tem %1 colunas, e a partir da coluna "
                                     "\"%2\" a tabela tem só %3.")
                          .arg(width)
                          .arg(titles[left])
                          .arg(3 - left));
    const int lastDataRow = m_kind == Kind::Users ? lastRow() - 1 : lastRow();
    if (bottom > lastDataRow && (m_kind == Kind::Users || bottom > 32767))
        return Refuse(m_kind == Kind::Users
                          ? QStringLiteral("o bloco copiado tem %1 linhas e não cabe nos grupos a "
                                           "partir da linha %2. Aumente o número de grupos e "
                                           "cole de novo.")
                                .arg(rows.size())
                                .arg(top)
                          : QStringLiteral("o bloco copiado passa de 32767 meses."));

    // Every cell checked before any is written.
    std::vector<std::vector<QString>> cells(rows.size());
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[r].size()); ++c) {
            const int column = left + c;
            const bool number = m_kind == Kind::Users ? column == 2 : column >= 1;
            const QString pasted = rows[r][c];
            if (!number) {
                cells[r].push_back(pasted.trimmed());
                continue;
            }
            const std::optional<QString> value = NumberCell(pasted);
            if (!value)
                return Refuse(QStringLiteral("a célula da linha %1, coluna \"%2\", aceita só "
                                             "números, e o texto copiado para ela é \"%3\".")
                                  .arg(top + r)
                                  .arg(titles[column])
                                  .arg(pasted.left(40)));
            cells[r].push_back(*value);
        }
    }
    if (bottom > lastDataRow && !(m_growRows && m_growRows(bottom)))
        return false;

    for (int r = 0; r < int(cells.size()); ++r)
        for (int c = 0; c < int(cells[r].size()); ++c)
            setText(top + r, left + c, cells[r][c]);
    UnsavedChanges = true;
    block.select(*m_grid);
    return true;
}

bool GridEditor::pasteCounts(const QList<QStringList> &rows)
{
    const PasteBlock block(*m_grid, rows);
    const auto [top, left, bottom, right, width] = block;
    if (right >= lastColumn())
        return Refuse(QStringLiteral("o bloco copiado tem %1 colunas, e a partir do mês de "
                                     "retorno %2 a tabela tem só %3.")
                          .arg(width)
                          .arg(text(0, left))
                          .arg(lastColumn() - left));
    if (bottom >= lastRow())
        return Refuse(QStringLiteral("o bloco copiado tem %1 linhas, e a partir da venda de %2 "
                                     "a tabela tem só %3.")
                          .arg(rows.size())
                          .arg(text(top, 0))
                          .arg(lastRow() - top));

    // Every cell checked before any is written; an empty cell empties an open one.
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[r].size()); ++c) {
            const QString pasted = rows[r][c].trimmed();
            if (pasted.isEmpty())
                continue;
            const int row = top + r;
            const int column = left + c;
            bool whole = pasted.size() <= 10 &&
                         std::all_of(pasted.begin(), pasted.end(),
                                     [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
            whole = whole && pasted.toLongLong() <= std::numeric_limits<std::int32_t>::max();
            const QString cell = QStringLiteral("a célula da venda de %1, retorno em %2,")
                                     .arg(text(row, 0), text(0, column));
            if (!whole)
                return Refuse(QStringLiteral("%1 aceita só números inteiros, e o texto copiado "
                                             "para ela é \"%2\".")
                                  .arg(cell, pasted.left(40)));
            if (!isEditableCell(row, column))
                return Refuse(QStringLiteral("%1 é anterior ao mês de venda e fica vazia; o texto "
                                             "copiado para ela é \"%2\".")
                                  .arg(cell, pasted.left(40)));
        }
    }

    m_pasting = true;
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[r].size()); ++c)
            if (isEditableCell(top + r, left + c))
                setText(top + r, left + c, rows[r][c].trimmed());
    m_pasting = false;
    if (m_cellsChanged)
        m_cellsChanged();
    UnsavedChanges = true;
    block.select(*m_grid);
    return true;
}
