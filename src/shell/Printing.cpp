/*
 * Prints charts through the shared printer of one print command. PrintJob hands out that printer,
 * and when no printer is installed it turns the printer to a PDF file the user chooses, undoing
 * that when the job ends. The three Print functions pass a layout to PrintPages. PrintPages asks
 * the job for the printer, draws the page header with PageHeader, then draws each entry of the
 * chart in a grid, starting a new page when a row no longer fits. The caller's callback redraws
 * the chart before each entry, and the chart is left unmarked afterwards.
 */
#include "Printing.h"

#include "ChartControl.h"
#include "Platform.h"
#include "Shell.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>

namespace {

QString AskPdfFile()
{
    // FileQuestion::Save makes the dialog ask before an existing file is replaced, and the suffix
    // gives a bare name ".pdf"; an empty result means the user declined.
    return AskFileName(QApplication::activeWindow(), FileQuestion::Save,
                       QStringLiteral("Imprimir em arquivo PDF"),
                       QDir::home().filePath(QStringLiteral("Veltrio.pdf")),
                       QStringLiteral("Documentos PDF (*.pdf)"), QStringLiteral(".pdf"));
}

} // namespace

QPrinter *PrintJob::printer()
{
    // Set on every call, even when the printer then turns out null, so started() tells whether a
    // window found something to print.
    m_started = true;
    QPrinter &printer = SharedPrinter();
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    // A PDF output that already has a file name, or any installed printer, is used as it stands;
    // only otherwise is the user asked.
    if (toFile ? !printer.outputFileName().isEmpty()
               : !QPrinterInfo::availablePrinterNames().isEmpty())
        return &printer;
    // The question is put at most once per command: later calls repeat the first outcome, so after
    // a decline every call returns null without asking again.
    if (!m_asked) {
        m_asked = true;
        const QString file = AskPdfFile();
        m_declined = file.isEmpty();
        if (!m_declined) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            // Remembered so the destructor turns the shared printer back; a file chosen in the
            // setup dialog is never reset here.
            m_fileForJob = true;
        }
    }
    return m_declined ? nullptr : &printer;
}

PrintJob::~PrintJob()
{
    // Only a file this job chose is cleared, and the format returns to native so the next command
    // looks for an installed printer again.
    if (m_fileForJob) {
        QPrinter &printer = SharedPrinter();
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
    }
}

void ReportPrintFailure()
{
    ShowMessage(QStringLiteral("Não foi possível imprimir. Verifique a impressora ou o arquivo "
                               "escolhido e tente novamente."),
                Texts::WarningTitle, MessageIcon::Warning);
}

void ReportNothingToPrint()
{
    ShowMessage(QStringLiteral("Não há gráfico para imprimir na janela ativa. Mostre um gráfico "
                               "(\"Plotar\" nas abas Tempo de Vida e Tempo de Uso, \"Aceitar\" na "
                               "aba Vendas, ou uma análise do menu Análise); para imprimir só um "
                               "gráfico, clique nele para marcá-lo."),
                Texts::WarningTitle, MessageIcon::Information);
}

void PrinterSetupDialog::showEvent(QShowEvent *event)
{
    QPrintDialog::showEvent(event);
    // Relabels the button box's OK button after the base class's own show handling; a dialog
    // without a button box or an OK button is left as it is.
    if (auto *buttons = findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
}

namespace {

// The smallest chart text on paper, in points, passed to drawTo.
constexpr double ChartTextPoints = 9;

QFont PageFont(double points, bool bold = false)
{
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The header line (the product's name, the date) with a rule under it and the title, at the top of
// the printable area; returns the area left for the charts.
QRectF PageHeader(QPainter &page, const QString &title)
{
    const QPaintDevice *device = page.device();
    // Device pixels per point: at 600 dpi this is 600 / 72 ≈ 8.33, so the 2-point gap below the
    // header line is about 17 pixels.
    const double point = device->logicalDpiY() / 72.0;
    const double width = device->width();
    const QFont font = PageFont(9);
    const double lineHeight = QFontMetricsF(font, device).height();
    page.setPen(Qt::black);
    page.setFont(font);
    const QRectF line(0, 0, width, lineHeight);
    page.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                  QString::fromStdString(CurrentProduct.Name));
    page.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                  QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    double y = lineHeight + 2 * point;
    page.setPen(QPen(Qt::black, 0.6 * point));
    page.drawLine(QPointF(0, y), QPointF(width, y));
    // Ten points of space below the rule, before the title, or before the charts when the title is
    // empty.
    y += 10 * point;
    if (!title.isEmpty()) {
        const QFont titleFont = PageFont(12, true);
        const double titleHeight = QFontMetricsF(titleFont, device).height();
        page.setPen(Qt::black);
        page.setFont(titleFont);
        page.drawText(QRectF(0, y, width, titleHeight), Qt::AlignCenter, title);
        y += titleHeight + 8 * point;
    }
    // The height never goes below zero when the header takes the whole page.
    return QRectF(0, y, width, std::max(0.0, device->height() - y));
}

// Entries of the chart on pages of the given orientation, columns a row, each as wide as its
// column; rowsPerPage rows share the height of a page, or, when 0, each row is as high as the
// chart's proportions on screen give.
bool PrintPages(PrintJob &job, ChartControl &chart, const QString &title,
                QPageLayout::Orientation orientation, int count, int columns, int rowsPerPage,
                const std::function<bool(int)> &drawEntry)
{
    // A null printer means the user declined the PDF file; that is not a failure, so true is
    // returned and nothing is drawn.
    QPrinter *printer = job.printer();
    if (!printer)
        return true;
    // The orientation is restored at the end so the setup's choice outlives this command.
    const QPageLayout::Orientation before = printer->pageLayout().orientation();
    printer->setPageOrientation(orientation);
    QPainter page;
    bool ok = page.begin(printer);
    if (ok) {
        // A title equal to the chart's own header, ignoring case, is not printed a second time.
        const QString shownTitle =
            title.compare(chart.header(), Qt::CaseInsensitive) == 0 ? QString() : title;
        QRectF free = PageHeader(page, shownTitle);
        const double gap = 12 * page.device()->logicalDpiX() / 72.0;
        // Columns share the width less the 12-point gaps between them: 4000 pixels, a 100-pixel
        // gap and 2 columns give (4000 - 100) / 2 = 1950 pixels each.
        const double width = (free.width() - gap * (columns - 1)) / columns;
        const QSize onScreen = chart.size();
        // Without an on-screen size, a height of three quarters of the width is used: a 600-pixel
        // column gets 450 pixels.
        const double aspect = onScreen.width() > 0 && onScreen.height() > 0
                                  ? double(onScreen.height()) / onScreen.width()
                                  : 0.75;
        // With rowsPerPage set, the rows split the page height; with 0, the on-screen proportions
        // set the height, but never more than the free height of a page.
        const double height = rowsPerPage > 0
                                  ? (free.height() - gap * (rowsPerPage - 1)) / rowsPerPage
                                  : std::min(width * aspect, free.height());
        double y = free.top();
        int column = 0;
        for (int i = 0; i < count; ++i) {
            // The callback redraws the chart for entry i; an entry it refuses takes no cell, so
            // the next entry fills that place.
            if (!drawEntry(i))
                continue;
            // The row advances only just before the next drawn entry, so a full last row never
            // opens an empty page.
            if (column == columns) {
                column = 0;
                y += height + gap;
            }
            // A row moves to a new page only when it is not the first on its page, so an entry
            // taller than the page is drawn there rather than after a blank page. The +1 absorbs
            // rounding: with two rows per page, the second row ends exactly at the bottom (top + 2
            // × height + gap) and still fits.
            if (y > free.top() && y + height > free.bottom() + 1) {
                // A failed page break is remembered but drawing goes on, so the result reports the
                // failure.
                ok = printer->newPage() && ok;
                free = PageHeader(page, shownTitle);
                y = free.top();
            }
            chart.drawTo(page, QRectF(free.left() + column * (width + gap), y, width, height),
                         ChartTextPoints);
            ++column;
        }
        ok = page.end() && ok;
    }
    // The chart loses its mark even when the painter could not begin.
    chart.setBorderType(ChartControl::BorderNone);
    printer->setPageOrientation(before);
    return ok;
}

} // namespace

bool PrintChartAlone(PrintJob &job, ChartControl &chart, const QString &title)
{
    // A square chart prints in portrait.
    const QPageLayout::Orientation orientation =
        chart.width() > chart.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return PrintPages(job, chart, title, orientation, 1, 1, 1, [](int) { return true; });
}

bool PrintAnalysisChart(PrintJob &job, ChartControl &chart, const QString &title,
                        const std::function<void(int)> &selectVersion)
{
    // A marked chart prints alone even when it has versions.
    if (chart.borderType() == ChartControl::BorderMarked || !selectVersion)
        return PrintChartAlone(job, chart, title);
    // Two entries, one column and two rows on a portrait page: version 0 above and version 1
    // below, and the chart stays on version 1 afterwards.
    return PrintPages(job, chart, title, QPageLayout::Portrait, 2, 1, 2, [&](int version) {
        selectVersion(version);
        return true;
    });
}

bool PrintChartEntries(PrintJob &job, ChartControl &chart, const QString &title, int count,
                       const std::function<bool(int)> &drawEntry)
{
    // Two columns and rowsPerPage 0: each row takes the chart's on-screen proportions, on as many
    // portrait pages as the rows need.
    return PrintPages(job, chart, title, QPageLayout::Portrait, count, 2, 0, drawEntry);
}
