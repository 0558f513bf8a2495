#pragma once

// The single-lot analysis window "Análise: Lote Único": two tabs chart the results of the last
// engine run (the cumulative share of the lot failed, and the shares failing and claiming per
// period), each over all failures or only those within the warranty; below them the inference
// panel converts between a time and a percentage of failures or claims. At most one is open.
//
// The user's choice of tab is reported by tabShown; the main window keeps the "Lote &único" marks
// and clears them when another child window is activated or this one closes.

#include "shell/ChildWindow.h"

#include <QPixmap>

#include <array>
#include <cstdint>

class ChartControl;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;
class QTabWidget;

class FrmLoteUn : public ChildWindow
{
    Q_OBJECT

public:
    explicit FrmLoteUn(QWidget *parent = nullptr);
    ~FrmLoteUn() override;

    // After a successful run: opens the window, or brings the open one forward; either way the
    // activation steps run, so both charts show the new results.
    static FrmLoteUn *ShowResults();
    static FrmLoteUn *Instance(); // null when none is open

    void Form_Load();
    // Every time the window becomes the active child window (returning from a dialog is not).
    // A window whose figures no longer stand for the data is run afresh instead (see below).
    void Form_Activate();

    void selectTab(int tab); // 1 or 2; the tab rule runs even when the tab is already selected
    int selectedTab() const; // 1 or 2

    // Mode 0: all failures; mode 1: only those within the warranty.
    void PlotCumulativeChart(int mode);
    void PlotPercentageChart(int mode);

    // Selects an option button; its click rule runs even when it was already selected.
    void OptFalhas_Select(int index);
    void OptPercent_Select(int index);

    void ChartLote_Click(int index);
    void ChartLote_MouseUp(int index, Qt::MouseButton button);

    // The inference panel: the direction is that of the box the user last went into; a change
    // of tab that moves the focus does not turn it.
    void RunInference();
    std::int16_t inferenceDirection() const { return m_inferenceDirection; }

    ChartControl *chart(int index) const { return m_chartLote.at(index); }

    // The chart of the shown tab, when it shows its mark.
    void copySelection() override;
    // The marked chart alone; an unmarked one in both its versions on one page, the second
    // left shown.
    bool printSelection() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recomputeStale(); // closes the window and runs the analysis again
    void buildInferencePanel();
    void TabStrip_Click();
    void layoutControls(); // the resize rule
    void layoutFrame(QWidget *frame);
    void subWindowActivated(QMdiSubWindow *sub);
    void showCalcPicture(const QPixmap &picture);

    QTabWidget *m_tabStrip = nullptr;
    std::array<QGroupBox *, 2> m_frame{};
    std::array<ChartControl *, 2> m_chartLote{};
    std::array<QRadioButton *, 2> m_optFalhas{};
    std::array<QRadioButton *, 2> m_optPercent{};
    QGroupBox *m_frameInfo = nullptr;
    QPushButton *m_cmdClose = nullptr;

    // Inference panel
    std::array<QLabel *, 3> m_lblInf{};
    QLineEdit *m_txtPGar = nullptr;
    QLineEdit *m_txtFalhas = nullptr;
    QLineEdit *m_txtReclam = nullptr;
    QPushButton *m_commCalc = nullptr;
    QLabel *m_pictExtLeft = nullptr;
    QLabel *m_pictExtRight = nullptr;

    // Window-level variables
    bool m_layoutReady = false;
    bool m_selectingTab = false;
    std::int16_t m_inferenceDirection = 0;
    bool m_pageHiding = false; // a tab's page is being hidden; Qt moves its focus on
    unsigned m_generation = 0; // the run whose figures the window shows
    bool m_loaded = false;
    bool m_active = false; // the active child window, as far as switching between children goes
};
