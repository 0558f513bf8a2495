#pragma once

// The data entry window: a tab strip over five pages in which a product is entered or edited.
// The window keeps the tab strip, the tab rule (tab 3 only once the groups are accepted), the
// opening for a new or a loaded product and the closing; the pages are classes of their own:
// GeneralDataPage (tab 1), WeibullModelPanel for the life (tab 2) and for the use (tab 3),
// SalesPage (tab 4), ReturnsPage (tab 5).

#include "shell/TabbedChildWindow.h"

#include <QString>

class GeneralDataPage;
class GridEditor;
class ReturnsPage;
class SalesPage;
class WeibullModelPanel;
class QCloseEvent;

class FrmInput : public TabbedChildWindow
{
    Q_OBJECT

public:
    static constexpr const char *Name = "frmInput";

    explicit FrmInput(QWidget *parent = nullptr);
    ~FrmInput() override;

    void setMonthCountText(const QString &text); // TxtNMeses

    // The modelling help's "Aceitar": the fit goes to the model of the tab shown (2 or 3).
    void AceitarParametros(bool accept);
    // Copies the selected cells of the grid of the tab shown.
    void ClipCopy();
    // Takes what the general data, sales and returns tabs show but "Aceitar" has not yet taken,
    // with the same checks and messages; false when a value was refused (all stays on screen).
    bool acceptShownData();
    // The grid of the tab shown (tab 1, 4 or 5), null on the other tabs.
    GridEditor *shownGrid() const;
    // The marked chart of the tab shown (its cover panel hidden), or the grid last clicked.
    void copySelection() override;
    // The chart of the tab shown; on the use tab, unless its chart is marked, the charts of all
    // groups, as many pages as they need.
    bool printSelection(PrintJob &job) override;

signals:
    // What the main window shows of the product: the name in the status bar, "&Salvar" enabled.
    void productNameChanged(const QString &name);
    void saveEnabledChanged(bool enabled);
    // The window is asked to close: the receiver runs the close procedure (the save question) and
    // ignores the event to keep the window open, with what was typed, when a save did not happen.
    void closeRequested(QCloseEvent *event);

protected:
    // Opening: for a new product, or showing the loaded one when ProductLoaded is set.
    void load() override;
    // The tab rule: tab 3 is refused until the groups are accepted; tab 5 takes the sales months
    // as typed, and is refused when the user keeps counts whose sale month went.
    bool tabSelected(int tab) override;
    ChartControl *tabChart(int tab) const override;

    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdHelp_Click();
    void ChartWeibull_Click(WeibullModelPanel *panel);
    bool unmarkCharts();
    bool printAllGroups(PrintJob &job);

    GeneralDataPage *m_general = nullptr;
    WeibullModelPanel *m_life = nullptr;
    WeibullModelPanel *m_use = nullptr;
    SalesPage *m_sales = nullptr;
    ReturnsPage *m_returns = nullptr;
};
