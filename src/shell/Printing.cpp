#include "Printing.h"

#include "ChartControl.h"
#include "Platform.h"
#include "Shell.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

QString AskPdfFile()
{
    return AskFileName(QApplication::activeWindow(), FileQuestion::Save,
                       QStringLiteral("Imprimir em arquivo PDF"),
                       QDir::home().filePath(QStringLiteral("Veltrio.pdf")),
                       QStringLiteral("Documentos PDF (*.pdf)"), QStringLiteral(".pdf"));
}

} // namespace

QPrinter *PrintJob::printer()
{
    m_started = true;
    QPrinter &printer = SharedPrinter();
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    if (toFile ? !printer.outputFileName().isEmpty()
               : !QPrinterInfo::availablePrinterNames().isEmpty())
        return &printer;
    if (!m_asked) {
        m_asked = true;
        const QString file = AskPdfFile();
        m_declined = file.isEmpty();
        if (!m_declined) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            m_fileForJob = true;
        }
    }
    return m_declined ? nullptr : &printer;
}

PrintJob::~PrintJob()
{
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
    if (auto *buttons = findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
}

namespace {

// One page with the chart framed as marked while it is drawn; the mark is cleared afterwards.
bool PrintFramedPage(PrintJob &job, ChartControl &chart,
                     const std::function<void(QPainter &)> &draw)
{
    QPrinter *printer = job.printer();
    if (!printer)
        return true;
    QPainter page;
    if (!page.begin(printer))
        return false;
    chart.setBorderType(ChartControl::BorderMarked);
    draw(page);
    chart.setBorderType(ChartControl::BorderNone);
    return page.end();
}

} // namespace

bool PrintChartAlone(PrintJob &job, ChartControl &chart, int scaleMode, const QRectF &box)
{
    return PrintFramedPage(job, chart, [&](QPainter &page) { chart.drawTo(page, scaleMode, box); });
}

bool PrintAnalysisChart(PrintJob &job, ChartControl &chart,
                        const std::function<void(int)> &selectVersion)
{
    if (chart.borderType() == ChartControl::BorderMarked || !selectVersion)
        return PrintChartAlone(job, chart, 3, QRectF(200, 200, 900, 900));
    return PrintFramedPage(job, chart, [&](QPainter &page) {
        for (int version = 0; version < 2; ++version) {
            selectVersion(version);
            chart.drawTo(page, 3, QRectF(200, 200 + 1100 * version, 900, 900));
        }
    });
}
