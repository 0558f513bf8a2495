#pragma once

// The analysis runs, for the menus and the windows alike. Each runs the engine on copies of the
// record and puts the results into it only when the whole run succeeded, so a run that fails part
// way leaves the product's earlier results whole; a failure shows the one warning, a success
// shows the results in the run's window (opened, or the open one brought forward).
//
// A new analysis adds one run function here: check what it needs, run the engine on copies,
// commit, then ChildWindow::Open<ItsWindow>().

// Simulates CurrentProduct (failure sample and period curves) on copies: FailureSample and the
// record's results take the run only when it succeeded. Sets SampleReady on success and clears
// it on failure (the last good results stay, but no longer stand for the product).
bool SimulateCurrentProduct();

// The warning that the engine could not compute the product.
void ShowCalculationFailed();

// "Lote &único": view 0 cumulative failures, 1 failures per period. The progress window shows,
// its run simulates the product, then the single-lot window shows the results on the view's tab
// (or the warning comes).
void RunSingleLotAnalysis(int view);

// "&Vários Lotes": view 0 failures, 1 gain vs. loss, 2 service posts, 3 table. Needs the sales
// (without them the data entry window shows its sales tab, after a warning); simulates the
// product when its sample does not stand for it, projects the lots sold and shows the multi-lot
// window on the view's tab. False when it refused or failed.
bool RunMultiLotAnalysis(int view);

// "Comparar &Prazos de Garantia": opens the warranty comparison window (or brings it forward);
// its "Calcular" runs the comparison.
void RunWarrantyComparison();

// "&Retornos de Campo" is offered: a product is open in the data entry window with its groups
// accepted and field returns in its record.
bool CanAnalyseReturns();

// "&Retornos de Campo": needs accepted groups and returns (a warning otherwise); simulates the
// product when its sample does not stand for it and shows the field returns window, which runs
// the analysis (opened, or the open one brought forward and run again when its figures are of
// data changed since). False when it refused or failed.
bool RunFieldReturnsAnalysis();
