/*
 * Exports the report from the application. It checks that the product's groups are accepted and
 * asks for a PDF path. It then builds a ReportContext from copies of the shared state, runs the
 * analyses through RunInBackground, and writes the file while showing progress on the status bar.
 * g_busy makes a call that arrives while an export is under way return at once, and it is cleared
 * on every exit after being set.
 */
#include "ReportExport.h"

#include "AnalysisResults.h"
#include "Report.h"
#include "engine/EngineError.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "shell/BackgroundRun.h"
#include "shell/Platform.h"
#include "shell/Shell.h"

#include <QDir>

namespace {

// Set once a path is chosen and cleared on each exit after that.
bool g_busy = false;

// Suggests the product's name plus ".pdf" in the home directory.
QString AskFile(QWidget *parent)
{
    const QString suggested = QString::fromStdString(CurrentProduct.Name) + QStringLiteral(".pdf");
    return AskFileName(parent, FileQuestion::Save, QStringLiteral("Exportar Relatório (PDF)"),
                       QDir::home().filePath(suggested), QStringLiteral("Documentos PDF (*.pdf)"),
                       QStringLiteral(".pdf"));
}

std::int16_t
ComputeReportAnalysesInBackground(ReportContext &context,
                                  const std::vector<std::unique_ptr<ReportSection>> &sections)
{
    std::int16_t code = EngineOk;
    // The lambda stores the engine's code in the local variable, which is returned once
    // RunInBackground has returned.
    RunInBackground([&] { code = ComputeReportAnalyses(context, sections); });
    return code;
}

} // namespace

void ExportReport(QWidget *parent)
{
    if (g_busy)
        return;
    if (!GroupsAccepted) {
        ShowMessage(QStringLiteral("Para exportar o relatório, forneça os dados do produto e "
                                   "aceite os grupos de usuários."),
                    Texts::WarningTitle, MessageIcon::Warning);
        return;
    }
    const QString path = AskFile(parent);
    // A cancelled dialog gives an empty path: nothing is done, and g_busy is never set.
    if (path.isEmpty())
        return;
    g_busy = true;

    // A copy of the product as it stands: what the report shows is what was asked for, even if
    // the data change while it is being written.
    ReportContext context;
    context.product = CurrentProduct;
    context.unit = FailureUnit;
    context.created = QDateTime::currentDateTime();
    const auto sections = StandardReportSections();
    // The sections take their options now, before the background run.
    for (const auto &section : sections)
        section->takeOptions(context);
    ShowStatus(QStringLiteral("Relatório: calculando as análises..."));
    // On failure the status is cleared and g_busy reset before the message, so another export can
    // start.
    if (ComputeReportAnalysesInBackground(context, sections) != EngineOk) {
        ShowStatus(QString());
        g_busy = false;
        ShowCalculationFailed();
        return;
    }
    QString error;
    const bool written = WriteReport(
        path, context, sections, error, [](const QString &section, int done, int total) {
            // The percentage uses integer division: 3 of 6 shows 50 %. The closing call, which has
            // no section name, is skipped, so the status then shows the saved path.
            if (!section.isEmpty())
                ShowStatus(QStringLiteral("Relatório: %1 (%2 %)")
                               .arg(section)
                               .arg(total > 0 ? 100 * done / total : 100));
        });
    ShowStatus(written
                   ? QStringLiteral("Relatório gravado em %1").arg(QDir::toNativeSeparators(path))
                   : QString());
    g_busy = false;
    // WriteReport's error line is not shown; the user gets a general message instead.
    if (!written)
        ShowMessage(QStringLiteral("Não foi possível gravar o relatório. Verifique o arquivo "
                                   "escolhido e tente novamente."),
                    Texts::WarningTitle, MessageIcon::Warning);
}
