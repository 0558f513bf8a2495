#include "AnalysisWindow.h"

#include "AnalysisHost.h"
#include "GridCells.h"
#include "model/AppState.h"
#include "shell/ChartControl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <vector>

AnalysisWindow::AnalysisWindow(const char *name, const QString &title, QWidget *parent)
    : TabbedChildWindow(name, title, parent)
{
    if (AnalysisHost *host = AnalysisHost::instance())
        connect(host, &AnalysisHost::figuresChanged, this, [this] {
            if (!isClosing())
                recordChanged();
        });
}

bool AnalysisWindow::hasCurrentFigures() const
{
    return m_hasFigures && SampleReady && m_generation == SampleGeneration;
}

void AnalysisWindow::keepFigures()
{
    m_hasFigures = true;
    m_generation = SampleGeneration;
}

void AnalysisWindow::dropFigures()
{
    m_hasFigures = false;
    m_generation = 0;
}

void AnalysisWindow::activated()
{
    if (m_hasFigures && !hasCurrentFigures())
        figuresOutdated();
    else
        shown();
}

QPushButton *AnalysisWindow::addCalculateButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("Calcular"), parent);
    button->setObjectName(QStringLiteral("cmdCalcular"));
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
    if ((chart && chart->borderType() == ChartControl::BorderMarked) || !shownTable())
        TabbedChildWindow::copySelection();
    else
        CopyTable();
}

bool AnalysisWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool keys =
        event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (!keys)
        return TabbedChildWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (auto *table = qobject_cast<QTableWidget *>(watched)) {
        // Ctrl+C alone (not with Shift) copies the table, before the main window's Copiar.
        if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                CopyTableToClipboard(table);
            return true;
        }
    } else if (auto *box = qobject_cast<QLineEdit *>(watched);
               box && event->type() == QEvent::KeyPress &&
               (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        enterPressed(box);
        return true;
    }
    return TabbedChildWindow::eventFilter(watched, event);
}
