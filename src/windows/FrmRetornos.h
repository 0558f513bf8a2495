#pragma once

// The field returns window "Análise: Retornos de Campo": the claims that came back from the field
// set against what the model foresaw. Tab 1 charts the cumulative claims by calendar month
// (observed points, the expected line with its 95 % band, the calibrated line) over a table of
// the months; tab 2 lists the sales months with their flags as the cells' colours; tab 3 shows
// the factor k that stretches every failure time, the fit before and after and "Aplicar ao
// produto"; tab 4 the claims still to come with their band and the service posts. At most one is
// open. Its figures stand for the data of their run: data changed since are run again at the next
// activation.

#include "AnalysisWindow.h"
#include "engine/FieldReturns.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ChartControl;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class FrmRetornos : public AnalysisWindow
{
    Q_OBJECT

public:
    static constexpr const char *Name = "frmRetornos";

    explicit FrmRetornos(QWidget *parent = nullptr);
    ~FrmRetornos() override;

    // "Calcular": reads the boxes, runs the analysis of the product's returns and shows it. A bad
    // box is named in a warning and the figures shown stay as they were (with the options they
    // were computed with); a run that cannot be made clears them. False when nothing was
    // computed.
    bool Calculate() override;
    void ClearFigures() override;

    // "Aplicar ao produto": after a question showing k, every failure time of the product is
    // stretched by k through its life model, as an edit of the model would change it (the unsaved
    // flag set, the data entry window showing the new values, the figures of the old model gone),
    // and the analysis runs again on the changed product.
    void ApplyToProduct();

    // A table as it is copied: every cell followed by a tab, every row by CR LF.
    static QString tableText(const QTableWidget *table);

    const ReturnsAnalysis &analysis() const { return m_analysis; }
    // The options of the last analysis shown (the defaults before any).
    const ReturnsOptions &options() const { return m_options; }
    // Figures are shown, and the data have not changed since they were computed.
    bool hasCurrentFigures() const override;
    ChartControl *observedChart() const { return m_chartObservado; }
    ChartControl *forecastChart() const { return m_chartPrevisao; }
    QTableWidget *monthsTable() const { return m_tabelaMeses; }
    QTableWidget *lotsTable() const { return m_tabelaLotes; }
    QTableWidget *calibrationTable() const { return m_tabelaCalibracao; }
    QTableWidget *forecastTable() const { return m_tabelaPrevisao; }

protected:
    // The boxes at their defaults, then the first run.
    void load() override;
    // Figures of data changed since are computed again (or cleared when the product no longer
    // has returns to analyse).
    void figuresOutdated() override;
    ChartControl *tabChart(int tab) const override;
    QTableWidget *shownTable() const override;

private:
    // What the figures were computed from, besides the failure sample.
    struct Basis
    {
        std::vector<ReturnRecord> returns;
        std::optional<int> returnsUntil;
        std::vector<std::string> salesYear;
        std::vector<std::string> salesMonth;
        std::vector<double> salesVolume;
        std::int16_t salesMonths = 0;
        std::int16_t warrantyDays = 0;
        friend bool operator==(const Basis &, const Basis &) = default;
    };
    static Basis currentBasis();

    std::optional<ReturnsOptions> readOptions();
    void fillMonths();
    void fillLots();
    void fillCalibration();
    void fillForecast();
    void plotObserved();
    void plotForecast();

    QLineEdit *m_txtAtencao = nullptr;
    QLineEdit *m_txtCritico = nullptr;
    QLineEdit *m_txtPedidos = nullptr;
    QLineEdit *m_txtDadosAte = nullptr;
    QPushButton *m_cmdCalcular = nullptr;
    QPushButton *m_cmdAplicar = nullptr;
    QPushButton *m_cmdClose = nullptr;
    QLabel *m_lblResumo = nullptr;
    QLabel *m_lblK = nullptr;
    ChartControl *m_chartObservado = nullptr;
    ChartControl *m_chartPrevisao = nullptr;
    QTableWidget *m_tabelaMeses = nullptr;
    QTableWidget *m_tabelaLotes = nullptr;
    QTableWidget *m_tabelaCalibracao = nullptr;
    QTableWidget *m_tabelaPrevisao = nullptr;

    ReturnsAnalysis m_analysis;
    ReturnsOptions m_options;
    Basis m_basis;
};
