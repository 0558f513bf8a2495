// The life-time and use-time tabs of the data entry window.

#include "FrmInput.h"

void FrmInput::connectLifeTabs() {}

bool FrmInput::lifeKeyPress(QObject *, QKeyEvent *)
{
    return false;
}

void FrmInput::cmdPlot_Click(int) {}

void FrmInput::cmdHelp_Click(int) {}

void FrmInput::ComboGrupo_Click(int entry)
{
    m_currentGroup = entry + 1;
}

void FrmInput::AceitarParametros(bool) {}
