#pragma once

// A child window over a tab strip: the data entry and analysis windows. The base builds the tab
// strip "TabStrip" from a table (caption, key, tip), runs the window's tab rule on every
// selection and reports the tab shown to the main window (ChildWindow::tabShown) unless the
// window brings a tab back itself; it marks charts and copies and prints the marked chart of the
// tab in front. A window says which chart a tab shows (tabChart) and, for printing an unmarked
// chart in both its versions, how a version is drawn (chartVersions).

#include "ChildWindow.h"

#include <functional>
#include <initializer_list>

class ChartControl;
class QTabWidget;

class TabbedChildWindow : public ChildWindow
{
    Q_OBJECT

public:
    // Selects tab 1..count; the tab rule runs even when the tab is already in front.
    void selectTab(int tab);
    int selectedTab() const; // 1..count
    // The caption of tab 1..count without its accelerator mark: the title of its printed chart.
    QString tabTitle(int tab) const;

    // The marked chart of the tab in front is copied in the chosen format and loses its mark.
    void copySelection() override;
    // The chart of the tab in front: marked, or without versions, alone; otherwise both its
    // versions on one page.
    bool printSelection(PrintJob &job) override;

protected:
    struct Tab
    {
        const char *caption;
        const char *key;
        const char *tip = "";
        QWidget *page = nullptr; // null: an empty page
    };

    // The window's name and caption, in the design font.
    TabbedChildWindow(const char *name, const QString &title, QWidget *parent = nullptr);

    // Builds the tabs; the pages in the order of the table.
    QList<QWidget *> addTabs(std::initializer_list<Tab> tabs);
    QTabWidget *tabStrip() const { return m_tabStrip; }
    // Brings a tab to the front without reporting it (the window's own choice on activation).
    void selectTabQuietly(int tab);

    // The tab rule, run on every selection; false when the window refused the tab (nothing is
    // reported).
    virtual bool tabSelected(int /*tab*/) { return true; }
    // The chart that tab shows for copy and print; null when none is shown.
    virtual ChartControl *tabChart(int /*tab*/) const { return nullptr; }
    // Draws version 0 or 1 of the tab's chart; empty when the chart has one version only.
    virtual std::function<void(int)> chartVersions(int /*tab*/) { return {}; }

    // A click on a chart: marks it, taking the mark from the others, or takes its own mark.
    static void toggleChartMark(ChartControl *chart,
                                std::initializer_list<ChartControl *> others = {});

private:
    void tabChanged(int index);

    QTabWidget *m_tabStrip = nullptr;
    bool m_selectingTab = false;
};
