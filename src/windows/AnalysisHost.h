#pragma once

// The owner of the analysis results as the windows see it. The program's owner (src/app,
// AnalysisResults) implements it and registers itself: it runs the engine on copies of the record,
// puts the results into the record only when a run succeeded whole, keeps the one generation
// counter (SampleGeneration) and the flag that the record's sample stands for the data
// (SampleReady), and says by figuresChanged() that it put new figures into the record. A window
// never runs the engine nor writes those flags: it asks here and shows what comes back. A failed
// run has shown its warning before the call returns.

#include "engine/AnalysisRuns.h"
#include "engine/FieldReturns.h"
#include "engine/WarrantyComparison.h"

#include <QObject>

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

    // The single-lot analysis as its menu entry runs it (the progress window, then its window on
    // tab view + 1, or the warning).
    virtual void runSingleLot(int view) = 0;
    // The multi-lot analysis as its menu entry runs it, shown on tab view + 1. False when it
    // refused or failed.
    virtual bool runMultiLot(int view) = 0;
    // The multi-lot run of the product as it stands with these options, kept as the record's;
    // null when it failed.
    virtual const MultiLotResult *projectLots(const MultiLotOptions &options) = 0;
    // The record's multi-lot figures and the sample they were projected from (0: none).
    virtual const MultiLotResult &multiLot() const = 0;
    virtual std::uint32_t multiLotGeneration() const = 0;

    // The warranty comparison of the product as it stands (in a worker thread, the progress in
    // the status bar); none when the product cannot be simulated.
    virtual std::optional<std::vector<WarrantyComparisonRow>>
    compareWarrantyLengths(const std::vector<std::int16_t> &lengths,
                           const WarrantyComparisonOptions &options) = 0;

    // The field returns analysis of the product as it stands; none when it has no returns to
    // analyse or the engine refused them.
    virtual std::optional<ReturnsAnalysis> analyseReturns(const ReturnsOptions &options) = 0;
    // Every failure time of the product stretched by k (an unsaved change of its life model).
    virtual void applyCalibration(double k) = 0;

signals:
    // New figures are in the record (a sample, a projection).
    void figuresChanged();

protected:
    AnalysisHost();
    ~AnalysisHost() override;
};
