#pragma once

// The main window: a multiple-document frame with the menus, the tool bar and the status bar.
// Its menu handlers are the program's commands; the functions of Shell.h reach it.

#include <QMainWindow>
#include <QPrinter>

#include <array>

class FrmInput;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;

class MDIGarantia : public QMainWindow
{
    Q_OBJECT

public:
    explicit MDIGarantia(QWidget *parent = nullptr);
    ~MDIGarantia() override;

    static MDIGarantia *instance(); // null while there is none

    QMdiArea *mdiArea() const { return m_mdi; }
    QAction *action(const QString &objectName) const;
    QPrinter &printer() { return m_printer; }

    void showStatus(const QString &text);
    void setProductPanel(const QString &text);
    QString panelText(int panel) const; // panels 1..6

    // The menu commands, by menu and index, as the menus and the tool bar run them.
    void MenuFile_Click(int index);
    void MenuEdit_Click(int index);
    void MenuParameters_Click(int index);
    void MenuUnico_Click(int index);
    void MenuVarios_Click(int index);
    void MenuTools_Click(int index);
    void MenuWindow_Click(int index);
    void MenuHelp_Click(int index);
    void toolBar1_ButtonClick(const QString &key);

    // The data entry window, opened when it is not (it then loads for a new or a loaded product).
    FrmInput *showInputWindow();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    QAction *addMenuItem(QMenu *menu, const QString &name, const QString &caption,
                         const QKeySequence &shortcut, bool enabled, bool checkable);
    void fillWindowMenu();
    void tileSideBySide();
    void updateClock();
    void setChecked(const QStringList &names, bool checked);

    // Commands that the analysis, copy-and-print and options windows complete.
    void copySelection();
    void printSelection();
    void showOptionsDialog();
    void showProgressWindow();
    void showMultiLotWindow(int index); // the multi-lot window on tab index + 1

    QMdiArea *m_mdi = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    std::array<QLabel *, 6> m_panels{};
    QTimer *m_clock = nullptr;
    QPrinter m_printer;
};
