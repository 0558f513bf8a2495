#include "GuiTestSupport.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

void WhenModal(std::function<void(QWidget *)> action, int attempts)
{
    QTimer::singleShot(10, [action, attempts] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible())
            action(modal);
        else if (attempts > 0)
            WhenModal(action, attempts - 1);
    });
}

QString Cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

void SetCell(QTableWidget *grid, int row, int column, const QString &text)
{
    if (!grid->item(row, column))
        grid->setItem(row, column, new QTableWidgetItem);
    grid->item(row, column)->setText(text);
}

QPoint CellCentre(const QTableWidget *grid, int row, int column)
{
    return grid->visualRect(grid->model()->index(row, column)).center();
}

void ClickCell(QTableWidget *grid, int row, int column, Qt::KeyboardModifiers mods)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, CellCentre(grid, row, column));
}
