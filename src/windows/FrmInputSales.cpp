// The sales tab of the data entry window.

#include "FrmInput.h"

#include "GridCells.h"

#include "shell/Platform.h"

#include <QTableWidget>

#include <algorithm>
#include <cmath>

void FrmInput::connectSalesTab() {}

bool FrmInput::salesKeyPress(QObject *, QKeyEvent *)
{
    return false;
}

void FrmInput::BuildSalesGrid(int columns, int rows)
{
    ResizeGrid(m_gridVendas, rows == 1 ? 2 : rows, columns, 1, 0);
    const double gridWidth = PixelsToTwips(m_gridVendas->width());
    for (int k = 0; k < columns; ++k)
        m_gridVendas->setColumnWidth(
            k, std::max(1, TwipsToPixels(std::nearbyint((gridWidth - 200) / columns - 40))));
    SetCellText(m_gridVendas, 0, 0, QStringLiteral("Mês"));
    SetCellText(m_gridVendas, 0, 1, QStringLiteral("Ano"));
    SetCellText(m_gridVendas, 0, 2, QStringLiteral("Vendas"));
}

void FrmInput::cmdVendas_Click() {}

void FrmInput::OptType_Click(int) {}
