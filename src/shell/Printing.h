#pragma once

// The printer of one print command. Printing goes to the printer chosen in "Configurar
// Impressão"; a user without any printer installed is asked for a PDF file instead, so that every
// print command gives paper-ready output or says why not.

#include <QPrintDialog>
#include <QString>

#include <functional>

class ChartControl;
class QPrinter;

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

// Printed charts: under a header line with the product's name and the date and the title (left
// out when the chart's own header says the same), each chart as wide as the printable area allows,
// laid out for its size on paper with its smallest text at 9 points. The charts are left unmarked.
// Each returns false when a page could not be made; true also when the user declined the PDF file.
//
// The chart alone, filling one page, landscape when the chart is wider than tall.
bool PrintChartAlone(PrintJob &job, ChartControl &chart, const QString &title);

// An analysis chart: a marked chart, or one without versions (no selectVersion), alone; otherwise
// both its versions one above the other on one page, selectVersion(v) redrawing version v, the
// second left shown.
bool PrintAnalysisChart(PrintJob &job, ChartControl &chart, const QString &title,
                        const std::function<void(int)> &selectVersion = {});

// The chart redrawn for each of count entries, two a row in the chart's proportions, on as many
// pages as they take; drawEntry(i) redraws it for entry i, false leaving that entry out.
bool PrintChartEntries(PrintJob &job, ChartControl &chart, const QString &title, int count,
                       const std::function<bool(int)> &drawEntry);
