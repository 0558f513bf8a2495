#pragma once

// Small helpers shared by the program's windows: Enter as Tab, the sub-window frame of a child
// window, the design font.

#include "model/AppState.h"

#include <QFont>
#include <QObject>

class QLineEdit;
class QMdiSubWindow;
class QWidget;

// Moves the focus on from the widget as the Tab key would.
void FocusNextControl(QWidget *widget);

// The MDI frame holding a window (the window itself when it is one); null for other objects.
QMdiSubWindow *SubWindowOf(QObject *window);

// The box selects its whole text whenever it gets the focus, so that typing replaces it.
void SelectAllOnFocus(QLineEdit *box);

// The font the windows were designed with, or the nearest one installed (Liberation Sans has the
// metrics of Arial), so that texts fit their design places.
QFont DesignFont(double pointSize);

// Stores a value that the engine reads. A new value clears SampleReady: the last run no longer
// stands for the product, so no analysis reuses it.
template <typename T> void StoreEngineInput(T &field, T value)
{
    if (field != value) {
        field = value;
        SampleReady = false;
    }
}
