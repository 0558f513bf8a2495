/*
 * Builds and lays out the multi-lot analysis window: four tab pages, each holding one panel widget
 * that carries that tab's charts, option frames, boxes, Plotar buttons or table, all sized in
 * twips. The constructor makes the pages, the panels and the close button, then each build
 * function fills one panel. load sets the starting options, the table headings and the money boxes
 * once the window is in place. layoutControls recomputes every position from the window and page
 * sizes and runs on window resizes and on the page resizes that eventFilter sees. The gain and
 * service-post charts stay behind opaque cover widgets until a Plotar succeeds.
 */
#include "FrmCusto.h"

#include "AnalysisHost.h"
#include "GridCells.h"
#include "WindowSupport.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "shell/TwipsLayout.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

// Design sizes, in twips.
constexpr double CloseWidth = 1077;
constexpr double CloseHeight = 375;
constexpr double PlotWidth = 1095;
constexpr double PlotHeight = 375;
constexpr double DesignWidth = 7400;
constexpr double DesignHeight = 5300;

// Frames start at left 120, top 0. layoutControls later moves them to the bottom of their panel,
// keeping the size given here.
QGroupBox *AddFrame(QWidget *parent, int index, const QString &title, double width, double height)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setObjectName(Indexed("Frame", index));
    SetTwipsGeometry(frame, 120, 0, width, height);
    return frame;
}

QRadioButton *AddOption(QGroupBox *frame, const char *name, int index, const QString &caption,
                        double top)
{
    auto *option = new QRadioButton(caption, frame);
    option->setObjectName(Indexed(name, index));
    // The option spans the frame's width less 180 twips, about 1755 in a 1935-twip frame. This is
    // why the frame needs its geometry first, which AddFrame sets.
    SetTwipsGeometry(option, 120, top, PixelsToTwips(frame->width()) - 180, 255);
    return option;
}

QLineEdit *AddBox(QWidget *parent, const QString &name, double left, double top, double width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    // Every box is 285 twips tall.
    SetTwipsGeometry(box, left, top, width, 285);
    return box;
}

QLabel *AddLabel(QWidget *parent, const QString &name, const QString &text, double left, double top,
                 double width, double height)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTwipsGeometry(label, left, top, width, height);
    return label;
}

QPushButton *AddButton(QWidget *parent, const QString &name, const QString &caption, double width,
                       double height)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // Placed at 0,0. layoutControls moves both Plotar buttons to the panel's bottom-right corner.
    SetTwipsGeometry(button, 0, 0, width, height);
    return button;
}

ChartControl *AddChart(QWidget *parent, const QString &name, double top, double height)
{
    auto *chart = new ChartControl(parent);
    chart->setObjectName(name);
    // Charts start 120 twips in and 6375 wide. layoutControls keeps their left and top and
    // recomputes width and height.
    SetTwipsGeometry(chart, 120, top, 6375, height);
    return chart;
}

QWidget *AddCover(QWidget *parent, const QString &name)
{
    auto *cover = new QWidget(parent);
    cover->setObjectName(name);
    // An opaque panel in the window colour. layoutControls gives it its chart's geometry and
    // raises it, so it hides the chart until Plotar succeeds.
    cover->setAutoFillBackground(true);
    cover->setBackgroundRole(QPalette::Window);
    return cover;
}

} // namespace

FrmCusto::FrmCusto(QWidget *parent)
    : AnalysisWindow(Name, QStringLiteral("Análise: Vários Lotes"), parent)
{
    const QList<QWidget *> pages =
        addTabs({{"Falhas ao Longo do Tempo", "Longo"},
                 {"Ganhos vs. Perda", "Custo"},
                 {"Assistência Técnica", "Dimensionamento", "Postos de assistência técnica"},
                 {"Tabela", ""}});
    for (int i = 0; i < 4; ++i) {
        // Page resizes reach eventFilter, which lays the panels out again when the tab strip
        // resizes a page.
        pages[i]->installEventFilter(this);
        // Each page gets a plain panel that every control of that tab is parented to.
        // layoutControls sizes all four from the page in front.
        m_frameBounds[i] = new QWidget(pages[i]);
        m_frameBounds[i]->setObjectName(Indexed("FrameBounds", i));
    }
    m_cmdClose = addCloseButton();
    // Sized here. layoutControls moves it to the bottom-right corner.
    SetTwipsGeometry(m_cmdClose, 0, 0, CloseWidth, CloseHeight);

    // Order matters: buildPostsTab watches the money boxes made by buildGainTab and the chart made
    // by buildFailuresTab.
    buildFailuresTab();
    buildGainTab();
    buildPostsTab();
    buildTableTab();
}

QString FrmCusto::ClaimsPerPostShown()
{
    // Returns the open window's trimmed text as typed, not the normalised m_claimsPerPost. For
    // example, " 15 " gives "15".
    if (const auto *open = Find<FrmCusto>())
        if (const QString text = open->m_txtPedidos->text().trimmed(); !text.isEmpty())
            return text;
    return QString::number(DefaultClaimsPerPost);
}

FrmCusto::~FrmCusto() = default;

void FrmCusto::buildFailuresTab()
{
    QWidget *panel = m_frameBounds[0];
    m_chartFalhas = AddChart(panel, QStringLiteral("ChartFalhas"), 210, 2500);
    m_frame[0] = AddFrame(panel, 0, QStringLiteral("Escala Gráfica: "), 1935, 855);
    m_optEscala[0] = AddOption(m_frame[0], "OptEscala", 0, QStringLiteral("Mesma"), 240);
    m_optEscala[1] = AddOption(m_frame[0], "OptEscala", 1, QStringLiteral("Individualizadas"), 520);
    m_frame[1] = AddFrame(panel, 1, QStringLiteral("Gráfico: "), 1935, 855);
    m_optGraph[0] = AddOption(m_frame[1], "OptGraph", 0, QStringLiteral("Falhas"), 240);
    m_optGraph[1] = AddOption(m_frame[1], "OptGraph", 1, QStringLiteral("Reclamações"), 520);
    for (int i = 0; i < 2; ++i) {
        // clicked fires on user clicks but not on setChecked, so load, shown and chartVersions
        // call these handlers themselves.
        connect(m_optEscala[i], &QRadioButton::clicked, this, [this, i] { OptEscala_Click(i); });
        connect(m_optGraph[i], &QRadioButton::clicked, this, [this, i] { OptGraph_Click(i); });
    }
}

void FrmCusto::buildGainTab()
{
    QWidget *panel = m_frameBounds[1];
    m_chartCusto = AddChart(panel, QStringLiteral("ChartCusto"), 210, 2325);
    m_pictCustos = AddCover(panel, QStringLiteral("PictCustos"));
    m_frame[2] = AddFrame(panel, 2, QStringLiteral("Escala Gráfica: "), 1695, 975);
    m_optCustos[0] = AddOption(m_frame[2], "OptCustos", 0, QStringLiteral("Mesma"), 240);
    m_optCustos[1] = AddOption(m_frame[2], "OptCustos", 1, QStringLiteral("Individualizadas"), 520);
    // An untitled frame holding the gain and loss labels and boxes.
    m_frame[3] = AddFrame(panel, 3, QString(), 2775, 975);
    AddLabel(m_frame[3], QStringLiteral("LblGanho"), QStringLiteral("Ganho/un. vendida ($)"), 120,
             240, 1650, 255);
    m_txtLucro = AddBox(m_frame[3], QStringLiteral("TxtLucro"), 1800, 240, 855);
    AddLabel(m_frame[3], QStringLiteral("LblCusto"),
             QStringLiteral("Perda média por reclamação  ($)"), 120, 480, 1650, 435);
    m_txtCusto = AddBox(m_frame[3], QStringLiteral("TxtCusto"), 1800, 600, 855);
    m_cmdPlot[0] = AddButton(panel, QStringLiteral("cmdPlot(0)"), QStringLiteral("Plotar"),
                             PlotWidth, PlotHeight);

    for (int i = 0; i < 2; ++i) {
        // Scale options stay disabled until cmdPlot_Click gets a successful gain-versus-loss plot.
        m_optCustos[i]->setEnabled(false);
        connect(m_optCustos[i], &QRadioButton::clicked, this, [this, i] { OptCustos_Click(i); });
    }
    // Each edit is parsed at once into CurrentProduct, or else marks its box as out of range.
    connect(m_txtLucro, &QLineEdit::textChanged, this, [this] { TxtMoney_Change(0); });
    connect(m_txtCusto, &QLineEdit::textChanged, this, [this] { TxtMoney_Change(1); });
    connect(m_cmdPlot[0], &QPushButton::clicked, this, [this] { cmdPlot_Click(0); });
    // Hidden behind its cover until the first successful Plotar shows it.
    m_chartCusto->hide();
}

void FrmCusto::buildPostsTab()
{
    QWidget *panel = m_frameBounds[2];
    m_chartPostos = AddChart(panel, QStringLiteral("ChartPostos"), 240, 2805);
    m_pictPostos = AddCover(panel, QStringLiteral("PictPostos"));
    m_lblRec = AddLabel(panel, QStringLiteral("LblRec"),
                        QStringLiteral("Nº de  Reclamações que um posto pode atender por mês"), 120,
                        0, 2310, 435);
    m_txtPedidos = AddBox(panel, QStringLiteral("TxtPedidos"), 2520, 0, 615);
    m_txtPedidos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starts at the same default that m_claimsPerPost holds.
    m_txtPedidos->setText(QString::number(DefaultClaimsPerPost));
    m_cmdPlot[1] = AddButton(panel, QStringLiteral("cmdPlot(1)"), QStringLiteral("Plotar"),
                             PlotWidth, PlotHeight);
    connect(m_cmdPlot[1], &QPushButton::clicked, this, [this] { cmdPlot_Click(1); });
    m_chartPostos->hide();

    for (QLineEdit *box : {m_txtLucro, m_txtCusto, m_txtPedidos}) {
        watchBox(box); // Enter moves on; leaving TxtPedidos checks it
        SelectAllOnFocus(box);
    }
    for (ChartControl *chart : {m_chartFalhas, m_chartCusto, m_chartPostos})
        watchChart(chart);
}

void FrmCusto::buildTableTab()
{
    m_tabelaGrd = new QTableWidget(m_frameBounds[3]);
    m_tabelaGrd->setObjectName(QStringLiteral("TabelaGrd"));
    SetUpGrid(m_tabelaGrd);
    SetTwipsGeometry(m_tabelaGrd, 120, 240, 6375, 3375);
    // Only the two title rows exist until PlotFailuresChart adds one row per period.
    ResizeGrid(m_tabelaGrd, 2, 7, 2, 1);
    watchTable(m_tabelaGrd);
}

void FrmCusto::load()
{
    // Each option is checked and then its handler is called, because setChecked does not emit
    // clicked. OptGraph_Click plots failures and applies whichever scale option is checked at that
    // moment; OptEscala_Click then forces the common scale.
    m_optGraph[0]->setChecked(true);
    OptGraph_Click(0);
    m_optEscala[0]->setChecked(true);
    OptEscala_Click(0);
    // Needs the grid from buildTableTab. It also sets spans on the fixed-rows overlay if one
    // exists.
    SetUpTableHeader();
    keepFigures(); // those of the run that opened the window
    // The boxes show the amounts that "Plotar" uses: those typed at an earlier opening.
    for (QLineEdit *box : {m_txtLucro, m_txtCusto}) {
        const Money amount =
            box == m_txtLucro ? CurrentProduct.GainPerUnit : CurrentProduct.LossPerClaim;
        // A zero amount shows a blank box. setText fires textChanged, so TxtMoney_Change parses
        // each box again into CurrentProduct.
        box->setText(amount.units == 0 ? QString() : DefaultNumberText(amount.toDouble()));
    }

    layoutControls();
    // The minimum is 0.72 × 7400 = 5328 design twips wide and the full 5300 tall, each scaled by
    // ScaleX or ScaleY before conversion to pixels.
    if (QMdiSubWindow *sub = SubWindowOf(this)) {
        // Narrower than at opening down to 72 %, never lower.
        sub->setMinimumSize(TwipsToPixels(0.72 * DesignWidth * ScaleX),
                            TwipsToPixels(DesignHeight * ScaleY));
    }
}

void FrmCusto::showOnTab(int tab)
{
    // showNormal restores a minimised or maximised subwindow before the tab is selected.
    if (QMdiSubWindow *sub = SubWindowOf(this))
        sub->showNormal();
    selectTab(tab);
}

bool FrmCusto::hasCurrentFigures() const
{
    const AnalysisHost *host = AnalysisHost::instance();
    // All three must hold: a ready sample, a host, and the host's multi-lot generation equal to
    // the sample's.
    return SampleReady && host && host->multiLotGeneration() == SampleGeneration;
}

void FrmCusto::figuresOutdated()
{
    // Queued, so the rerun starts after the current event is handled. With no host, or when
    // runMultiLot fails, the window closes.
    QMetaObject::invokeMethod(
        this,
        [this] {
            AnalysisHost *host = AnalysisHost::instance();
            if (!host || !host->runMultiLot(MultiLotView))
                closeWindow();
        },
        Qt::QueuedConnection);
}

void FrmCusto::shown()
{
    // Tabs are numbered 1..4 as in showOnTab, hence the + 1.
    selectTabQuietly(MultiLotView + 1);
    // Unlike load, only the checks are set here. The plot and the common scale are applied
    // directly instead of through the click handlers.
    m_optGraph[0]->setChecked(true);
    m_optEscala[0]->setChecked(true);
    PlotFailuresChart(0);
    ApplyScaleOption(m_chartFalhas, 0);
}

void FrmCusto::enterPressed(QLineEdit *box)
{
    FocusNextControl(box);
}

ChartControl *FrmCusto::chart(int tab) const
{
    // Tabs are numbered 1..4. Tab 4 is the table and has no chart.
    switch (tab) {
    case 1:
        return m_chartFalhas;
    case 2:
        return m_chartCusto;
    case 3:
        return m_chartPostos;
    default:
        return nullptr;
    }
}

ChartControl *FrmCusto::tabChart(int tab) const
{
    // A covered chart gives null, so copy and print skip a chart that has not been plotted yet.
    return isChartCovered(tab) ? nullptr : chart(tab);
}

std::function<void(int)> FrmCusto::chartVersions(int tab)
{
    if (tab == 3) // the service posts have one version only
        return {};
    // Both versions on one page; the second stays shown, its option button checked.
    return [this, tab](int version) {
        (tab == 1 ? m_optGraph : m_optCustos)[version]->setChecked(true);
        // The option is checked and its handler run: tab 1 plots failures or claims again, and tab
        // 2 applies the common or the individual scale.
        if (tab == 1)
            OptGraph_Click(version);
        else
            OptCustos_Click(version);
    };
}

bool FrmCusto::isChartCovered(int tab) const
{
    // isHidden reads the cover's own flag, so a cover on a tab that is not in front still counts.
    return (tab == 2 && !m_pictCustos->isHidden()) || (tab == 3 && !m_pictPostos->isHidden());
}

bool FrmCusto::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // A tab page sized by the tab strip: lay its panel out.
        if (std::any_of(
                m_frameBounds.begin(), m_frameBounds.end(),
                [watched](const QWidget *panel) { return panel->parentWidget() == watched; }))
            layoutControls();
        break;
    case QEvent::FocusOut:
        if (watched == m_txtPedidos) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Leaving the box for another control, not the window losing the focus.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                TxtPedidos_LostFocus();
        }
        break;
    default:
        break;
    }
    // The event is never consumed here, so the base class filter sees it too.
    return AnalysisWindow::eventFilter(watched, event);
}

void FrmCusto::resizeEvent(QResizeEvent *event)
{
    AnalysisWindow::resizeEvent(event);
    // width() and height() already hold the new size when layoutControls reads them.
    layoutControls();
}

void FrmCusto::layoutControls()
{
    const auto place = FitTwipsGeometry;
    const auto moveTo = MoveTwips;
    const auto twips = [](int pixels) { return PixelsToTwips(pixels); };

    const double w = twips(width());
    const double h = twips(height());
    // All in twips. At 7400 × 5300 the close button sits at 7400 − 1077 − 120 = 6203, 5300 − 375 −
    // 120 = 4805, and the tab strip gets 7160 × 4565.
    place(m_cmdClose, w - CloseWidth - 120, h - CloseHeight - 120, CloseWidth, CloseHeight);
    place(tabStrip(), 120, 120, w - 240, h - CloseHeight - 3 * 120);

    // The tab strip sizes only the page in front; every panel takes that client area.
    const QWidget *client = tabStrip()->currentWidget();
    for (QWidget *panel : m_frameBounds)
        place(panel, 50, 0, twips(client->width()) - 120, twips(client->height()) - 120);
    // The panel size is read back from the first panel. All four were placed alike, so its width
    // and height serve every tab.
    const double pw = twips(m_frameBounds[0]->width());
    const double ph = twips(m_frameBounds[0]->height());
    // Frames end 480 twips above the panel's bottom edge. Tab 2's frames are 975 twips tall
    // against 855 on tab 1, so they start higher.
    const double frameTop01 = ph - twips(m_frame[0]->height()) - 480;
    const double frameTop23 = ph - twips(m_frame[2]->height()) - 480;

    // Tab 1
    moveTo(m_frame[0], 120, frameTop01);
    // Frame 1 starts to the right of frame 0 with a 120-twip gap: 1935 + 240 = 2175.
    moveTo(m_frame[1], twips(m_frame[0]->width()) + 2 * 120,
           ph - twips(m_frame[1]->height()) - 480);
    // Tab 2
    moveTo(m_frame[2], 120, frameTop23);
    moveTo(m_frame[3], twips(m_frame[2]->width()) + 2 * 120, frameTop23);
    // Both "Plotar" buttons
    for (QPushButton *plot : m_cmdPlot)
        moveTo(plot, pw - PlotWidth - 240, ph - PlotHeight - 480);
    // Tab 3
    const double plotTop = twips(m_cmdPlot[1]->y());
    // The label and the box keep their left and drop to the Plotar button's top, so tab 3's
    // controls share its bottom row.
    moveTo(m_lblRec, twips(m_lblRec->x()), plotTop);
    moveTo(m_txtPedidos, twips(m_txtPedidos->x()), plotTop);

    const auto chartBox = [&](ChartControl *chart, double below) {
        const double left = twips(chart->x());
        const double top = twips(chart->y());
        // The width takes the left margin three times off the panel width. The height leaves room
        // for what sits below plus 700 twips. For example, ph 4000, top 210 and frames of 855 give
        // 4000 − 210 − 855 − 700 = 2235.
        place(chart, left, top, pw - 3 * left, ph - top - below - 700);
    };
    chartBox(m_chartFalhas, twips(m_frame[0]->height()));
    // Measured against the 855-twip frames of tab 1, so it ends 100 twips above its own frames.
    chartBox(m_chartCusto, twips(m_frame[1]->height()));
    chartBox(m_chartPostos, PlotHeight);
    // Covers take their chart's geometry on every layout and are raised above it.
    m_pictCustos->setGeometry(m_chartCusto->geometry());
    m_pictPostos->setGeometry(m_chartPostos->geometry());
    m_pictCustos->raise();
    m_pictPostos->raise();

    // Tab 4
    const double gridLeft = twips(m_tabelaGrd->x());
    const double gridTop = twips(m_tabelaGrd->y());
    place(m_tabelaGrd, gridLeft, gridTop, pw - 3 * gridLeft, ph - gridTop - 700);
    // Seven equal columns share the grid's width less 300 twips. At 6375 twips each column gets
    // round(6075 / 7) = 868.
    const double column = std::nearbyint((twips(m_tabelaGrd->width()) - 300) / 7);
    // A grid 300 twips wide or less keeps its previous column widths.
    if (column > 0) {
        for (int c = 0; c < m_tabelaGrd->columnCount(); ++c)
            m_tabelaGrd->setColumnWidth(c, TwipsToPixels(column));
    }
}
