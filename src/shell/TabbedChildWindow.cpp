/*
 * Implements the tab strip base of the data entry and analysis windows. Every selection, whether
 * the user's or one made by selectTab, passes through tabChanged. tabChanged runs the window's
 * tabSelected rule and then reports the tab, unless selectTabQuietly has set the flag. Copy and
 * print take the chart the window names for the tab in front.
 */
#include "TabbedChildWindow.h"

#include "ChartControl.h"
#include "Printing.h"
#include "TwipsLayout.h"
#include "model/AppState.h"

#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

TabbedChildWindow::TabbedChildWindow(const char *name, const QString &title, QWidget *parent)
    : ChildWindow(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    setFont(DesignFont(8.25));
    m_tabStrip = new QTabWidget(this);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip"));
}

QList<QWidget *> TabbedChildWindow::addTabs(std::initializer_list<Tab> tabs)
{
    QList<QWidget *> pages;
    for (const Tab &tab : tabs) {
        QWidget *page = tab.page ? tab.page : new QWidget;
        const int i = m_tabStrip->addTab(page, QString::fromUtf8(tab.caption));
        m_tabStrip->tabBar()->setTabData(i, QString::fromLatin1(tab.key));
        m_tabStrip->setTabToolTip(i, QString::fromUtf8(tab.tip));
        pages.append(page);
    }
    // UniqueConnection keeps a second addTabs call from connecting the slot twice, which would run
    // the tab rule twice on each change.
    connect(m_tabStrip, &QTabWidget::currentChanged, this, &TabbedChildWindow::tabChanged,
            Qt::UniqueConnection);
    return pages;
}

void TabbedChildWindow::selectTab(int tab)
{
    // Out-of-range numbers are clamped: with 3 tabs, 0 selects tab 1 and 9 selects tab 3.
    const int index = std::clamp(tab, 1, int(m_tabStrip->count())) - 1;
    if (m_tabStrip->currentIndex() == index)
        tabChanged(index); // the rule applies to every selection
    else
        m_tabStrip->setCurrentIndex(index);
}

int TabbedChildWindow::selectedTab() const
{
    return m_tabStrip->currentIndex() + 1;
}

QString TabbedChildWindow::tabTitle(int tab) const
{
    // Every '&' is removed: "&Vendas" gives "Vendas".
    return m_tabStrip->tabText(tab - 1).remove(QLatin1Char('&'));
}

void TabbedChildWindow::selectTabQuietly(int tab)
{
    m_selectingTab = true;
    selectTab(tab);
    m_selectingTab = false;
}

void TabbedChildWindow::tabChanged(int index)
{
    // The rule runs even during a quiet selection; only the report is suppressed, and a refused
    // tab is never reported.
    if (tabSelected(index + 1) && !m_selectingTab)
        emit tabShown(index + 1);
}

void TabbedChildWindow::toggleChartMark(ChartControl *chart,
                                        std::initializer_list<ChartControl *> others)
{
    // A click on a marked chart only unmarks it; the other charts are left as they are.
    if (chart->borderType() == ChartControl::BorderMarked) {
        chart->setBorderType(ChartControl::BorderNone);
        return;
    }
    chart->setBorderType(ChartControl::BorderMarked);
    for (ChartControl *other : others)
        other->setBorderType(ChartControl::BorderNone);
}

void TabbedChildWindow::copySelection()
{
    // Only the chart's own mark counts, never a mark left on another tab or window.
    ChartControl *chart = tabChart(selectedTab());
    if (!chart || chart->borderType() != ChartControl::BorderMarked)
        return;
    chart->copyToClipboard(ChartCopyFormat);
    chart->setBorderType(ChartControl::BorderNone);
}

bool TabbedChildWindow::printSelection(PrintJob &job)
{
    const int tab = selectedTab();
    ChartControl *chart = tabChart(tab);
    // A tab without a chart has nothing to print, which counts as success.
    return !chart || PrintAnalysisChart(job, *chart, tabTitle(tab), chartVersions(tab));
}
