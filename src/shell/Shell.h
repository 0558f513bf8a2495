#pragma once

// What the windows use of the main window and of the shell's shared operations. The main window
// MDIGarantia implements these; windows never reach into it otherwise.
//
// Menu entries and tool-bar buttons are QActions named as the menus name them: "MenuFile(3)",
// "MenuParameters(0)", "MenuUnico(1)", "MenuVarios(3)", "MenuEdit(1)", "MenuTools(0)",
// "MenuWindow(0)", "MenuHelp(5)"; tool-bar buttons by their keys "New", "Open", "Save", "Print",
// "Copy".

#include <QString>

class QAction;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QPrinter;
class QWidget;

QMainWindow *MainWindow(); // null before the main window exists
QMdiArea *MdiArea();
QAction *MenuAction(const QString &objectName); // null when there is no such entry

// "&Salvar" and the tool-bar button "Save", always together.
void SetSaveEnabled(bool enabled);

// Status bar: panel 2 shows the text, then pending events run so it shows at once.
void ShowStatus(const QString &text);
// Status bar panel 6, the product panel ("Produto:  " at start).
void SetProductPanel(const QString &text);

// Stores CurrentProduct, asking before an overwrite; a failure is shown to the user.
void SaveProduct();
// Fills ProductNames (element 0 unused) from the database; false when it holds no product.
bool ReadProductList();
// Asks to save unsaved changes, closes the product's windows and resets the shared state.
void CloseProduct();

// Child windows of the main window, found by their objectName ("frmInput", "frmCusto", ...).
// A window that is closing is no longer found.
QWidget *FindChildWindow(const QString &objectName);
// Puts a window into the main window as a child at the top-left of the client area, 7400 x 5300
// twips scaled by ScaleX and ScaleY, and shows it.
QMdiSubWindow *AddChildWindow(QWidget *window);
// Closes a child window when it is open and not already closing.
void CloseChildWindow(const QString &objectName);
// Marks a child window as closing (its own close handling calls this first).
void MarkChildWindowClosing(QWidget *window);

// The printer chosen in "Configurar Impressão"; printing uses it.
QPrinter &SharedPrinter();
