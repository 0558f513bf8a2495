#pragma once

// The one owner of the analysis results, as the menus and the windows see it. The program makes
// one (src/app/AnalysisResults.cpp), which registers itself: it runs the engine on copies of the
// record, puts the results into the record only when a run succeeded whole, keeps the one
// generation counter (SampleGeneration) and the flag that the record's sample stands for the
// data (SampleReady), and says by figuresChanged() that it put new figures into the record. A
// window never runs the engine nor writes those flags: it asks here and shows what comes back. A
// failed run has shown its warning before the call returns.
//
// A declared analysis (src/engine/Analysis.h) needs nothing here: its window asks runAnalysis.

#include "engine/Analysis.h"
#include "engine/AnalysisRuns.h"
#include "engine/FieldReturns.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class AnalysisHost : public QObject
{
    Q_OBJECT

public:
    // The program's owner; null without one (a window shown on its own runs nothing).
    static AnalysisHost *instance();

    // An input the engine reads was stored: the record's results no longer stand for the data.
    virtual void inputsChanged() = 0;

    // "Lote &único": view 0 cumulative failures, 1 failures per period. The progress window
    // shows, its run simulates the product, then the single-lot window shows the results on the
    // view's tab (or the warning comes).
    virtual void runSingleLot(int view) = 0;
    // "&Vários Lotes": view 0 failures, 1 gain vs. loss, 2 service posts, 3 table. Needs the
    // sales (without them the data entry window shows its sales tab, after a warning); simulates
    // the product when its sample does not stand for it, projects the lots sold and shows the
    // multi-lot window on the view's tab. False when it refused or failed.
    virtual bool runMultiLot(int view) = 0;
    // The multi-lot run of the product as it stands with these options, kept as the record's;
    // null when it failed.
    virtual const MultiLotResult *projectLots(const MultiLotOptions &options) = 0;
    // The record's multi-lot figures and the sample they were projected from (0: none).
    virtual const MultiLotResult &multiLot() const = 0;
    virtual std::uint32_t multiLotGeneration() const = 0;

    // "Comparar &Prazos de Garantia": the comparison window (opened, or brought forward); its
    // "Calcular" runs the comparison.
    virtual void runWarrantyComparison() = 0;

    // Any declared analysis of the product as it stands, with these parameters (in a worker
    // thread, the progress in the status bar), after a simulation when the record's sample does
    // not stand for the product. The parameters are kept as the ones the user last set for it
    // (the report's); none when the product cannot be simulated or the engine refused it.
    virtual std::shared_ptr<const AnalysisResult> runAnalysis(const Analysis &analysis,
                                                              const ParameterValues &values) = 0;
    // The parameters of the analysis' last run on the open product; none before one.
    virtual std::optional<ParameterValues> lastParameters(const Analysis &analysis) const = 0;

    // "&Retornos de Campo" is offered: a product is open in the data entry window with its groups
    // accepted and field returns in its record.
    virtual bool canAnalyseReturns() const = 0;
    // "&Retornos de Campo": needs accepted groups and returns (a warning otherwise); simulates the
    // product when its sample does not stand for it and shows the field returns window, which
    // runs the analysis (opened, or the open one brought forward and run again when its figures
    // are of data changed since). False when it refused or failed.
    virtual bool runFieldReturns() = 0;
    // The field returns analysis of the product as it stands; none when it has no returns to
    // analyse or the engine refused them.
    virtual std::optional<ReturnsAnalysis> analyseReturns(const ReturnsOptions &options) = 0;
    // Every failure time of the product stretched by k (an unsaved change of its life model).
    // False, after the warning, when the stretched model leaves what the engine computes with
    // (the product is then as it was).
    virtual bool applyCalibration(double k) = 0;

signals:
    // New figures are in the record (a sample, a projection).
    void figuresChanged();

protected:
    AnalysisHost();
    ~AnalysisHost() override;
};
