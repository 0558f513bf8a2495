#pragma once

// "Arquivo" > "Exportar Relatório (PDF)...": the report of the current product, computed on a
// copy (the engine in a worker thread) and written with the progress in the status bar.

class QWidget;

// Asks for the file and writes the report; every refusal or failure is told to the user.
void ExportReport(QWidget *parent);
