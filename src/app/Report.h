#pragma once

// The PDF report of the current analysis: an A4 document in Portuguese that each analysis fills
// with its own section. A section says whether it has something to show for the product and
// writes itself through ReportDocument; an analysis added later adds a section class and one line
// in StandardReportSections, without touching the others.

#include "engine/AnalysisRuns.h"
#include "engine/FieldReturns.h"
#include "engine/WarrantyComparison.h"
#include "model/ProductData.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class ChartControl;
class ChartPagePainter;
class QPagedPaintDevice;

// What a report shows: the product, the options given, then what the single- and multi-lot runs
// gave. Every run works on a copy, once per report, before any section is written.
struct ReportContext
{
    ProductData product; // the inputs, then the single-lot results
    QString unit;        // the unit of use of the life and use models
    QDateTime created;
    // The options given (on the command line, the defaults otherwise); a section takes those the
    // user set in its analysis' window instead while the window is open.
    std::int16_t claimsPerPost = DefaultClaimsPerPost;
    std::vector<std::int16_t> comparisonLengths; // none: no comparison
    WarrantyComparisonOptions comparisonOptions;

    std::vector<double> sample;
    std::optional<MultiLotResult> multiLot; // with sales
};

class ReportSection;

// Runs the analyses of the report on copies (the caller's state is not touched): the single-lot
// run and, with sales, the multi-lot run (service posts and, with both amounts, gain and loss),
// then each section's own run. Returns 0 or the engine's code of the single- or multi-lot step
// that failed.
std::int16_t
ComputeReportAnalyses(ReportContext &context,
                      const std::vector<std::unique_ptr<ReportSection>> &sections = {});

// The pages as a section writes them: a cursor runs down the page, a block that does not fit
// starts a new one. A heading waits for what follows it and goes to the page that takes both; a
// page never ends with a heading nor starts with the last line of a table. Coordinates are in
// points of 1/96 inch (the charts' own unit).
class ReportDocument
{
public:
    ReportDocument(ChartPagePainter &page, QPagedPaintDevice &device, const QString &footer,
                   int totalPages);

    void title(const QString &text);
    void heading(const QString &text);    // a section's title
    void subheading(const QString &text); // a part of a section
    void paragraph(const QString &text);
    // Label and value pairs in two columns.
    void facts(const std::vector<std::pair<QString, QString>> &pairs);
    // A table with a header row; columns after the first are right aligned. Rows that do not fit
    // continue on the next page under a repeated header. The note, a paragraph under the table,
    // stays on the page of its last rows.
    void table(const QStringList &header, const std::vector<QStringList> &rows,
               const QString &note = {});
    // The chart as vector drawing, the full text width and the given height, with the note
    // under it on the same page.
    void chart(ChartControl &chart, double height = 300, const QString &note = {});
    void newPage();
    void finish(); // the last page's number

    int pageCount() const { return m_page; }
    double width() const { return m_width; }

    // Told of each chart as it is drawn: its page, and the last heading above it with its page.
    using ChartWatch =
        std::function<void(ChartControl &chart, int page, const QString &heading, int headingPage)>;
    void setChartWatch(ChartWatch watch) { m_chartWatch = std::move(watch); }

private:
    struct Heading
    {
        QString text;
        bool section; // a section's title, else a part's
    };

    void ensureSpace(double height);
    // Room for the waiting headings and the first height of what follows them, on this page or
    // the next; then the headings are written.
    void place(double firstHeight);
    double headingHeight(const Heading &heading) const;
    void pageFooter();
    double textHeight(const QFont &font, const QString &text, double width) const;
    void block(const QFont &font, const QString &text, double spaceAfter);
    void write(const QFont &font, const QString &text, double height, double spaceAfter);
    double noteHeight(const QString &note) const;

    ChartPagePainter &m_pagePainter;
    QPagedPaintDevice &m_device;
    QString m_footer;
    int m_totalPages = 0;
    int m_page = 1;
    double m_left = 0, m_top = 0, m_width = 0, m_bottom = 0;
    double m_y = 0;
    std::vector<Heading> m_waiting;
    QString m_lastHeading;
    int m_lastHeadingPage = 0;
    ChartWatch m_chartWatch;
};

// One section of the report.
class ReportSection
{
public:
    virtual ~ReportSection() = default;
    virtual QString title() const = 0;
    // The declared analysis (its command) the section writes, when it writes one: every other
    // declared analysis the user ran gets the report's generic section.
    virtual std::string_view analysisCommand() const { return {}; }
    // Before the runs, while the windows are there: the options the user set in the analysis'
    // window when it is open, otherwise those the context gives.
    virtual void takeOptions(ReportContext & /*context*/) {}
    // Once per report, off the GUI thread, after the single- and multi-lot runs: the analysis the
    // section shows, when it has one of its own.
    virtual void run(const ReportContext & /*context*/) {}
    // False when the analysis has nothing to show for this product; the section is left out.
    virtual bool applies(const ReportContext &context) const = 0;
    virtual void write(ReportDocument &document, const ReportContext &context) const = 0;
};

// The sections in report order: product data, single lot, several lots, gain versus loss,
// warranty comparison, field returns, then one for each other declared analysis.
std::vector<std::unique_ptr<ReportSection>> StandardReportSections();

// Called before each section is written, with its title, the sections done and their number.
using ReportProgress = std::function<void(const QString &section, int done, int total)>;

// Writes the report as an A4 PDF file. False with error set to one line when the file cannot be
// written.
bool WriteReport(const QString &path, const ReportContext &context,
                 const std::vector<std::unique_ptr<ReportSection>> &sections, QString &error,
                 const ReportProgress &progress = {},
                 const ReportDocument::ChartWatch &chartWatch = {});

// The headless report: "veltrio --report PRODUCT.json -o FILE.pdf [--gain G --loss L]
// [--claims-per-post C] [--days D,D,...]". Prints one line on stderr and returns 1 on any
// error; 0 when the file was written.
int RunReportCommand(const QStringList &arguments);

// True when the program's arguments ask for the headless report.
bool IsReportCommand(int argc, char *argv[]);
