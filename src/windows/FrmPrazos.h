#pragma once

// The warranty comparison window "Análise: Prazos de Garantia": every unit sold followed to the
// end of each warranty length of a range, the share of a lot claiming under warranty and the net
// result charted against the length (the product's own warranty marked) and every row in a
// table. Beside gain and loss: what a longer warranty is worth (extra sales, a price premium), a
// reserve, a margin for extensions and the policy. What the figures decide heads the page, the
// reserve's longest length first; the reserve's row and, only with a benefit of the warranty, the
// row with the best net result are marked. At most one is open. Its figures stand for the data of
// their "Calcular"; a change of the product clears them at the next activation.

#include "AnalysisWindow.h"
#include "engine/ComparisonAnalysis.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ChartControl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class FrmPrazos : public AnalysisWindow
{
    Q_OBJECT

public:
    static constexpr const char *Name = "frmPrazos";

    explicit FrmPrazos(QWidget *parent = nullptr);
    ~FrmPrazos() override;

    // "Calcular": reads the boxes (a bad one is named in a warning and nothing is computed), runs
    // the comparison and shows it. False when nothing was computed.
    bool Calculate() override;
    void ClearFigures() override;

    // The table as it is copied: every cell followed by a tab, every row by CR LF.
    QString tableText() const;

    // The rows shown (none while no figures are).
    const std::vector<WarrantyComparisonRow> &rows() const;
    int bestRow() const;    // index into rows(), -1 when none
    int reserveRow() const; // index into rows(), -1 when none
    ChartControl *chart() const { return m_chart; }
    QTableWidget *table() const { return m_table; }

protected:
    // The boxes prefilled around the product's warranty and with the amounts known.
    void load() override;
    // Figures computed from data that changed since are cleared, at once when the record's
    // sample changes and on activation.
    void figuresOutdated() override;
    void shown() override { followProductWarranty(); }
    void recordChanged() override;
    ChartControl *tabChart(int /*tab*/) const override { return m_chart; }
    QTableWidget *shownTable() const override { return m_table; }

private:
    // The boxes as the comparison's parameters; none, after the warning, when one is refused.
    std::optional<ParameterValues> readInputs();
    // "Reposição integral até" shows the product's warranty until the user types in it.
    void followProductWarranty();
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

    // The result shown, the owner's; none while no figures are shown.
    std::shared_ptr<const ComparisonResult> m_result;
};
