#pragma once

// The context menu of the program's text boxes: Qt's own entries, but "Selecionar tudo" without
// the Ctrl+A that Qt writes beside it, since Ctrl+A opens "&Abrir" here.

#include <QPoint>

class QLineEdit;
class QMenu;

// The box's menu, for the caller to show and delete.
QMenu *TextBoxMenu(QLineEdit *box);
// Shows it at the global position and deletes it when it closes.
void ShowTextBoxMenu(QLineEdit *box, const QPoint &globalPos);
