#pragma once

// The single-lot engine run on the current product, shared by every command that simulates it.

// Simulates CurrentProduct: its sample and curves replace FailureSample and the record's results
// only when the whole run succeeds. Sets SampleReady on success and clears it on failure (the
// last good results stay, but no longer stand for the product). True when the run succeeded.
bool RunLotSimulation();

// Counts the successful runs: a window that drew the figures of one run compares it on
// activation to know whether its figures still stand.
unsigned FiguresGeneration();

// The warning that the engine could not compute the product.
void ShowCalculationFailed();
