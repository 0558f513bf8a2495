/*
 * Implements what all analysis windows share on top of TabbedChildWindow. It tracks whether the
 * figures shown still match the record's SampleGeneration, keeps the declared run for export,
 * creates the standard buttons, and intercepts keys and chart clicks. Subclasses call keepFigures
 * or dropFigures after computing. activated() then compares the kept generation with
 * SampleGeneration and chooses figuresOutdated() or shown(). Watched boxes and tables route their
 * keys through eventFilter, and charts toggle a marked border that copySelection reads.
 */
#include "AnalysisWindow.h"

#include "AnalysisHost.h"
#include "GridCells.h"
#include "database/AnalysisFiles.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <vector>

AnalysisWindow::AnalysisWindow(const char *name, const QString &title, QWidget *parent)
    : TabbedChildWindow(name, title, parent)
{
    // The connection exists only when a host exists at construction. The isClosing check stops a
    // window that is on its way out from refreshing.
    if (AnalysisHost *host = AnalysisHost::instance())
        connect(host, &AnalysisHost::figuresChanged, this, [this] {
            if (!isClosing())
                recordChanged();
        });
}

bool AnalysisWindow::hasCurrentFigures() const
{
    // Figures kept at generation 7 become stale as soon as SampleGeneration moves to 8, and any
    // figures are stale while SampleReady is false.
    return m_hasFigures && SampleReady && m_generation == SampleGeneration;
}

void AnalysisWindow::keepFigures()
{
    m_hasFigures = true;
    m_generation = SampleGeneration;
}

void AnalysisWindow::keepFigures(const Analysis &analysis,
                                 std::shared_ptr<const AnalysisResult> result,
                                 const ParameterValues &values)
{
    keepFigures();
    m_analysis = &analysis;
    m_result = std::move(result);
    m_values = values;
    if (m_export)
        m_export->setEnabled(true);
}

void AnalysisWindow::dropFigures()
{
    m_hasFigures = false;
    m_generation = 0;
    m_analysis = nullptr;
    m_result.reset();
    if (m_export)
        m_export->setEnabled(false);
}

void AnalysisWindow::activated()
{
    // A window that never kept figures goes to shown(), not to figuresOutdated().
    if (m_hasFigures && !hasCurrentFigures())
        figuresOutdated();
    else
        shown();
}

QPushButton *AnalysisWindow::addCalculateButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("Calcular"), parent);
    button->setObjectName(QStringLiteral("cmdCalcular"));
    // autoDefault is off so the button does not take Enter as a default button; Enter in a box is
    // handled by eventFilter instead.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] { Calculate(); });
    return button;
}

QPushButton *AnalysisWindow::addCloseButton()
{
    auto *button = new QPushButton(QStringLiteral("Fechar"), this);
    button->setObjectName(QStringLiteral("cmdClose"));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &AnalysisWindow::closeWindow);
    return button;
}

QPushButton *AnalysisWindow::addExportButton()
{
    m_export = new QPushButton(QStringLiteral("Exportar para Excel…"), this);
    m_export->setObjectName(QStringLiteral("cmdExportarExcel"));
    m_export->setAutoDefault(false);
    // The enabled state follows the kept run, so a button added after keepFigures(analysis, ...)
    // starts enabled.
    m_export->setEnabled(m_result != nullptr);
    connect(m_export, &QPushButton::clicked, this, &AnalysisWindow::ExportWorkbook);
    return m_export;
}

void AnalysisWindow::ExportWorkbook()
{
    // m_analysis is set together with m_result in keepFigures and cleared with it in dropFigures,
    // so a non-null result means the analysis can be dereferenced.
    if (!m_result)
        return;
    const std::string_view title = m_analysis->title();
    // Product "Motor" and an analysis titled "Curva" suggest "Motor - Curva.xlsx" in the home
    // folder.
    const QString suggested = QStringLiteral("%1 - %2.xlsx")
                                  .arg(QString::fromStdString(CurrentProduct.Name),
                                       QString::fromUtf8(title.data(), qsizetype(title.size())));
    const QString path = AskFileName(
        this, FileQuestion::Save, QStringLiteral("Exportar para Excel"),
        QDir::home().filePath(suggested), QStringLiteral("Pastas de trabalho do Excel (*.xlsx)"),
        QStringLiteral(".xlsx"));
    // An empty path ends the export without a message.
    if (path.isEmpty())
        return;
    QString error;
    // The workbook uses the parameters kept with the run, not what the boxes say now.
    if (WriteAnalysisWorkbook(path, *m_analysis, m_values, m_result->output(), error))
        ShowStatus(QStringLiteral("Planilha gravada em %1").arg(QDir::toNativeSeparators(path)));
    else
        ShowMessage(QStringLiteral("Não foi possível gravar a planilha \"%1\". Verifique o "
                                   "arquivo escolhido e tente novamente.")
                        .arg(QDir::toNativeSeparators(path)),
                    Texts::WarningTitle, MessageIcon::Warning);
}

void AnalysisWindow::watchBox(QLineEdit *box)
{
    box->installEventFilter(this);
}

void AnalysisWindow::watchTable(QTableWidget *table)
{
    table->installEventFilter(this);
}

void AnalysisWindow::watchChart(ChartControl *chart, std::initializer_list<ChartControl *> others)
{
    connect(
        chart, &ChartControl::clicked, this, [chart, others = std::vector<ChartControl *>(others)] {
            // Clicking a marked chart unmarks it. Marking one clears the mark on each of the given
            // others.
            const bool marked = chart->borderType() == ChartControl::BorderMarked;
            chart->setBorderType(marked ? ChartControl::BorderNone : ChartControl::BorderMarked);
            if (!marked)
                for (ChartControl *other : others)
                    other->setBorderType(ChartControl::BorderNone);
        });
    connect(chart, &ChartControl::mouseReleased, this, [this, chart](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            emit axisScaleRequested(chart);
    });
}

void AnalysisWindow::CopyTable()
{
    if (const QTableWidget *table = shownTable())
        CopyTableToClipboard(table);
}

void AnalysisWindow::copySelection()
{
    const ChartControl *chart = tabChart(selectedTab());
    // A marked chart wins; with no table to copy, the base class's copy runs as well.
    if ((chart && chart->borderType() == ChartControl::BorderMarked) || !shownTable())
        TabbedChildWindow::copySelection();
    else
        CopyTable();
}

bool AnalysisWindow::eventFilter(QObject *watched, QEvent *event)
{
    // ShortcutOverride is handled too: accepting it keeps the main window's shortcut from taking
    // Ctrl+C and delivers the key as a KeyPress to the table.
    const bool keys =
        event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (!keys)
        return TabbedChildWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (auto *table = qobject_cast<QTableWidget *>(watched)) {
        // Ctrl+C alone (not with Shift) copies the table, before the main window's Copiar.
        if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier) {
            event->accept();
            // Both events arrive for the same keystroke, so the copy runs only on the KeyPress,
            // once.
            if (event->type() == QEvent::KeyPress)
                CopyTableToClipboard(table);
            return true;
        }
    } else if (auto *box = qobject_cast<QLineEdit *>(watched);
               box && event->type() == QEvent::KeyPress &&
               (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Return and keypad Enter are consumed here, so the box itself never handles them.
        enterPressed(box);
        return true;
    }
    return TabbedChildWindow::eventFilter(watched, event);
}
