/*
 * Builds the data entry window from five page objects, wires them to each other and to the
 * window's own signals, and applies the rules for moving between tabs. The pages share product
 * state through globals such as CurrentProduct, GroupsAccepted, GeneralDataAccepted and
 * GridSelected. The pages also reach each other through callbacks set here: the returns page reads
 * the sales months and can make the sales page accept them, and each grid editor can clear chart
 * marks. load() either resets everything for a new product or shows the loaded one. Tab numbers
 * used here run from 1 to 5, while tabStrip()->setCurrentIndex takes the zero-based index.
 */
#include "FrmInput.h"

#include "FrmModelagem.h"
#include "GeneralDataPage.h"
#include "GridEditor.h"
#include "ReturnsPage.h"
#include "SalesPage.h"
#include "WeibullModelPanel.h"
#include "WindowSupport.h"
#include "model/AppState.h"
#include "model/GroupAcceptance.h"
#include "model/MessageTexts.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Printing.h"
#include "shell/Shell.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTabWidget>

// The pages must exist before addTabs and the connections below, which all refer to them; the
// order given to addTabs fixes the numbers tab 1 to tab 5 used throughout the window.
FrmInput::FrmInput(QWidget *parent)
    : TabbedChildWindow(Name, QStringLiteral("Entrada de Dados"), parent)
{
    m_general = new GeneralDataPage;
    m_life = new WeibullModelPanel(WeibullModelPanel::Kind::Life);
    m_use = new WeibullModelPanel(WeibullModelPanel::Kind::Use);
    m_sales = new SalesPage;
    m_returns = new ReturnsPage;
    addTabs({{"Dados Iniciais", "Dados", "Dados gerais do produto/grupos de usuários", m_general},
             {"Tempo de Vida", "Life", "", m_life},
             {"Tempo de Uso", "Use", "", m_use},
             {"Vendas", "Vendas", "Dados de vendas realizadas ou previstas", m_sales},
             {"Retornos", "Retornos", "Retornos de campo por mês de venda e mês do retorno",
              m_returns}});
    // Both callbacks run only when the returns page calls them, so they see the sales page as it
    // is at that moment, including months typed but not yet accepted.
    m_returns->setSalesSource([this] { return m_sales->typedMonths(); },
                              [this] { return m_sales->acceptShown(); });
    // Sales months that go take their returns with them only when the user agrees.
    m_sales->setBeforeAccept([this] { return m_returns->followTypedSales(); });
    // Save enablement from the general, sales and returns pages reaches the main window through
    // this one signal.
    connect(m_returns, &ReturnsPage::saveEnabledChanged, this, &FrmInput::saveEnabledChanged);

    connect(m_general, &GeneralDataPage::productNameChanged, this, &FrmInput::productNameChanged);
    connect(m_general, &GeneralDataPage::saveEnabledChanged, this, &FrmInput::saveEnabledChanged);
    connect(m_sales, &SalesPage::saveEnabledChanged, this, &FrmInput::saveEnabledChanged);
    // Both model panels always get the same unit, so life and use stay expressed in the unit
    // chosen on tab 1.
    connect(m_general, &GeneralDataPage::unitChanged, this, [this](const QString &unit) {
        m_life->setUnit(unit);
        m_use->setUnit(unit);
    });
    // After the groups are accepted, the use panel relists them and shows the first entry, so tab
    // 3 opens on a valid group.
    connect(m_general, &GeneralDataPage::groupsAccepted, this, [this] {
        m_use->listGroups();
        m_use->selectGroupEntry(0);
    });
    // Both panels share one help handler; the chart click passes the panel itself so that
    // ChartWeibull_Click can tell which chart is the other one.
    for (WeibullModelPanel *panel : {m_life, m_use}) {
        connect(panel, &WeibullModelPanel::helpRequested, this, &FrmInput::cmdHelp_Click);
        connect(panel, &WeibullModelPanel::chartClicked, this,
                [this, panel] { ChartWeibull_Click(panel); });
    }
    // A grid editor calls this when it takes a selection; the bool tells it whether any chart mark
    // had to be removed.
    for (GridEditor *editor :
         {m_general->gridEditor(), m_sales->gridEditor(), m_returns->gridEditor()})
        editor->setUnmarkCharts([this] { return unmarkCharts(); });
}

FrmInput::~FrmInput() = default;

void FrmInput::load()
{
    // Runs before the pages are filled, in both the new and the loaded case.
    EngineInputsChanged();
    if (QMdiSubWindow *sub = SubWindowOf(this))
        sub->setMinimumSize(TwipsToPixels(5180 * ScaleX), TwipsToPixels(5194 * ScaleY));
    tabStrip()->setCurrentIndex(0);

    // New product: the pages start empty and the globals are reset, so tab 3 stays refused and
    // saving stays off until the user accepts.
    if (!ProductLoaded) {
        m_general->startNew();
        m_sales->startNew();
        m_returns->startNew();
        // The record holds what the window shows, so that a product saved without "Aceitar"
        // is stored as shown: warranty 360, lot 100, one group with the whole share.
        CurrentProduct.WarrantyDays = 360;
        CurrentProduct.LotSize = 100;
        CurrentProduct.GroupCount = 1;
        CurrentProduct.Groups = AcceptGroups({{}, {}}, {}, false).groups;
        // Keeps tabSelected refusing tab 3 until "Aceitar" accepts the groups on tab 1.
        GroupsAccepted = false;
        emit saveEnabledChanged(false);
        emit productNameChanged(QString());
        GeneralDataAccepted = false;
    } else {
        const ProductData &p = CurrentProduct;
        m_sales->showProduct(p);
        m_returns->showProduct(p);
        m_use->listGroups();
        m_life->showLifeModel();
        m_general->showProduct(p);
        emit saveEnabledChanged(true);
        SetBusyPointer(false);
        ShowStatus(QString());
        GroupsAccepted = true;
        GeneralDataAccepted = true;
    }
    // Emitted in both branches; tab 1 is the one selected by setCurrentIndex(0) above.
    emit tabShown(1);
}

void FrmInput::setMonthCountText(const QString &text)
{
    m_sales->setMonthCountText(text);
}

bool FrmInput::tabSelected(int tab)
{
    // Tab 5 is allowed only after the returns page has followed the sales months as typed;
    // otherwise the strip goes back to index 3, which is tab 4.
    if (tab == 5) {
        if (m_returns->followTypedSales())
            return true;
        tabStrip()->setCurrentIndex(3); // back on the sales, whose months the user keeps
        return false;
    }
    if (tab != 3)
        return true;
    if (!GroupsAccepted) {
        tabStrip()->setCurrentIndex(0); // back on tab 1 before the message
        ShowMessage(QStringLiteral("Opção disponível somente após o preenchimento dos dados "
                                   "referentes aos grupos de usuários. Favor,  informe-os e, "
                                   "após, selecione o botão ACEITAR."),
                    Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    // Entering tab 3 always shows the first group entry.
    m_use->selectGroupEntry(0);
    return true;
}

void FrmInput::AceitarParametros(bool accept)
{
    // A rejected fit changes nothing; an accepted one goes to the panel of the tab shown, and tabs
    // other than 2 and 3 ignore it.
    if (!accept)
        return;
    const int tab = selectedTab();
    if (tab == 2)
        m_life->acceptFit(FittedParameters);
    else if (tab == 3)
        m_use->acceptFit(FittedParameters);
}

void FrmInput::cmdHelp_Click()
{
    FrmModelagem *help = FrmModelagem::Open();
    // Qt::UniqueConnection stops repeated help clicks from stacking the same connection when Open
    // gives back the same window, so one "Aceitar" calls AceitarParametros once.
    connect(help, &FrmModelagem::parametersAccepted, this, &FrmInput::AceitarParametros,
            Qt::UniqueConnection);
}

void FrmInput::ChartWeibull_Click(WeibullModelPanel *panel)
{
    // The chart now holds the selection, so a later copy must not take the grid; the other panel's
    // chart is passed so that it can lose its mark.
    GridSelected = false;
    toggleChartMark(panel->chart(), {(panel == m_life ? m_use : m_life)->chart()});
}

// A grid selection takes the mark from the charts.
bool FrmInput::unmarkCharts()
{
    // Returns true when at least one of the three charts had a border; for example, with only the
    // life chart marked, it is reset and the result is true.
    bool marked = false;
    for (ChartControl *chart : {m_life->chart(), m_use->chart(), m_sales->chart()}) {
        if (chart->borderType() != ChartControl::BorderNone) {
            chart->setBorderType(ChartControl::BorderNone);
            marked = true;
        }
    }
    return marked;
}

ChartControl *FrmInput::tabChart(int tab) const
{
    // A chart counts only while it shows the model or sales it was drawn from.
    const auto current = [](ChartControl *chart, bool shown) { return shown ? chart : nullptr; };
    // Tabs 1 and 5 have no chart; tabs 2 to 4 report theirs only while chartCurrent() holds.
    switch (tab) {
    case 2:
        return current(m_life->chart(), m_life->chartCurrent());
    case 3:
        return current(m_use->chart(), m_use->chartCurrent());
    case 4:
        return current(m_sales->chart(), m_sales->chartCurrent());
    default:
        return nullptr;
    }
}

void FrmInput::copySelection()
{
    // The base class copies first; on a grid tab where the grid was last clicked, the grid cells
    // are also copied.
    TabbedChildWindow::copySelection();
    const int tab = selectedTab();
    if ((tab == 1 || tab == 4 || tab == 5) && GridSelected)
        ClipCopy();
}

bool FrmInput::printSelection(PrintJob &job)
{
    const int tab = selectedTab();
    // true means there was nothing to print or printing succeeded. On tab 3 a marked chart prints
    // alone; otherwise all groups are printed.
    switch (tab) {
    case 2:
        return !m_life->chartCurrent() || PrintChartAlone(job, *m_life->chart(), tabTitle(tab));
    case 3:
        if (!m_use->chartCurrent())
            return true;
        if (m_use->chart()->borderType() == ChartControl::BorderMarked)
            return PrintChartAlone(job, *m_use->chart(), tabTitle(tab));
        return printAllGroups(job);
    case 4:
        return !m_sales->chartCurrent() || PrintChartAlone(job, *m_sales->chart(), tabTitle(tab));
    default:
        return true;
    }
}

// Every group with a use model, the one shown coming back afterwards.
bool FrmInput::printAllGroups(PrintJob &job)
{
    // Entry i stands for CurrentProduct.Groups[i + 1], because Groups[0] is not a group entry.
    // With GroupCount 2, entries 0 and 1 test Groups[1] and Groups[2]; the entry shown before
    // printing is selected again afterwards.
    const int shown = m_use->groupEntry();
    const bool ok = PrintChartEntries(
        job, *m_use->chart(), tabTitle(3), CurrentProduct.GroupCount, [this](int i) {
            // A group without a model draws nothing: the chart would still show the one before.
            const bool modelled = i + 1 < int(CurrentProduct.Groups.size()) &&
                                  CurrentProduct.Groups[i + 1].Gamma != 0 &&
                                  CurrentProduct.Groups[i + 1].Theta != 0;
            if (modelled)
                m_use->selectGroupEntry(i);
            return modelled;
        });
    if (shown >= 0)
        m_use->selectGroupEntry(shown);
    return ok;
}

bool FrmInput::acceptShownData()
{
    // && stops at the first page that refuses: when the general data is refused, sales and returns
    // are not accepted at all.
    return m_general->acceptShown() && m_sales->acceptShown() && m_returns->acceptShown();
}

GridEditor *FrmInput::shownGrid() const
{
    const int tab = selectedTab();
    switch (tab) {
    case 1:
        return m_general->gridEditor();
    case 4:
        return m_sales->gridEditor();
    case 5:
        return m_returns->gridEditor();
    default:
        return nullptr;
    }
}

void FrmInput::ClipCopy()
{
    const int tab = selectedTab();
    if (tab == 1)
        m_general->gridEditor()->ClipCopy();
    else if (tab == 4)
        m_sales->gridEditor()->ClipCopy();
    else if (tab == 5)
        m_returns->gridEditor()->ClipCopy();
}

void FrmInput::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The tab strip is inset by 120 twips on every side; both sizes are clamped at 0 when the
    // window is smaller than two margins.
    const int margin = TwipsToPixels(120);
    tabStrip()->setGeometry(margin, margin, std::max(0, width() - 2 * margin),
                            std::max(0, height() - 2 * margin));
}

void FrmInput::closeEvent(QCloseEvent *event)
{
    // The base call comes first so that the event reaches the receiver already accepted; if the
    // receiver ignores it, the closing mark is cleared again because the window stays open.
    TabbedChildWindow::closeEvent(event); // marked as closing, accepted
    emit closeRequested(event);
    if (!event->isAccepted())
        MarkChildWindowClosing(this, false);
}
