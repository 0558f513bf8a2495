#pragma once

// The one owner of the analysis results, for the menus and the windows alike (the windows see it
// as AnalysisHost). Each run works on copies of the record and puts its results into it only when
// the whole run succeeded, so a run that fails part way leaves the product's earlier results whole;
// a failure shows the one warning. It alone writes SampleReady and counts SampleGeneration, and
// it says by figuresChanged() that new figures are in the record.
//
// A new analysis adds one run function here (check what it needs, run the engine on copies,
// commit, then ChildWindow::Open<ItsWindow>()) and its menu line in MDIGarantia.

#include "windows/AnalysisHost.h"

class AnalysisResults : public AnalysisHost
{
    Q_OBJECT

public:
    explicit AnalysisResults(QObject *parent = nullptr);

    // "Lote &único": view 0 cumulative failures, 1 failures per period. The progress window
    // shows, its run simulates the product, then the single-lot window shows the results on the
    // view's tab (or the warning comes).
    void runSingleLot(int view) override;
    // "&Vários Lotes": view 0 failures, 1 gain vs. loss, 2 service posts, 3 table. Needs the
    // sales (without them the data entry window shows its sales tab, after a warning); simulates
    // the product when its sample does not stand for it, projects the lots sold and shows the
    // multi-lot window on the view's tab.
    bool runMultiLot(int view) override;
    // "Comparar &Prazos de Garantia": the comparison window (opened, or brought forward); its
    // "Calcular" runs the comparison.
    void runWarrantyComparison();
    // "&Retornos de Campo" is offered: a product is open in the data entry window with its groups
    // accepted and field returns in its record.
    bool canAnalyseReturns() const;
    // "&Retornos de Campo": needs accepted groups and returns (a warning otherwise); simulates the
    // product when its sample does not stand for it and shows the field returns window, which runs
    // the analysis (opened, or the open one brought forward and run again when its figures are of
    // data changed since). False when it refused or failed.
    bool runFieldReturns();

    // AnalysisHost
    void inputsChanged() override;
    const MultiLotResult *projectLots(const MultiLotOptions &options) override;
    const MultiLotResult &multiLot() const override { return m_multiLot; }
    std::uint32_t multiLotGeneration() const override { return m_multiLotGeneration; }
    std::optional<std::vector<WarrantyComparisonRow>>
    compareWarrantyLengths(const std::vector<std::int16_t> &lengths,
                           const WarrantyComparisonOptions &options) override;
    std::optional<ReturnsAnalysis> analyseReturns(const ReturnsOptions &options) override;
    void applyCalibration(double k) override;

private:
    // The single-lot run of CurrentProduct, kept in the record (and FailureSample) when it
    // succeeded; SampleReady says whether it did (the last good results stay, but no longer stand
    // for the product).
    bool simulate();
    // simulate() when the sample does not stand for the product; the warning when it fails.
    bool ensureSample();

    MultiLotResult m_multiLot;
    std::uint32_t m_multiLotGeneration = 0;
};

// The warning that the engine could not compute the product.
void ShowCalculationFailed();
