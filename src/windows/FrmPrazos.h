#pragma once

// The warranty comparison window "Análise: Prazos de Garantia": every unit sold followed to the
// end of each warranty length of a range, the share of a lot claiming under warranty and the net
// result charted against the length (the product's own warranty marked) and every row in a
// table. Beside gain and loss: what a longer warranty is worth (extra sales, a price premium), a
// reserve, a margin for extensions and the policy. What the figures decide heads the page, the
// reserve's longest length first; the reserve's row and, only with a benefit of the warranty, the
// row with the best net result are marked. At most one is open. Its figures stand for the data of
// their "Calcular"; a change of the product clears them at the next activation.

#include "engine/WarrantyComparison.h"
#include "shell/TabbedChildWindow.h"

#include <cstdint>
#include <optional>
#include <vector>

class ChartControl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class FrmPrazos : public TabbedChildWindow
{
    Q_OBJECT

public:
    static constexpr const char *Name = "frmPrazos";

    explicit FrmPrazos(QWidget *parent = nullptr);
    ~FrmPrazos() override;

    // "Calcular": reads the boxes (a bad one is named in a warning and nothing is computed), runs
    // the comparison and shows it. False when nothing was computed.
    bool Calculate();
    void ClearFigures();

    // Ctrl+C in the table (or Copiar with no chart marked): the table on the clipboard.
    void CopyTable();
    // The table as it is copied: every cell followed by a tab, every row by CR LF.
    QString tableText() const;

    const std::vector<WarrantyComparisonRow> &rows() const { return m_rows; }
    int bestRow() const { return m_bestRow; }       // index into rows(), -1 when none
    int reserveRow() const { return m_reserveRow; } // index into rows(), -1 when none
    const WarrantyComparisonOptions &options() const { return m_options; }
    const std::vector<std::int16_t> &lengths() const { return m_lengths; } // those of the rows
    // Figures are shown and the data have not changed since they were computed.
    bool hasCurrentFigures() const;
    ChartControl *chart() const { return m_chart; }
    QTableWidget *table() const { return m_table; }

    void copySelection() override;

signals:
    // Right button released over the chart: the axis-scale dialog edits it.
    void axisScaleRequested(ChartControl *chart);

protected:
    // The boxes prefilled around the product's warranty and with the amounts known.
    void load() override;
    // Figures computed from data that changed since are cleared.
    void activated() override;
    ChartControl *tabChart(int /*tab*/) const override { return m_chart; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Inputs
    {
        std::vector<std::int16_t> lengths;
        WarrantyComparisonOptions options;
    };
    std::optional<Inputs> readInputs();
    void fillTable();
    void plot();

    QLineEdit *m_txtDe = nullptr;
    QLineEdit *m_txtAte = nullptr;
    QLineEdit *m_txtPasso = nullptr;
    QLineEdit *m_txtGanho = nullptr;
    QLineEdit *m_txtPerda = nullptr;
    QLineEdit *m_txtPedidos = nullptr;
    QLineEdit *m_txtVendas = nullptr;
    QLineEdit *m_txtAcrescimo = nullptr;
    QLineEdit *m_txtReserva = nullptr;
    QLineEdit *m_txtMargem = nullptr;
    QComboBox *m_cboPolitica = nullptr;
    QLineEdit *m_txtReposicao = nullptr;
    QPushButton *m_cmdCalcular = nullptr;
    QLabel *m_lblDecisao = nullptr;
    QPushButton *m_cmdClose = nullptr;
    ChartControl *m_chart = nullptr;
    QTableWidget *m_table = nullptr;

    std::vector<WarrantyComparisonRow> m_rows;
    WarrantyComparisonOptions m_options; // those of the rows shown
    std::vector<std::int16_t> m_lengths;
    int m_bestRow = -1;
    int m_reserveRow = -1;
    bool m_hasFigures = false;
    std::uint32_t m_generation = 0; // the simulation the figures were computed after
};
