// Keyboard editing and copying of the two grids of the data entry window.

#include "FrmInput.h"

#include "GridEditor.h"
#include "shell/ChartControl.h"

void FrmInput::connectGrids()
{
    m_usersEditor = new GridEditor(m_gridUsers, GridEditor::Kind::Users, this);
    m_salesEditor = new GridEditor(m_gridVendas, GridEditor::Kind::Sales, this);
    const auto unmarkCharts = [this] {
        bool marked = false;
        for (ChartControl *chart : {m_chartWeibull[0], m_chartWeibull[1], m_chartVendas}) {
            if (chart->borderType() != 0) {
                chart->setBorderType(0);
                marked = true;
            }
        }
        return marked;
    };
    m_usersEditor->setUnmarkCharts(unmarkCharts);
    m_salesEditor->setUnmarkCharts(unmarkCharts);
}

bool FrmInput::gridEvent(QObject *, QEvent *)
{
    return false; // the grid editors filter their grids' events themselves
}

void FrmInput::ClipCopy()
{
    const int tab = selectedTab();
    if (tab == 1)
        m_usersEditor->ClipCopy();
    else if (tab == 4)
        m_salesEditor->ClipCopy();
}
