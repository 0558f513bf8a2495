#pragma once

// The multi-lot analysis window "Análise: Vários Lotes": what the lots sold month by month cost
// under warranty, in four tabs: failures (or claims) against sales over time, gain versus loss,
// the service posts needed, and the table of the monthly figures. At most one is open. The tab
// contents are drawn in FrmCustoTabs.cpp.

#include "AnalysisWindow.h"
#include "engine/AnalysisRuns.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ChartControl;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class FrmCusto : public AnalysisWindow
{
    Q_OBJECT

public:
    static constexpr const char *Name = "frmCusto";

    explicit FrmCusto(QWidget *parent = nullptr);
    ~FrmCusto() override;

    // Normal size, tab `tab` (1..4) in front (the tab rule applies).
    void showOnTab(int tab);

    // The tabs' operations
    void PlotFailuresChart(int view); // 0 failures, 1 claims; refills the table
    void ApplyScaleOption(ChartControl *chart, int option); // 0 "Mesma", 1 "Individualizadas"
    void SetUpTableHeader();
    void OptGraph_Click(int index);
    void OptEscala_Click(int index);
    void OptCustos_Click(int index);
    void cmdPlot_Click(int index); // 0 gain versus loss, 1 service posts
    void TxtPedidos_LostFocus();
    // The table as Ctrl+C copies it: every cell followed by a tab, every row by CR LF.
    QString tableText() const;
    // The claims a post handles as the open multi-lot window's box has them (the other analyses
    // start from it), the default when none is open or the box is blank.
    static QString ClaimsPerPostShown();
    // The table's headings on one line each ("Vendas por mês: Período"), the time's first.
    static QStringList TableHeadings();
    // The decimals of the table's column of figures 2..7 of MultiLotRow: none when every figure
    // in it is whole, else one, the same down the column.
    static int TableDecimals(const std::vector<MultiLotRow> &rows, int figure);

    // The chart of tab 1..3 (for copy and print); null for tab 4.
    ChartControl *chart(int tab) const;
    bool isChartCovered(int tab) const; // its cover panel is shown
    std::int32_t moneyScale() const { return m_moneyScale; }
    // The claims a service post handles that the window's figures use.
    std::int16_t claimsPerPost() const { return m_claimsPerPost; }

protected:
    // Opening, once the window is in the main window: the failures chart with the common scale,
    // the table, the layout.
    void load() override;
    // The figures are the record's projection: they stand for the data while it was made from
    // the record's sample and that sample stands for the data.
    bool hasCurrentFigures() const override;
    // The tab of the entry chosen last, the failures chart redrawn on the common scale.
    void shown() override;
    // The data changed since the projection shown was made: the run makes it again and shows it
    // here, or the window closes when the run cannot be made.
    void figuresOutdated() override;
    void enterPressed(QLineEdit *box) override;
    // Copiar and Imprimir: the chart of the tab in front unless covered (the table copies itself
    // with Ctrl+C); the failures and gain charts print both their versions when unmarked.
    ChartControl *tabChart(int tab) const override;
    std::function<void(int)> chartVersions(int tab) override;

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFailuresTab();
    void buildGainTab();
    void buildPostsTab();
    void buildTableTab();
    void layoutControls(); // the resize rule, in twips

    void TxtMoney_Change(int box); // 0 TxtLucro, 1 TxtCusto
    bool PlotGainVsLoss();
    bool PlotServicePosts();
    void drawPeriodAxis(ChartControl *chart, bool endAtSales);
    // The record's multi-lot figures (none without the program's owner of the results).
    const MultiLotResult *figures() const;
    // The claims-per-post box made a whole number from 1 to 32767; false (with a beep and the
    // previous number back) when it is more.
    bool normaliseClaimsPerPost();

    std::array<QWidget *, 4> m_frameBounds{};
    QPushButton *m_cmdClose = nullptr;

    // Tab 1
    ChartControl *m_chartFalhas = nullptr;
    std::array<QGroupBox *, 4> m_frame{};
    std::array<QRadioButton *, 2> m_optEscala{};
    std::array<QRadioButton *, 2> m_optGraph{};
    // Tab 2
    ChartControl *m_chartCusto = nullptr;
    QWidget *m_pictCustos = nullptr;
    std::array<QRadioButton *, 2> m_optCustos{};
    QLineEdit *m_txtLucro = nullptr;
    QLineEdit *m_txtCusto = nullptr;
    std::array<QPushButton *, 2> m_cmdPlot{};
    // Tab 3
    ChartControl *m_chartPostos = nullptr;
    QWidget *m_pictPostos = nullptr;
    QLabel *m_lblRec = nullptr;
    QLineEdit *m_txtPedidos = nullptr;
    // Tab 4
    QTableWidget *m_tabelaGrd = nullptr;

    // Window-level variables
    std::int32_t m_moneyScale = 0;
    std::array<bool, 2> m_moneyTooLarge{}; // the text of TxtLucro / TxtCusto leaves the money range
    std::int16_t m_claimsPerPost = DefaultClaimsPerPost; // the last accepted number of TxtPedidos
};
