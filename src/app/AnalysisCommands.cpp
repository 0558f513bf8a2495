/*
 * Carries out the analysis menu commands on the shared state: CurrentProduct, FailureSample,
 * SampleReady and the generation counters. SimulateCurrentProduct is the one path that refreshes
 * the sample, and both the multi-lot and the field-returns commands call it only while SampleReady
 * is false. The single-lot command runs it behind the progress window and then shows FrmLoteUn.
 * The multi-lot command projects the sales lots and shows FrmCusto. The returns command opens
 * FrmRetornos, which runs the analysis itself.
 */
#include "AnalysisCommands.h"

#include "engine/EngineError.h"
#include "engine/LotSimulation.h"
#include "engine/MultiLot.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "shell/FrmMensagem.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmCusto.h"
#include "windows/FrmInput.h"
#include "windows/FrmLoteUn.h"
#include "windows/FrmPrazos.h"
#include "windows/FrmRetornos.h"

#include <QMdiSubWindow>

#include <utility>

bool SimulateCurrentProduct()
{
    // SimulateLot works on CurrentProduct and FailureSample in place, and SampleReady records
    // whether it returned EngineOk.
    SampleReady = SimulateLot(CurrentProduct, FailureSample) == EngineOk;
    if (SampleReady)
        ++SampleGeneration;
    return SampleReady;
}

void ShowCalculationFailed()
{
    ShowMessage(Texts::CalculationFailed, Texts::WarningTitle, MessageIcon::Warning);
}

void RunSingleLotAnalysis(int view)
{
    SingleLotView = static_cast<std::int16_t>(view);
    FrmMensagem::Open(SimulateCurrentProduct, [](bool ok) {
        if (!ok)
            ShowCalculationFailed();
        else
            ChildWindow::Open<FrmLoteUn>(ChildWindow::Activation::Always);
    });
}

bool RunMultiLotAnalysis(int view)
{
    auto *input = qobject_cast<FrmInput *>(FindChildWindow(QLatin1String(FrmInput::Name)));
    if (CurrentProduct.SalesMonths == 0) {
        ShowMessage(QStringLiteral("Para fazer análise de vários lotes, os dados de vendas devem "
                                   "ser fornecidos. Favor, preencha a tabela correspondente e, "
                                   "após, selecione o botão ACEITAR."),
                    Texts::WarningTitle, MessageIcon::Warning);
        if (input) {
            // Restores a minimized or maximized data entry window before switching it to tab 4,
            // where the sales table is filled.
            if (QMdiSubWindow *sub = SubWindowOf(input))
                sub->showNormal();
            input->selectTab(4);
        }
        return false;
    }
    // Entry 0 of the sales vectors is unused, so 25 stored years stand for 24 months; this stored
    // count replaces a SalesMonths that disagrees with it.
    const auto stored = static_cast<std::int16_t>(CurrentProduct.SalesYear.size() - 1);
    if (stored != CurrentProduct.SalesMonths) {
        CurrentProduct.SalesMonths = stored;
        if (input)
            input->setMonthCountText(QString::number(stored));
    }
    // The simulation runs only when the sample no longer stands for the product.
    if (!SampleReady && !SimulateCurrentProduct()) {
        ShowCalculationFailed();
        return false;
    }
    // A projection that stops part way would leave figures it never computed: it runs on a copy.
    ProductData projected = CurrentProduct;
    if (ProjectSalesLots(projected) != EngineOk) {
        ShowCalculationFailed();
        return false;
    }
    // The record takes the projection only after it fully succeeded.
    CurrentProduct = std::move(projected);
    // Stamps the projection with the sample generation it was built on.
    ProjectionGeneration = SampleGeneration;
    // The view picks the FrmCusto tab view + 1, so view 0 shows on tab 1.
    MultiLotView = static_cast<std::int16_t>(view);
    // An open window plots the new projection too.
    ChildWindow::Open<FrmCusto>(ChildWindow::Activation::Always)->showOnTab(view + 1);
    return true;
}

void RunWarrantyComparison()
{
    ChildWindow::Open<FrmPrazos>();
}

bool CanAnalyseReturns()
{
    // Unlike RunFieldReturnsAnalysis, this also requires the data entry window to be open.
    return GroupsAccepted && !CurrentProduct.Returns.empty() &&
           FindChildWindow(QLatin1String(FrmInput::Name)) != nullptr;
}

bool RunFieldReturnsAnalysis()
{
    if (!GroupsAccepted || CurrentProduct.Returns.empty()) {
        ShowMessage(Texts::NoFieldReturns, Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    if (!SampleReady && !SimulateCurrentProduct()) {
        ShowCalculationFailed();
        return false;
    }
    // An open window whose last run was refused runs again on the command; one showing figures
    // runs again on its activation when they are of data changed since.
    if (auto *open = qobject_cast<FrmRetornos *>(FindChildWindow(QLatin1String(FrmRetornos::Name)));
        open && !open->hasFigures())
        return ChildWindow::Open<FrmRetornos>()->Calculate();
    // Opens the window, or brings an already open one forward.
    ChildWindow::Open<FrmRetornos>(ChildWindow::Activation::Always);
    return true;
}
