#include "Printing.h"

#include "ChartControl.h"
#include "Platform.h"
#include "Shell.h"
#include "model/AppState.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

std::function<QString()> g_question;
bool g_asked = false;      // the question has been put during this command
bool g_fileForJob = false; // the printer was turned to a PDF file for this command only
bool g_declined = false;
bool g_started = false; // StartPrintJob was called during this command

QString AskPdfFile()
{
    if (g_question)
        return g_question();
    QString name = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), QStringLiteral("Imprimir em arquivo PDF"),
        QDir::home().filePath(QStringLiteral("Veltrio.pdf")),
        QStringLiteral("Documentos PDF (*.pdf)"));
    if (!name.isEmpty() && !name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name += QLatin1String(".pdf");
    return name;
}

} // namespace

QPrinter *StartPrintJob()
{
    g_started = true;
    QPrinter &printer = SharedPrinter();
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    if (toFile ? !printer.outputFileName().isEmpty()
               : !QPrinterInfo::availablePrinterNames().isEmpty())
        return &printer;
    if (!g_asked) {
        g_asked = true;
        const QString file = AskPdfFile();
        g_declined = file.isEmpty();
        if (!g_declined) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            g_fileForJob = true;
        }
    }
    return g_declined ? nullptr : &printer;
}

void EndPrintJob()
{
    if (g_fileForJob) {
        QPrinter &printer = SharedPrinter();
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
    }
    g_asked = g_fileForJob = g_declined = g_started = false;
}

bool PrintJobStarted()
{
    return g_started;
}

void ReportPrintFailure()
{
    ShowMessage(QStringLiteral("Não foi possível imprimir. Verifique a impressora ou o arquivo "
                               "escolhido e tente novamente."),
                QStringLiteral("Aviso do Veltrio 2000"), MessageIcon::Warning);
}

void ReportNothingToPrint()
{
    ShowMessage(QStringLiteral("Não há gráfico para imprimir na janela ativa. Mostre um gráfico "
                               "(\"Plotar\" nas abas Tempo de Vida e Tempo de Uso, \"Aceitar\" na "
                               "aba Vendas, ou uma análise do menu Análise); para imprimir só um "
                               "gráfico, clique nele para marcá-lo."),
                QStringLiteral("Aviso do Veltrio 2000"), MessageIcon::Information);
}

void PrinterSetupDialog::showEvent(QShowEvent *event)
{
    QPrintDialog::showEvent(event);
    if (auto *buttons = findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
}

void SetPdfFileQuestion(std::function<QString()> question)
{
    g_question = std::move(question);
}

bool PrintAnalysisChart(ChartControl &chart, const std::function<void(int)> &selectVersion)
{
    QPrinter *printer = StartPrintJob();
    if (!printer)
        return true;
    QPainter page;
    if (!page.begin(printer))
        return false;
    const bool marked = chart.borderType() == 4;
    chart.setBorderType(4);
    if (marked || !selectVersion) {
        chart.drawTo(page, 3, QRectF(200, 200, 900, 900));
        if (marked)
            ChartSelected = false;
    } else {
        for (int version = 0; version < 2; ++version) {
            selectVersion(version);
            chart.drawTo(page, 3, QRectF(200, 200 + 1100 * version, 900, 900));
        }
    }
    chart.setBorderType(0);
    return page.end();
}
