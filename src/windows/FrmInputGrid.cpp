// Keyboard editing of the data entry window's grids and their copy to the clipboard.

#include "FrmInput.h"

void FrmInput::connectGrids() {}

bool FrmInput::gridEvent(QObject *, QEvent *)
{
    return false;
}

void FrmInput::ClipCopy() {}
