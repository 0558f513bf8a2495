#pragma once

// The single-lot analysis window "Análise: Lote Único": two tabs chart the results of the last
// engine run (the cumulative share of the lot failed, and the shares failing and claiming per
// period), each over all failures or only those within the warranty; below them the inference
// panel converts between a time and a percentage of failures or claims. At most one is open.
//
// The user's choice of tab is reported by tabShown; the main window keeps the "Lote &único" marks
// and clears them when another child window is activated or this one closes. The window shows the
// record's results: a run shows them here through Open<FrmLoteUn>(Activation::Always).

#include "AnalysisWindow.h"

#include <QPixmap>

#include <array>
#include <cstdint>
#include <functional>

class ChartControl;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FrmLoteUn : public AnalysisWindow
{
    Q_OBJECT

public:
    static constexpr const char *Name = "frmLoteUn";

    explicit FrmLoteUn(QWidget *parent = nullptr);
    ~FrmLoteUn() override;

    static FrmLoteUn *Instance(); // null when none is open

    // Mode 0: all failures; mode 1: only those within the warranty.
    void PlotCumulativeChart(int mode);
    void PlotPercentageChart(int mode);

    // Selects an option button; its click rule runs even when it was already selected.
    void OptFalhas_Select(int index);
    void OptPercent_Select(int index);

    // The inference panel: the direction is that of the box the user last went into; a change
    // of tab that moves the focus does not turn it.
    void RunInference();
    std::int16_t inferenceDirection() const { return m_inferenceDirection; }

    ChartControl *chart(int index) const { return m_chartLote.at(index); }

protected:
    // The options on their first versions, the layout and the minimum size.
    void load() override;
    // The figures are the record's: they stand for the data while its sample does.
    bool hasCurrentFigures() const override;
    // The tab of the entry chosen last, both charts redrawn from the record's results, and the
    // multi-lot window closed.
    void shown() override;
    // The data changed since the run: the run the menu would make brings the window back with the
    // present data, or warns that they cannot be computed; this window closes.
    void figuresOutdated() override;
    // A new sample of the same data: the charts redrawn, earlier answers cleared.
    void recordChanged() override;
    void enterPressed(QLineEdit *box) override;
    // Copy and print: the chart of the tab; an unmarked one prints in both its versions on one
    // page, the second left shown.
    ChartControl *tabChart(int tab) const override { return m_chartLote.at(tab - 1); }
    std::function<void(int)> chartVersions(int tab) override;

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildInferencePanel();
    void clearAnswersOfAnEarlierSample();
    void layoutControls(); // the resize rule
    void layoutFrame(QWidget *frame);
    void showCalcPicture(const QPixmap &picture);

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

    std::int16_t m_inferenceDirection = 0;
    bool m_pageHiding = false; // a tab's page is being hidden; Qt moves its focus on
};
