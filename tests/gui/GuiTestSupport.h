#pragma once

// Helpers for driving the program's windows in tests.

#include <QPoint>
#include <QString>
#include <Qt>

#include <functional>

class QTableWidget;
class QWidget;

// Runs the action on the next modal dialog as soon as it shows (modal loops block the test).
void WhenModal(std::function<void(QWidget *)> action, int attempts = 200);

QString Cell(const QTableWidget *grid, int row, int column);
void SetCell(QTableWidget *grid, int row, int column, const QString &text);
QPoint CellCentre(const QTableWidget *grid, int row, int column);
void ClickCell(QTableWidget *grid, int row, int column, Qt::KeyboardModifiers mods = {});
