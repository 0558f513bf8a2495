#pragma once

// The printer of one print command. Printing goes to the printer chosen in "Configurar
// Impressão"; a user without any printer installed is asked for a PDF file instead, so that every
// print command gives paper-ready output or says why not.

#include <QPrintDialog>
#include <QString>

#include <functional>

class ChartControl;
class QPrinter;
class QRectF;

// One print command: it lives as long as the command.
class PrintJob
{
public:
    PrintJob() = default;
    // Ends the command: a PDF file asked for serves this command only.
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    // The printer, ready for a job. Without an installed printer (and no file chosen in the
    // setup), the first call asks for a PDF file; null when the user declines. Windows call it
    // only once they have something to print.
    QPrinter *printer();
    // Whether the command asked for the printer, that is, found something to print.
    bool started() const { return m_started; }

private:
    bool m_started = false;
    bool m_asked = false;      // the question has been put during this command
    bool m_fileForJob = false; // the printer was turned to a PDF file for this command only
    bool m_declined = false;
};

// Tells the user that the print could not be made (printer gone, file not writable).
void ReportPrintFailure();
// Tells the user that the window in front has nothing to print, and what to show or mark.
void ReportNothingToPrint();

// "Configurar Impressão": the printer dialog whose main button chooses the printer ("OK"), as it
// prints nothing by itself.
class PrinterSetupDialog : public QPrintDialog
{
public:
    using QPrintDialog::QPrintDialog;

protected:
    void showEvent(QShowEvent *event) override;
};

// Prints the chart alone on one page, in the box (page units, see ChartControl::drawTo) with the
// scale mode; the chart is framed while drawn and left unmarked. False when the page could not
// be made; true also when the user declined the PDF file.
bool PrintChartAlone(PrintJob &job, ChartControl &chart, int scaleMode, const QRectF &box);

// Prints an analysis chart in the analysis layout: a marked chart, or one without versions (no
// selectVersion), alone; otherwise both its versions on one page, selectVersion(v) redrawing
// version v, the second left shown. The mark is cleared afterwards. False when the page could not
// be made; true also when the user declined the PDF file.
bool PrintAnalysisChart(PrintJob &job, ChartControl &chart,
                        const std::function<void(int)> &selectVersion = {});
