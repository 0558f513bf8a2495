#pragma once

// The data entry window: a tab strip with four panels in which a product is entered or edited.
// Tab 1 (general data and user groups) is handled in FrmInput.cpp; the life and use tabs in
// FrmInputLife.cpp, the sales tab in FrmInputSales.cpp and the keyboard editing of the grids in
// FrmInputGrid.cpp, all as members of this class.

#include "shell/ChildWindow.h"

#include <QString>

#include <array>
#include <vector>

class ChartControl;
class GridEditor;
struct DensityCurve;
struct UserGroup;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

class FrmInput : public ChildWindow
{
    Q_OBJECT

public:
    explicit FrmInput(QWidget *parent = nullptr);
    ~FrmInput() override;

    // Opening: for a new product, or showing the loaded one when ProductLoaded is set.
    void Form_Load();
    // Fills the grids, the group selector and the life parameters from CurrentProduct and plots
    // the life model.
    void ShowProduct();

    // Selects tab 1..4; the tab rule applies (tab 3 is refused until the groups are accepted).
    void selectTab(int tab);
    int selectedTab() const;                     // 1..4
    void setMonthCountText(const QString &text); // TxtNMeses

    // Tab 1: general data and user groups
    void BuildGroupGrid(int columns, int rows);
    void ComboUnit_DropDown(); // reloads the unit list
    void cmdAceitar_Click();

    // Tabs 2 and 3 (FrmInputLife.cpp)
    void cmdPlot_Click(int index);
    void cmdHelp_Click(int index);
    void ComboGrupo_Click(int entry); // entry k shows group k + 1
    void AceitarParametros(bool accept);

    // Tab 4 (FrmInputSales.cpp)
    void BuildSalesGrid(int columns, int rows);
    void cmdVendas_Click();
    void OptType_Click(int index);

    // Grids (FrmInputGrid.cpp): copies the selected grid's cells.
    void ClipCopy();

signals:
    // What the main window shows of the product: the name in the status bar, "&Salvar" enabled.
    void productNameChanged(const QString &name);
    void saveEnabledChanged(bool enabled);
    // The window is closing: the receiver runs the close procedure (the save question).
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Construction of the panels (FrmInput.cpp)
    void buildGeneralTab();
    void buildLifeTab();
    void buildUseTab();
    void buildSalesTab();
    void layoutPanels(); // the resize rules, in twips
    void TabStrip_Click(int index);
    void selectGroupEntry(int entry); // selects ComboGrupo's entry, running ComboGrupo_Click

    // Tab 1 handlers
    void TxtName_Change(const QString &text);
    void ComboUnit_Change(const QString &text);
    void TxtVar0_Change(const QString &text);
    void TxtVar1_Enter();
    bool generalKeyPress(QObject *box, QKeyEvent *event);

    // Hooks of the other tabs, called from the constructor and the event filter: each connects
    // its own controls, and returns true from a key/grid hook when it has taken the event.
    void connectLifeTabs();                             // FrmInputLife.cpp
    void connectSalesTab();                             // FrmInputSales.cpp
    void connectGrids();                                // FrmInputGrid.cpp
    bool lifeKeyPress(QObject *box, QKeyEvent *event);  // FrmInputLife.cpp
    bool salesKeyPress(QObject *box, QKeyEvent *event); // FrmInputSales.cpp
    bool gridEvent(QObject *watched, QEvent *event);    // FrmInputGrid.cpp

    // Twips of the design to pixels (15 twips a pixel).
    static int tw(double twips);
    QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
                     int width, int height = 255);
    QLineEdit *addBox(QWidget *parent, const QString &name, int left, int top, int width = 1455);

    // The tab strip and its panels
    QTabWidget *m_tabStrip = nullptr;
    std::array<QGroupBox *, 4> m_frameData{};

    // Tab 1
    QLineEdit *m_txtName = nullptr;
    QComboBox *m_comboUnit = nullptr;
    std::array<QLineEdit *, 2> m_txtVar{};
    QLineEdit *m_txtUnit = nullptr;
    QLineEdit *m_txtLote = nullptr;
    QTableWidget *m_gridUsers = nullptr;
    QPushButton *m_cmdAceitar = nullptr;

    // Tabs 2 and 3
    std::array<QGroupBox *, 5> m_frameModel{};
    std::array<QLineEdit *, 3> m_txtPar1{};
    std::array<QLineEdit *, 3> m_txtPar2{};
    std::array<QLineEdit *, 4> m_txtCharT1{};
    std::array<QLineEdit *, 4> m_txtCharT2{};
    std::array<QLineEdit *, 2> m_txtFact{};
    std::array<QPushButton *, 2> m_cmdHelp{};
    std::array<QPushButton *, 2> m_cmdPlot{};
    std::array<ChartControl *, 2> m_chartWeibull{};
    std::array<QWidget *, 2> m_pictUsers{};
    QComboBox *m_comboGrupo = nullptr;
    QLabel *m_lblGrupo = nullptr;

    // Tab 4
    QLabel *m_lblVendas0 = nullptr;
    QLineEdit *m_txtNMeses = nullptr;
    QTableWidget *m_gridVendas = nullptr;
    QPushButton *m_cmdVendas = nullptr;
    ChartControl *m_chartVendas = nullptr;
    QWidget *m_pictGraph = nullptr;
    QGroupBox *m_frameType = nullptr;
    std::array<QRadioButton *, 4> m_optType{};

    // Tabs 2 and 3 (FrmInputLife.cpp)
    void TxtPar1_Change(int index);
    void TxtPar2_Change(int index);
    void TxtFact_Change(int index);
    void ChartWeibull_Click(int index);
    // Draws a density of s + 1 points into ChartWeibull(chartIndex), titled for X1, or for X2 of
    // the group when one is given.
    void PlotDensity(int chartIndex, int s, const DensityCurve &curve, int group = 0);
    UserGroup *currentGroup(); // the group shown on tab 3, null when none

    // Tab 4 (FrmInputSales.cpp)
    void TxtNMeses_Enter();
    void ChartVendas_Click();

    // Grids (FrmInputGrid.cpp)
    GridEditor *m_usersEditor = nullptr;
    GridEditor *m_salesEditor = nullptr;

    // Window-level variables
    int m_groupRows = 0;               // groups shown in the group grid
    int m_groupColumns = 2;            // data columns of the group grid
    std::vector<int> m_blankShareRows; // group rows whose share was blank at the last Aceitar
    int m_currentGroup = 0;            // group shown on tab 3 (1-based; 0 none)
};
