/*
 * Lays a second, non-interactive table view over the top of a QTableWidget's viewport, sharing the
 * grid's model, so the first rows stay readable once the grid scrolls down. The overlay copies the
 * column widths, the title rows' heights and the horizontal offset from the grid whenever the
 * grid's headers resize, its scroll bars move, rows are added or removed, or the grid is resized
 * or shown. KeepFixedRowsInView finds the overlay by object name among the grid's direct children
 * and creates it on first use, so repeated calls reuse one overlay per grid.
 */
#include "FixedRows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QWheelEvent>

#include <algorithm>

namespace {

class FixedRowsView : public QTableView
{
public:
    explicit FixedRowsView(QTableWidget *grid) : QTableView(grid), m_grid(grid)
    {
        // KeepFixedRowsInView and SetUpTableHeader find the overlay by this name.
        setObjectName(QStringLiteral("FixedRows"));
        setModel(grid->model());
        setFocusPolicy(Qt::NoFocus);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(grid->horizontalScrollMode());
        setWordWrap(grid->wordWrap());
        setShowGrid(grid->showGrid());
        horizontalHeader()->hide();
        verticalHeader()->hide();
        // Hidden until follow finds the grid scrolled down.
        hide();

        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { follow(); });
        connect(grid->verticalHeader(), &QHeaderView::sectionResized, this, [this] { follow(); });
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { follow(); });
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { follow(); });
        connect(grid->model(), &QAbstractItemModel::rowsInserted, this, [this] { follow(); });
        connect(grid->model(), &QAbstractItemModel::rowsRemoved, this, [this] { follow(); });
        // The grid's Resize and Show events reach eventFilter below, because the viewport geometry
        // can change without any header signal.
        grid->installEventFilter(this);
    }

    void setFixedRows(int rows)
    {
        m_rows = rows;
        follow();
    }

    // Widths, heights, place and horizontal position as the grid has them now; shown only while
    // the title rows are scrolled out of the grid's own view.
    void follow()
    {
        const int columns = m_grid->columnCount();
        for (int c = 0; c < columns; ++c)
            setColumnWidth(c, m_grid->columnWidth(c));
        int height = 0;
        // Only rows that exist are counted. With 2 title rows of 20 px each, the overlay is 40 px
        // tall, clipped to the viewport's height.
        for (int r = 0; r < std::min(m_rows, m_grid->rowCount()); ++r) {
            setRowHeight(r, m_grid->rowHeight(r));
            height += m_grid->rowHeight(r);
        }
        const QRect viewport = m_grid->viewport()->geometry();
        // The overlay is the grid's child, so the viewport's geometry, given in grid coordinates,
        // places it exactly over the grid's cells.
        setGeometry(viewport.left(), viewport.top(), viewport.width(),
                    std::min(height, viewport.height()));
        // The range is copied before the value, so setValue is not clamped by the overlay's own
        // range.
        horizontalScrollBar()->setRange(m_grid->horizontalScrollBar()->minimum(),
                                        m_grid->horizontalScrollBar()->maximum());
        horizontalScrollBar()->setValue(m_grid->horizontalScrollBar()->value());
        verticalScrollBar()->setValue(0);
        // At scroll position 0 the grid shows its own title rows, so the overlay hides. A count of
        // 0 hides it whatever the position.
        const bool scrolledAway = m_rows > 0 && m_grid->verticalScrollBar()->value() > 0;
        setVisible(scrolledAway);
        // raise puts the overlay above the viewport, which is a sibling among the grid's children.
        if (scrolledAway)
            raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            follow();
        return QTableView::eventFilter(watched, event);
    }

    // The title rows only show: clicks stay here, the wheel scrolls the grid beneath.
    void mousePressEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override {}
    void mouseDoubleClickEvent(QMouseEvent *) override {}
    void mouseMoveEvent(QMouseEvent *) override {}
    void wheelEvent(QWheelEvent *event) override
    {
        // Forwarding to the viewport scrolls the grid as if the wheel were over it. The overlay
        // then follows through the scroll bar signal.
        QCoreApplication::sendEvent(m_grid->viewport(), event);
    }

private:
    QTableWidget *m_grid;
    int m_rows = 0;
};

} // namespace

void KeepFixedRowsInView(QTableWidget *grid, int fixedRows)
{
    // The object found under this name is the FixedRowsView made below.
    auto *view = static_cast<FixedRowsView *>(
        grid->findChild<QTableView *>(QStringLiteral("FixedRows"), Qt::FindDirectChildrenOnly));
    if (!view) {
        // No overlay is made just to show zero rows. An existing one gets 0 and hides.
        if (fixedRows <= 0)
            return;
        view = new FixedRowsView(grid);
    }
    view->setFixedRows(fixedRows);
}
