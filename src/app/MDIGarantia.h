#pragma once

// The main window: a multiple-document frame with the menus, the tool bar and the status bar.
//
// It owns its menus. Every entry is a named QAction (objectName "MenuFile(3)", "MenuUnico(1)",
// "MenuVarios(3)", ...; tool-bar buttons "New", "Open", "Save", "Print", "Copy") with one slot.
// The child windows never touch the menus: they report what changed by signals (ChildWindow's
// tabShown and closed, the data entry window's product signals) and the main window applies its
// one table from window tabs to menu entries, as Qt's MDI example updates its menus on
// activation. Windows reach the main window through src/shell/Shell.h (MainWindowHost).

#include "shell/Shell.h"

#include <QMainWindow>
#include <QPointer>
#include <QPrinter>

#include <array>
#include <functional>
#include <vector>

class AnalysisHost;
class ChildWindow;
class FrmInput;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

class MDIGarantia : public QMainWindow, public MainWindowHost
{
    Q_OBJECT

public:
    explicit MDIGarantia(QWidget *parent = nullptr);
    ~MDIGarantia() override;

    // MainWindowHost
    QMainWindow *mainWindow() override { return this; }
    QMdiArea *mdiArea() override { return m_mdi; }
    QPrinter &printer() override { return m_printer; }
    void showStatus(const QString &text) override;
    void adoptChildWindow(QWidget *window) override;
    QWidget *activeChildWindow() override;

    QAction *action(const QString &objectName) const; // null when there is no such entry
    void setProductPanel(const QString &text);
    // The database in use, in a permanent panel of the status bar ("PanelBancoDados").
    void setDatabasePanel(const QString &text);
    QString panelText(int panel) const; // panels 1..6
    // "&Salvar" and the tool-bar button "Save", always together.
    void setSaveEnabled(bool enabled);

    // The data entry window, opened when it is not (it then loads for a new or a loaded product).
    FrmInput *showInputWindow();

    // "&Arquivo"
    void newProduct();
    void closeProduct();
    void openProduct();
    void saveProduct();
    void printerSetup();
    void print();
    void exportReport();
    void exitProgram();
    // "&Editar"
    void copy(); // Copiar and Imprimir go to the active child window
    // "Co&lar": into the text box that has the focus, else into the current cell of the data
    // entry window's grid shown; enabled only where that can take the clipboard's text.
    void cut();
    void paste();
    void updateEditEntries();
    // "&Dados"
    void showGeneralData() { showDataTab(1); }
    void showLifeTime() { showDataTab(2); }
    void showUseTime() { showDataTab(3); }
    void showSales() { showDataTab(4); }
    void showReturns() { showDataTab(5); }
    // "Análise" > "Lote &único"
    void showCumulativeFailures() { runSingleLot(0); }
    void showFailurePercent() { runSingleLot(1); }
    // "Análise" > "&Vários Lotes"
    void showLotFailures() { runMultiLot(0); }
    void showGainVersusLoss() { runMultiLot(1); }
    void showServicePosts() { runMultiLot(2); }
    void showLotTable() { runMultiLot(3); }
    // "Análise" > "&Retornos de Campo"
    void showFieldReturns();
    // "Ferramentas"
    void removeProducts();
    void chartFormat();
    void chooseDatabase();
    // "&Janela"
    void cascade();
    void tileSideBySide();
    // "Aj&uda"
    void about();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Ctrl+A ("&Abrir") and Ctrl+C ("&Copiar") reach the menus from the text boxes too.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QMdiSubWindow *> restoredChildWindows();
    QRect placedInClientArea(const QMdiSubWindow *sub, const QRect &wanted) const;
    // One row of the table from a child window's tabs to its menu entries.
    struct WindowMenus
    {
        const char *window;            // the child window's name
        std::vector<QAction *> tabs;   // the entry of tab 1, 2, ...
        bool clearedOnDeactivate;      // the analysis windows' marks go when they lose the focus
        std::vector<QAction *> opened; // entries enabled while the window is open
    };

    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    QAction *addEntry(QMenu *menu, const QString &name, const QString &caption,
                      const QKeySequence &shortcut, bool enabled, bool checkable,
                      void (MDIGarantia::*slot)());
    // An "Análise" entry that runs an analysis, enabled while the data entry window is open.
    QAction *addAnalysisEntry(QMenu *menu, const QString &name, const QString &caption,
                              std::function<void()> run);
    void buildMenuTable();
    const WindowMenus *menusOf(const QWidget *window) const;
    void onTabShown(const ChildWindow *window, int tab);
    void onChildClosed(const ChildWindow *window);
    void onSubWindowActivated(QMdiSubWindow *sub);
    void fillWindowMenu();
    // "&Retornos de Campo" enabled while a product with accepted groups and returns is open.
    void updateReturnsEntry();
    void updateClock();
    static void setMarks(const std::vector<QAction *> &entries, bool checked);

    void showDataTab(int tab);
    void runSingleLot(int view);
    void runMultiLot(int view);

    AnalysisHost *m_analyses = nullptr; // the owner of the analysis results
    QMdiArea *m_mdi = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    std::array<QLabel *, 6> m_panels{};
    QLabel *m_databasePanel = nullptr;
    QTimer *m_clock = nullptr;
    QPrinter m_printer;

    std::vector<QAction *> m_dataEntries;     // "&Dados" items 0, 1, 2, 4, 5
    std::vector<QAction *> m_singleEntries;   // "Lote &único" items 0, 1
    std::vector<QAction *> m_multiEntries;    // "&Vários Lotes" items 0 to 3
    std::vector<QAction *> m_analysisEntries; // "Comparar &Prazos de Garantia", ...
    QAction *m_returnsEntry = nullptr;        // "&Retornos de Campo"
    std::vector<WindowMenus> m_menuTable;
    // The active child window (the last one activated in the MDI area): Copiar and Imprimir go to
    // it, and its deactivation may clear marks.
    QPointer<QWidget> m_activeChild;
};
