#pragma once

// A child window of the main window that has menu entries of its own (the data entry window's
// "&Dados" entries, the analysis windows' "Análise" entries).
//
// The window only says what happened; the main window owns the menus and keeps one table from
// each window's tabs to its entries:
// - emit tabShown(n) when tab n (1-based) comes to the front by the user's or a menu's choice:
//   the entry of tab n is checked and the window's other entries cleared. A tab the window
//   brings back itself on activation, which must leave the marks alone, is not reported.
// - when the window closes, its entries lose their marks (closed() is emitted by this class
//   after the window accepted its close event); the analysis windows' entries lose them also
//   when another child window is activated.
// - Editar > Copiar and Arquivo > Imprimir ask the active child window to copy or print.
// Open it with AddChildWindow (Shell.h), which connects these signals before it shows.

#include <QWidget>

class ChildWindow : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Editar > Copiar while this is the active window: copies what the shown tab has marked.
    virtual void copySelection() {}
    // Arquivo > Imprimir while this is the active window: prints the chart or charts of the shown
    // tab, taking the printer from StartPrintJob (Printing.h) only once there is something to
    // print. False when the print failed.
    virtual bool printSelection() { return true; }

signals:
    void tabShown(int tab);
    void closed();

protected:
    bool event(QEvent *event) override;
};
