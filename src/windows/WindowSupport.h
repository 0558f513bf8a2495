#pragma once

// Small helpers shared by the program's windows: Enter as Tab, select-all boxes, engine inputs.
// The sub-window frame of a child window (SubWindowOf) and the design font (DesignFont) come from
// the shell.

#include "model/AppState.h"
#include "shell/Shell.h"
#include "shell/TwipsLayout.h"

#include <QObject>

#include <initializer_list>
#include <optional>

class QGridLayout;
class QLineEdit;
class QWidget;

// Moves the focus on from the widget as the Tab key would.
void FocusNextControl(QWidget *widget);

// A typed number, the comma read as the decimal separator as in every number box; no value when
// the text is not a number.
std::optional<double> BoxNumber(const QLineEdit *box);

// The box's whole number from low to high; none when it holds anything else.
std::optional<int> BoxWholeNumber(const QLineEdit *box, int low, int high);

// "Valor inválido em "label". Favor, corrija." naming the box's label (its accessible name, which
// LabelledBoxes sets), then the box is focused with its text selected. Returns no value, for the
// reader that gives up.
std::nullopt_t RefuseBox(QLineEdit *box);

// A box for a number, its text aligned right.
QLineEdit *NumberBox(QWidget *parent, const QString &name, const QString &text = {});

// A box with its label (UTF-8) in LabelledBoxes.
struct LabelledBox
{
    const char *label;
    QLineEdit *box;
};

// The boxes with their labels, perRow pairs a row, in a new grid layout; every box's events go to
// filter (the window's handling of Enter). Each label is its box's buddy and accessible name.
QGridLayout *LabelledBoxes(QWidget *parent, std::initializer_list<LabelledBox> boxes, int perRow,
                           QObject *filter);

// The box selects its whole text whenever it gets the focus, so that typing replaces it.
void SelectAllOnFocus(QLineEdit *box);

// An input the engine reads was stored: the owner of the analysis results learns that the last
// run no longer stands for the product, so no analysis reuses it.
void EngineInputsChanged();

// Stores a value that the engine reads; a new value is such a change.
template <typename T> void StoreEngineInput(T &field, T value)
{
    if (field != value) {
        field = value;
        EngineInputsChanged();
    }
}
