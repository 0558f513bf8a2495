#pragma once

// A child window of the main window: the one base of the data entry, analysis and modelling-help
// windows.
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
// - the main window calls runActivation() when the window becomes the active child.
//
// Open a window with Open<T>(): it finds the single open window of the kind (by its name T::Name)
// or creates it, puts it into the main window, loads it and brings it forward.

#include "Shell.h"

#include <QWidget>

#include <functional>

class PrintJob;

class ChildWindow : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // How an opening runs the activation steps: when the window becomes the active child, or
    // once in any case (new results to show in a window that may be active already).
    enum class Activation { OnChange, Always };

    // The open window of kind T; null when none is.
    template <typename T> static T *Find()
    {
        return qobject_cast<T *>(FindChildWindow(QLatin1String(T::Name)));
    }

    // The open window of kind T, or a new one put into the main window and loaded (load() runs
    // once, then activated() when it is the active child); either way brought forward, which runs
    // activated() when it was not the active child.
    template <typename T> static T *Open(Activation activation = Activation::OnChange)
    {
        return qobject_cast<T *>(OpenNamed(
            QLatin1String(T::Name), [] { return new T; }, activation));
    }
    // Open<T> for windows of one class that show different kinds (one open of each name): the
    // open window of that name, or the one make() gives.
    static ChildWindow *OpenNamed(const QString &name, const std::function<ChildWindow *()> &make,
                                  Activation activation = Activation::OnChange);

    // Editar > Copiar while this is the active window: copies what the shown tab has marked.
    virtual void copySelection() {}
    // Arquivo > Imprimir while this is the active window: prints the chart or charts of the shown
    // tab, taking the printer from the command's job (Printing.h) only once there is something
    // to print. False when the print failed.
    virtual bool printSelection(PrintJob & /*job*/) { return true; }

    // The main window's call when this window becomes the active child window: runs activated()
    // once the window is loaded and while it is not closing.
    void runActivation();

    // The window accepted a close and is on its way out (no longer found, not activated).
    bool isClosing() const;
    // Closes the window with its sub-window frame (a "Fechar" button).
    void closeWindow();

signals:
    void tabShown(int tab);
    void closed();

protected:
    // Puts the new window into the main window: a child at the top-left of the client area
    // (AddChildWindow), shown and activated.
    virtual void addToMainWindow();
    // The opening steps, run once the window is in the main window (its frame exists).
    virtual void load() {}
    // The steps of every activation (returning from a dialog or another program is none).
    virtual void activated() {}

    bool event(QEvent *event) override;
    // Marks the window as closing and accepts; a window that may refuse clears the mark itself
    // (MarkChildWindowClosing(this, false)).
    void closeEvent(QCloseEvent *event) override;

private:
    void install();
    void bringForward();

    bool m_loaded = false;
    int m_activations = 0;
};
