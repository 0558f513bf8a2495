/*
 * Implements AnalysisHost over the shared CurrentProduct and FailureSample, and is the object the
 * windows ask for runs and figures. A single-lot run fills a local result and moves it into the
 * record only on success, then bumps SampleGeneration and emits figuresChanged. ensureSample
 * reuses that run while SampleReady holds, and inputsChanged clears the flag so the next request
 * simulates again. Multi-lot projections, declared analyses and the field-returns analysis all
 * call ensureSample first and then build on the current sample. The latest projection is kept with
 * the generation it came from, and each declared analysis keeps the parameters it last ran with.
 */
#include "AnalysisResults.h"

#include "engine/EngineError.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "model/ReturnRows.h"
#include "shell/BackgroundRun.h"
#include "shell/FrmMensagem.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmCusto.h"
#include "windows/FrmInput.h"
#include "windows/FrmLoteUn.h"
#include "windows/FrmPrazos.h"
#include "windows/FrmRetornos.h"

#include <QMdiSubWindow>

#include <atomic>
#include <map>
#include <string>
#include <utility>

namespace {

// Shared by canAnalyseReturns and returnsReady, so the menu check and the run check stay alike.
bool HasReturnsToAnalyse()
{
    return GroupsAccepted && !CurrentProduct.Returns.empty();
}

class AnalysisResults final : public AnalysisHost
{
public:
    void runSingleLot(int view) override;
    bool runMultiLot(int view) override;
    void runWarrantyComparison() override;
    bool canAnalyseReturns() const override;
    bool runFieldReturns() override;

    void inputsChanged() override;
    const MultiLotResult *projectLots(const MultiLotOptions &options) override;
    const MultiLotResult &multiLot() const override { return m_multiLot; }
    std::uint32_t multiLotGeneration() const override { return m_multiLotGeneration; }
    std::shared_ptr<const AnalysisResult> runAnalysis(const Analysis &analysis,
                                                      const ParameterValues &values) override;
    std::optional<ParameterValues> lastParameters(const Analysis &analysis) const override;
    std::optional<ReturnsAnalysis> analyseReturns(const ReturnsOptions &options) override;
    bool applyCalibration(double k) override;

private:
    // The single-lot run of CurrentProduct, kept in the record (and FailureSample) when it
    // succeeded; SampleReady says whether it did (the last good results stay, but no longer
    // stand for the product).
    bool simulate();
    // simulate() when the sample does not stand for the product; the warning when it fails.
    bool ensureSample();
    // The product has returns to analyse and a sample standing for it; the warning otherwise.
    bool returnsReady();

    // The last successful projection; it stays as it was when a later run fails.
    MultiLotResult m_multiLot;
    // SampleGeneration at the time m_multiLot was computed; 0 until the first projection.
    std::uint32_t m_multiLotGeneration = 0;
    // The parameters each declared analysis last ran with, and the product they were set for.
    struct Kept
    {
        std::string product;
        ParameterValues values;
    };
    // Keyed by each analysis's command. The transparent comparator lets lastParameters look it up
    // with analysis.command() as that call returns it.
    std::map<std::string, Kept, std::less<>> m_parameters;
};

} // namespace

AnalysisHost *CreateAnalysisResults(QObject *parent)
{
    auto *owner = new AnalysisResults;
    // Under Qt's object tree, parent deletes the host along with itself.
    owner->setParent(parent);
    return owner;
}

void ShowCalculationFailed()
{
    ShowMessage(Texts::CalculationFailed, Texts::WarningTitle, MessageIcon::Warning);
}

bool AnalysisResults::simulate()
{
    SingleLotResult run;
    // On failure CurrentProduct and FailureSample keep the last good run, but SampleReady now says
    // that run no longer stands for the product.
    SampleReady = RunSingleLot(CurrentProduct, run) == EngineOk;
    if (!SampleReady)
        return false;
    // The move happens only on success, which is how a failed run leaves the earlier results
    // whole.
    CurrentProduct = std::move(run.Product);
    FailureSample = std::move(run.Sample);
    ++SampleGeneration;
    emit figuresChanged();
    return true;
}

bool AnalysisResults::ensureSample()
{
    if (SampleReady || simulate())
        return true;
    ShowCalculationFailed();
    return false;
}

void AnalysisResults::inputsChanged()
{
    // Only the flag is cleared; the figures stay until the next ensureSample simulates again.
    SampleReady = false;
}

void AnalysisResults::runSingleLot(int view)
{
    SingleLotView = static_cast<std::int16_t>(view);
    // The progress window calls simulate and then passes its result to the completion lambda.
    FrmMensagem::Open([this] { return simulate(); },
                      [](bool ok) {
                          if (!ok)
                              ShowCalculationFailed();
                          else
                              ChildWindow::Open<FrmLoteUn>(ChildWindow::Activation::Always);
                      });
}

bool AnalysisResults::runMultiLot(int view)
{
    auto *input = ChildWindow::Find<FrmInput>();
    if (CurrentProduct.SalesMonths == 0) {
        ShowMessage(QStringLiteral("Para fazer análise de vários lotes, os dados de vendas devem "
                                   "ser fornecidos. Favor, preencha a tabela correspondente e, "
                                   "após, selecione o botão ACEITAR."),
                    Texts::WarningTitle, MessageIcon::Warning);
        if (input) {
            if (QMdiSubWindow *sub = SubWindowOf(input))
                sub->showNormal();
            input->selectTab(4);
        }
        return false;
    }
    const auto stored = static_cast<std::int16_t>(CurrentProduct.SalesYear.size() - 1);
    if (stored != CurrentProduct.SalesMonths) {
        CurrentProduct.SalesMonths = stored;
        if (input)
            input->setMonthCountText(QString::number(stored));
    }
    // The menu's run projects the lots; the window's "Plotar" asks for posts, gain and loss.
    MultiLotOptions options;
    // The menu command only projects the lots; service posts and gain/loss come later from the
    // window.
    options.ServicePosts = false;
    options.GainAndLoss = false;
    // projectLots has already shown the warning when it fails.
    if (!projectLots(options))
        return false;
    MultiLotView = static_cast<std::int16_t>(view);
    // An open window plots the new projection too.
    ChildWindow::Open<FrmCusto>(ChildWindow::Activation::Always)->showOnTab(view + 1);
    return true;
}

const MultiLotResult *AnalysisResults::projectLots(const MultiLotOptions &options)
{
    if (!ensureSample())
        return nullptr;
    MultiLotResult run;
    if (RunMultiLot(CurrentProduct, options, run) != EngineOk) {
        ShowCalculationFailed();
        return nullptr;
    }
    // The record is copied before run is moved into m_multiLot; in the opposite order the product
    // would be read from a moved-from result.
    CurrentProduct = run.Product;
    m_multiLot = std::move(run);
    m_multiLotGeneration = SampleGeneration;
    emit figuresChanged();
    return &m_multiLot;
}

void AnalysisResults::runWarrantyComparison()
{
    ChildWindow::Open<FrmPrazos>();
}

std::shared_ptr<const AnalysisResult> AnalysisResults::runAnalysis(const Analysis &analysis,
                                                                   const ParameterValues &values)
{
    // The figures are tied to a simulation of the data, so that a change of the data, which
    // makes the simulation stale, shows in the window too.
    if (!ensureSample())
        return nullptr;
    // The values are stored before the run, so lastParameters offers them even after a failed run.
    // Each entry is tagged with the product's name.
    m_parameters[std::string(analysis.command())] = {CurrentProduct.Name, values};
    // The progress callback stores the counts, and the second lambda turns them into the status
    // text, such as "title: 3 de 10".
    std::atomic<int> done = 0;
    std::atomic<int> total = 0;
    std::int16_t code = EngineOk;
    std::shared_ptr<const AnalysisResult> result;
    AnalysisFeedback feedback;
    feedback.progress = [&](int finished, int steps) {
        done = finished;
        total = steps;
        return true;
    };
    RunInBackground(
        [&] { result = analysis.run(CurrentProduct, values, feedback, code); },
        [&] {
            return QStringLiteral("%1: %2 de %3")
                .arg(QString::fromUtf8(analysis.title().data(), qsizetype(analysis.title().size())))
                .arg(done)
                .arg(total);
        });
    // Any failure, including a refused run, gives the generic warning; the engine code is not
    // shown to the user.
    if (!result)
        ShowCalculationFailed();
    return result;
}

std::optional<ParameterValues> AnalysisResults::lastParameters(const Analysis &analysis) const
{
    const auto kept = m_parameters.find(analysis.command());
    // No values when the analysis never ran, or when it last ran for another product. For example,
    // values set on product A are not offered once product B is open.
    if (kept == m_parameters.end() || kept->second.product != CurrentProduct.Name)
        return std::nullopt;
    return kept->second.values;
}

bool AnalysisResults::canAnalyseReturns() const
{
    return HasReturnsToAnalyse() && ChildWindow::Find<FrmInput>() != nullptr;
}

bool AnalysisResults::returnsReady()
{
    // Missing returns are reported before any simulation is tried.
    if (!HasReturnsToAnalyse()) {
        ShowMessage(Texts::NoFieldReturns, Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    return ensureSample();
}

bool AnalysisResults::runFieldReturns()
{
    if (!returnsReady())
        return false;
    // An open window whose last run was refused runs again on the command; one showing figures
    // runs again on its activation when they are of data changed since.
    if (auto *open = ChildWindow::Find<FrmRetornos>(); open && !open->hasFigures())
        return ChildWindow::Open<FrmRetornos>()->Calculate();
    // Otherwise the window is opened or brought forward, and its activation decides whether to run
    // again.
    ChildWindow::Open<FrmRetornos>(ChildWindow::Activation::Always);
    return true;
}

std::optional<ReturnsAnalysis> AnalysisResults::analyseReturns(const ReturnsOptions &options)
{
    if (!returnsReady())
        return std::nullopt;
    ReturnsAnalysis analysis;
    // The analysis reads the record and the sample without changing either.
    if (AnalyseReturns(CurrentProduct, FailureSample, options, analysis) == EngineOk)
        return analysis;
    QString text = Texts::CalculationFailed;
    // When FindReturnFault points at a row, the warning quotes that row's sale and claim months so
    // it can be found on the Returns tab; otherwise it is the generic calculation warning.
    if (const auto fault = FindReturnFault(CurrentProduct)) {
        const ReturnRecord &row = CurrentProduct.Returns[fault->row];
        text =
            QStringLiteral("Os retornos vendidos em %1/%2 e reclamados em %3/%4 não conferem "
                           "com as vendas. Favor, corrija-os na aba \"Retornos\".")
                .arg(QString::fromStdString(row.SaleMonth), QString::fromStdString(row.SaleYear),
                     QString::fromStdString(row.ClaimMonth), QString::fromStdString(row.ClaimYear));
    }
    ShowMessage(text, Texts::WarningTitle, MessageIcon::Warning);
    return std::nullopt;
}

bool AnalysisResults::applyCalibration(double k)
{
    // ApplyCalibration changes CurrentProduct using k, and only that change is kept.
    if (ApplyCalibration(CurrentProduct, k) != EngineOk) {
        ShowCalculationFailed();
        return false;
    }
    UnsavedChanges = true;
    // The calibrated product no longer matches its sample, so the next analysis simulates it
    // again.
    inputsChanged();
    return true;
}
