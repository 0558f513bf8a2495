#pragma once

// What the windows use of the main window. The program's main window (src/app) implements
// MainWindowHost and registers itself; the windows reach it only through the functions below, so
// src/shell and src/windows never include the application layer.
//
// Child windows derive from ChildWindow (ChildWindow.h) and report their tab changes by its
// signal; the main window keeps the menu marks in step and alone knows which child is active.

#include <QString>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QObject;
class QPrinter;
class QWidget;

class MainWindowHost
{
public:
    virtual ~MainWindowHost() = default;
    virtual QMainWindow *mainWindow() = 0;
    virtual QMdiArea *mdiArea() = 0;
    virtual QPrinter &printer() = 0;
    // Status bar panel 2.
    virtual void showStatus(const QString &text) = 0;
    // A child window has just been put into the MDI area: the host connects its signals.
    virtual void adoptChildWindow(QWidget *window) = 0;
    // The child window in front of the MDI area (also while the main window itself is not the
    // active window); null when there is none.
    virtual QWidget *activeChildWindow() = 0;
};

// The main window registers itself on construction and unregisters (null) on destruction.
void SetMainWindowHost(MainWindowHost *host);

QMainWindow *MainWindow(); // null before the main window exists
QMdiArea *MdiArea();       // null likewise

// Status bar: panel 2 shows the text, then pending events run so it shows at once.
void ShowStatus(const QString &text);

// Child windows of the main window, found by their objectName ("frmInput", "frmCusto", ...);
// without the main window, windows shown on their own. A window that is closing is not found.
QWidget *FindChildWindow(const QString &objectName);
// Puts a window into the main window as a child at the top-left of the client area, 7400 x 5300
// twips scaled by ScaleX and ScaleY, shows and activates it. The main window connects the
// signals of a ChildWindow here, before it shows.
QMdiSubWindow *AddChildWindow(QWidget *window);
// The child window in front (Editar > Copiar and Arquivo > Imprimir go to it); null when none.
// Without a main window, the active window.
QWidget *ActiveChildWindow();
// Closes a child window when it is open and not already closing.
void CloseChildWindow(const QString &objectName);
// Closes every child window of the product (every ChildWindow); false when one refused, which
// stays open.
bool CloseProductWindows();
// Marks a child window as closing (its own close handling calls this first), or as open again
// when it refused to close.
void MarkChildWindowClosing(QWidget *window, bool closing = true);
bool IsChildWindowClosing(const QWidget *window);
// The MDI frame holding a window (the window itself when it is one); null for other objects.
QMdiSubWindow *SubWindowOf(QObject *window);

// The printer chosen in "Configurar Impressão"; printing uses it.
QPrinter &SharedPrinter();
