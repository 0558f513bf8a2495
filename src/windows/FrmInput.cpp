#include "FrmInput.h"

#include "FrmModelagem.h"
#include "GeneralDataPage.h"
#include "GridEditor.h"
#include "SalesPage.h"
#include "WeibullModelPanel.h"
#include "WindowSupport.h"
#include "model/AppState.h"
#include "model/GroupAcceptance.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Printing.h"
#include "shell/Shell.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

FrmInput::FrmInput(QWidget *parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmInput"));
    setWindowTitle(QStringLiteral("Entrada de Dados"));
    setFont(DesignFont(8.25));

    m_tabStrip = new QTabWidget(this);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip"));
    m_general = new GeneralDataPage;
    m_life = new WeibullModelPanel(WeibullModelPanel::Kind::Life);
    m_use = new WeibullModelPanel(WeibullModelPanel::Kind::Use);
    m_sales = new SalesPage;
    const struct
    {
        QWidget *page;
        const char *caption;
        const char *key;
        const char *tip;
    } tabs[] = {
        {m_general, "Dados Iniciais", "Dados", "Dados gerais do produto/grupos de usuários"},
        {m_life, "Tempo de Vida", "Life", ""},
        {m_use, "Tempo de Uso", "Use", ""},
        {m_sales, "Vendas", "Vendas", "Dados de vendas realizadas ou previstas"},
    };
    for (int i = 0; i < 4; ++i) {
        m_tabStrip->addTab(tabs[i].page, QString::fromUtf8(tabs[i].caption));
        m_tabStrip->tabBar()->setTabData(i, QString::fromLatin1(tabs[i].key));
        m_tabStrip->setTabToolTip(i, QString::fromUtf8(tabs[i].tip));
    }

    connect(m_tabStrip, &QTabWidget::currentChanged, this, &FrmInput::TabStrip_Click);
    connect(m_general, &GeneralDataPage::productNameChanged, this, &FrmInput::productNameChanged);
    connect(m_general, &GeneralDataPage::saveEnabledChanged, this, &FrmInput::saveEnabledChanged);
    connect(m_sales, &SalesPage::saveEnabledChanged, this, &FrmInput::saveEnabledChanged);
    connect(m_general, &GeneralDataPage::unitChanged, this, [this](const QString &unit) {
        m_life->setUnit(unit);
        m_use->setUnit(unit);
    });
    connect(m_general, &GeneralDataPage::groupsAccepted, this, [this] {
        m_use->listGroups();
        m_use->selectGroupEntry(0);
    });
    for (WeibullModelPanel *panel : {m_life, m_use}) {
        connect(panel, &WeibullModelPanel::helpRequested, this, &FrmInput::cmdHelp_Click);
        connect(panel, &WeibullModelPanel::chartClicked, this,
                [this, panel] { ChartWeibull_Click(panel); });
    }
    for (GridEditor *editor : {m_general->gridEditor(), m_sales->gridEditor()})
        editor->setUnmarkCharts([this] { return unmarkCharts(); });
}

FrmInput::~FrmInput() = default;

void FrmInput::Form_Load()
{
    SampleReady = false;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->setMinimumSize(TwipsToPixels(5180 * ScaleX), TwipsToPixels(5194 * ScaleY));
    m_tabStrip->setCurrentIndex(0);

    if (!ProductLoaded) {
        m_general->startNew();
        m_sales->startNew();
        // The record holds what the window shows, so that a product saved without "Aceitar"
        // is stored as shown: warranty 360, lot 100, one group with the whole share.
        CurrentProduct.WarrantyDays = 360;
        CurrentProduct.LotSize = 100;
        CurrentProduct.GroupCount = 1;
        CurrentProduct.Groups = AcceptGroups({{}, {}}, {}, false).groups;
        GroupsAccepted = false;
        emit saveEnabledChanged(false);
        emit productNameChanged(QString());
        GeneralDataAccepted = false;
    } else {
        const ProductData &p = CurrentProduct;
        m_sales->showProduct(p);
        m_use->listGroups();
        m_life->showLifeModel();
        m_general->showProduct(p);
        emit saveEnabledChanged(true);
        SetBusyPointer(false);
        ShowStatus(QString());
        GroupsAccepted = true;
        GeneralDataAccepted = true;
    }
    emit tabShown(1);
}

void FrmInput::selectTab(int tab)
{
    const int index = std::clamp(tab, 1, 4) - 1;
    if (m_tabStrip->currentIndex() == index)
        TabStrip_Click(index); // the rule applies to every selection
    else
        m_tabStrip->setCurrentIndex(index);
}

int FrmInput::selectedTab() const
{
    return m_tabStrip->currentIndex() + 1;
}

void FrmInput::setMonthCountText(const QString &text)
{
    m_sales->setMonthCountText(text);
}

void FrmInput::TabStrip_Click(int index)
{
    if (index == 2) {
        if (GroupsAccepted) {
            m_use->selectGroupEntry(0);
        } else {
            m_tabStrip->setCurrentIndex(0); // back on tab 1 before the message
            ShowMessage(QStringLiteral("Opção disponível somente após o preenchimento dos dados "
                                       "referentes aos grupos de usuários. Favor,  informe-os e, "
                                       "após, selecione o botão ACEITAR."),
                        QStringLiteral("Aviso do Veltrio 2000"), MessageIcon::Warning);
            return;
        }
    }
    emit tabShown(index + 1);
}

void FrmInput::AceitarParametros(bool accept)
{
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
    connect(help, &FrmModelagem::parametersAccepted, this, &FrmInput::AceitarParametros,
            Qt::UniqueConnection);
}

void FrmInput::ChartWeibull_Click(WeibullModelPanel *panel)
{
    GridSelected = false;
    ChartControl *chart = panel->chart();
    if (chart->borderType() == 4) {
        chart->setBorderType(0);
        ChartSelected = false;
    } else {
        chart->setBorderType(4);
        (panel == m_life ? m_use : m_life)->chart()->setBorderType(0);
        ChartSelected = true;
    }
}

// A grid selection takes the mark from the charts.
bool FrmInput::unmarkCharts()
{
    bool marked = false;
    for (ChartControl *chart : {m_life->chart(), m_use->chart(), m_sales->chart()}) {
        if (chart->borderType() != 0) {
            chart->setBorderType(0);
            marked = true;
        }
    }
    return marked;
}

void FrmInput::copySelection()
{
    // A chart counts as marked only by its own mark, never by another chart's shared flag.
    const auto copyMarked = [](ChartControl *chart, bool current) {
        if (chart->borderType() != 4 || !current)
            return;
        chart->copyToClipboard(ChartCopyFormat);
        chart->setBorderType(0);
    };
    switch (selectedTab()) {
    case 1:
        if (GridSelected)
            ClipCopy();
        break;
    case 2:
        copyMarked(m_life->chart(), m_life->chartCurrent());
        break;
    case 3:
        copyMarked(m_use->chart(), m_use->chartCurrent());
        break;
    case 4:
        copyMarked(m_sales->chart(), m_sales->chartCurrent());
        if (GridSelected)
            ClipCopy();
        break;
    default:
        break;
    }
}

namespace {

// One chart alone on a page.
bool PrintAlone(ChartControl *chart, int scaleMode, const QRectF &box)
{
    QPrinter *printer = StartPrintJob();
    if (!printer)
        return true;
    QPainter page;
    if (!page.begin(printer))
        return false;
    chart->setBorderType(4);
    chart->drawTo(page, scaleMode, box);
    chart->setBorderType(0);
    return page.end();
}

} // namespace

bool FrmInput::printSelection()
{
    switch (selectedTab()) {
    case 2:
        return !m_life->chartCurrent() || PrintAlone(m_life->chart(), 4, {650, 200, 1000, 900});
    case 3:
        if (m_use->chart()->borderType() == 4 && m_use->chartCurrent()) {
            ChartSelected = false;
            return PrintAlone(m_use->chart(), 4, {650, 200, 900, 900});
        }
        if (!m_use->chartCurrent())
            return true;
        if (QPrinter *printer = StartPrintJob())
            return printAllGroups(*printer);
        return true;
    case 4:
        return !m_sales->chartCurrent() || PrintAlone(m_sales->chart(), 4, {650, 200, 1000, 900});
    default:
        return true;
    }
}

// Two charts a row; a row that would pass the foot of the page starts the next page.
bool FrmInput::printAllGroups(QPrinter &printer)
{
    QPainter page;
    if (!page.begin(&printer))
        return false;
    const double pageHeight = 2300.0 * page.device()->height() / page.device()->width();
    ChartControl *chart = m_use->chart();
    const int shown = m_use->groupEntry();
    int firstRow = 0;
    bool ok = true;
    for (int i = 0; i < CurrentProduct.GroupCount; ++i) {
        const int row = i / 2;
        if (row > firstRow && 200 + 900 * (row - firstRow + 1) > pageHeight) {
            ok = printer.newPage() && ok;
            firstRow = row;
        }
        // A group without a model draws nothing: the chart would still show the one before.
        const bool modelled = i + 1 < int(CurrentProduct.Groups.size()) &&
                              CurrentProduct.Groups[i + 1].Gamma != 0 &&
                              CurrentProduct.Groups[i + 1].Theta != 0;
        if (!modelled)
            continue;
        chart->setBorderType(4);
        m_use->selectGroupEntry(i);
        chart->drawTo(page, 4,
                      QRectF(200 + 1100 * (i % 2), 200 + 900 * (row - firstRow), 900, 900));
        chart->setBorderType(0);
    }
    if (shown >= 0)
        m_use->selectGroupEntry(shown);
    return page.end() && ok;
}

bool FrmInput::acceptShownData()
{
    return m_general->acceptShown() && m_sales->acceptShown();
}

GridEditor *FrmInput::shownGrid() const
{
    const int tab = selectedTab();
    return tab == 1 ? m_general->gridEditor() : tab == 4 ? m_sales->gridEditor() : nullptr;
}

void FrmInput::ClipCopy()
{
    const int tab = selectedTab();
    if (tab == 1)
        m_general->gridEditor()->ClipCopy();
    else if (tab == 4)
        m_sales->gridEditor()->ClipCopy();
}

void FrmInput::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int margin = TwipsToPixels(120);
    m_tabStrip->setGeometry(margin, margin, std::max(0, width() - 2 * margin),
                            std::max(0, height() - 2 * margin));
}

void FrmInput::closeEvent(QCloseEvent *event)
{
    MarkChildWindowClosing(this);
    event->accept();
    emit closeRequested(event);
    if (!event->isAccepted())
        MarkChildWindowClosing(this, false);
}
