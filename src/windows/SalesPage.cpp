/*
 * The sales tab of the data entry window: a count box, a three-column grid (month, year, volume)
 * under a header row, an Aceitar button and a chart with four chart-type options. showProduct
 * fills the grid from CurrentProduct and plots it. Enter in the box, or Aceitar, resizes the grid
 * through setMonthRows, which asks before dropping filled rows past the new count. accept runs the
 * window's check, then copies the grid into CurrentProduct's sales vectors, which are 1-based like
 * the grid rows (row 0 is the header), and replots.
 */
#include "SalesPage.h"

#include "GridCells.h"
#include "GridEditor.h"
#include "WindowSupport.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "model/ReturnRows.h"
#include "shell/ChartControl.h"
#include "shell/EscalaForm.h"
#include "shell/Platform.h"
#include "shell/TwipsLayout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// |floor(x)| of the box's numeric value, held to what a 16-bit count can store.
int MonthCount(const QString &text)
{
    // floor comes before fabs, so "-3.7" floors to -4 and gives 4. The negated comparison also
    // sends NaN to the cap, as it does "40000", which gives 32767.
    const double v = std::fabs(std::floor(NumericValue(text)));
    if (!(v <= std::numeric_limits<std::int16_t>::max()))
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<int>(v);
}

} // namespace

SalesPage::SalesPage(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("FrameData(3)"));
    setFont(DesignFont(9.75));
    const TwipsLayout at(this);
    QLabel *caption =
        at.label(QStringLiteral("LblVendas(0)"),
                 QStringLiteral("Número de Meses com Dados de Vendas "), 240, 300, 1850, 480);
    caption->setWordWrap(true);
    m_txtNMeses = at.box(QStringLiteral("TxtNMeses"), 2160, 360, 975);

    m_gridVendas = at.place(new QTableWidget(this), 120, 840, 3012, 2400);
    m_gridVendas->setObjectName(QStringLiteral("GridVendas"));
    SetUpGrid(m_gridVendas);

    m_cmdVendas = new QPushButton(QStringLiteral("Aceitar"), this);
    m_cmdVendas->setObjectName(QStringLiteral("cmdVendas"));
    // The button only gets its size here; resizeEvent keeps it at the bottom left.
    m_cmdVendas->resize(TwipsToPixels(1215), TwipsToPixels(375));

    m_chartVendas = at.place(new ChartControl(this), 3240, 350, 3500, 2800);
    m_chartVendas->setObjectName(QStringLiteral("ChartVendas"));
    // This cover takes the chart's geometry in resizeEvent and hides it until plotSales hides the
    // cover.
    m_pictGraph = new QWidget(this);
    m_pictGraph->setObjectName(QStringLiteral("PictGraph"));
    m_pictGraph->setAutoFillBackground(true);

    m_frameType = new QGroupBox(QStringLiteral("Tipo de Gráfico"), this);
    m_frameType->setObjectName(QStringLiteral("FrameType"));
    m_frameType->resize(TwipsToPixels(4560), TwipsToPixels(660));
    const char *types[] = {"2D-Bar", "3D-Bar", "Linhas", "Áreas"};
    const int lefts[] = {120, 1200, 2400, 3480};
    // The indices 0 to 3 are the cases OptType_Click switches on.
    for (int i = 0; i < 4; ++i) {
        m_optType[i] = TwipsLayout(m_frameType)
                           .place(new QRadioButton(QString::fromUtf8(types[i]), m_frameType),
                                  lefts[i], 300, 1060, 285);
        m_optType[i]->setObjectName(QStringLiteral("OptType(%1)").arg(i));
        connect(m_optType[i], &QRadioButton::clicked, this, [this, i] { OptType_Click(i); });
    }
    // Option 0 is 2D bars, the type plotSales also resets to.
    m_optType[0]->setChecked(true);
    m_pictGraph->raise();

    // Only the panel's caption takes the larger font.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setFont(DesignFont(8.25));

    connect(m_cmdVendas, &QPushButton::clicked, this, &SalesPage::cmdVendas_Click);
    connect(m_chartVendas, &ChartControl::clicked, this, &SalesPage::ChartVendas_Click);
    connect(m_chartVendas, &ChartControl::mouseReleased, this, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            EditChartScale(*m_chartVendas);
    });
    // eventFilter catches Enter in this box to apply the count.
    m_txtNMeses->installEventFilter(this);
    // A count typed and not yet confirmed is a change too: closing asks before it goes.
    connect(m_txtNMeses, &QLineEdit::textEdited, this, [] { UnsavedChanges = true; });
    SelectAllOnFocus(m_txtNMeses);
    m_salesEditor = new GridEditor(m_gridVendas, GridEditor::Kind::Sales, this);
    // A pasted block longer than the grid adds the months it needs.
    m_salesEditor->setGrowRows([this](int months) {
        BuildSalesGrid(3, months + 1);
        m_txtNMeses->setText(QString::number(months));
        return true;
    });
}

void SalesPage::startNew()
{
    // A new product starts with 12 empty months, and the chart stays hidden until an accept.
    BuildSalesGrid(3, 13);
    m_txtNMeses->setText(QStringLiteral("12"));
    m_chartVendas->hide();
}

void SalesPage::showProduct(const ProductData &p)
{
    // The loop stops at the shortest stored vector, so months without stored entries stay blank.
    BuildSalesGrid(3, p.SalesMonths + 1);
    if (p.SalesMonths != 0) {
        for (int r = 1; r <= m_gridVendas->rowCount() - 1; ++r) {
            if (r >= int(p.SalesMonth.size()) || r >= int(p.SalesYear.size()) ||
                r >= int(p.SalesVolume.size()))
                break;
            SetCellText(m_gridVendas, r, 0, QString::fromStdString(p.SalesMonth[r]));
            SetCellText(m_gridVendas, r, 1, QString::fromStdString(p.SalesYear[r]));
            SetCellText(m_gridVendas, r, 2, DefaultNumberText(p.SalesVolume[r]));
        }
    }
    m_txtNMeses->setText(QString::number(p.SalesMonths));
    // The stored series is what the grid shows: its chart is there when the tab is first shown.
    if (p.SalesMonths > 0)
        plotSales(p);
    else
        m_chartVendas->hide();
}

void SalesPage::setMonthCountText(const QString &text)
{
    m_txtNMeses->setText(text);
}

// Positions are worked in twips. place skips non-positive sizes, so a very small page leaves the
// grid and chart as they were.
void SalesPage::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    const double pw = PixelsToTwips(width());
    const double ph = PixelsToTwips(height());
    const auto px = [](double twips) { return TwipsToPixels(twips); };
    const auto twipsOf = [](int pixels) { return PixelsToTwips(pixels); };
    const auto place = [](QWidget *w, double left, double top, double width, double height) {
        if (width > 0 && height > 0)
            SetTwipsGeometry(w, left, top, width, height);
    };
    m_cmdVendas->move(px(120), px(ph - twipsOf(m_cmdVendas->height()) - 500));
    m_frameType->move(px(pw - twipsOf(m_frameType->width()) - 240),
                      px(ph - twipsOf(m_frameType->height()) - 480));
    const double gridLeft = twipsOf(m_gridVendas->x());
    const double gridTop = twipsOf(m_gridVendas->y());
    const double gridWidth = twipsOf(m_gridVendas->width());
    place(m_gridVendas, gridLeft, gridTop, gridWidth,
          ph - gridTop - twipsOf(m_frameType->height()) - 500);
    const double top = twipsOf(m_chartVendas->y());
    // The chart starts two grid-left gaps past the grid's right edge. For example, a left of 120
    // and a width of 3012 put it at 3372, and it stops 240 twips short of the right side.
    place(m_chartVendas, 3 * gridLeft + gridWidth, top, pw - 3 * gridLeft - gridWidth - 240,
          ph - top - twipsOf(m_frameType->height()) - 480);
    m_pictGraph->setGeometry(m_chartVendas->geometry());
}

bool SalesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtNMeses && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Returning true keeps the Enter key from going any further.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            TxtNMeses_Enter();
            FocusNextControl(m_txtNMeses);
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void SalesPage::TxtNMeses_Enter()
{
    // Zero becomes one month. The box then shows the normalized count, so "-3.7" reads "4".
    int months = MonthCount(m_txtNMeses->text());
    if (months == 0)
        months = 1;
    // When the user keeps the rows, setMonthRows has already put the box back and nothing is
    // stored.
    if (!setMonthRows(months))
        return;
    m_txtNMeses->setText(QString::number(months));
    // Only the count is passed on here; the month, year and volume texts wait for Aceitar.
    StoreEngineInput(CurrentProduct.SalesMonths, static_cast<std::int16_t>(months));
}

// Rows past the new count are scanned for any non-blank cell, keeping the first and last such row.
// With 14 rows and 10 months, data in rows 12 and 14 gives "dos meses 12 a 14", whatever lies
// between.
bool SalesPage::setMonthRows(int months)
{
    const int shown = m_gridVendas->rowCount() - 1;
    // A count of 0 still keeps one row, matching the two-row minimum BuildSalesGrid makes.
    const int kept = std::max(months, 1);
    int first = 0;
    int last = 0;
    for (int r = kept + 1; r <= shown; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (!CellText(m_gridVendas, r, c).trimmed().isEmpty()) {
                first = first ? first : r;
                last = r;
                break;
            }
        }
    }
    if (first) {
        const QString which = first == last
                                  ? QStringLiteral("do mês %1").arg(first)
                                  : QStringLiteral("dos meses %1 a %2").arg(first).arg(last);
        const Answer answer =
            Ask(QStringLiteral("Com %1 meses, as vendas %2 serão descartadas. Deseja continuar?")
                    .arg(months)
                    .arg(which),
                QStringLiteral("Atenção"), MessageIcon::Question, Buttons::YesNo);
        if (answer != Answer::Yes) {
            // On No the box goes back to the rows shown, not to the stored count.
            m_txtNMeses->setText(QString::number(shown));
            return false;
        }
    }
    BuildSalesGrid(3, months + 1);
    return true;
}

void SalesPage::BuildSalesGrid(int columns, int rows)
{
    // A single header row is widened to two, so one data row always shows. Hence the checks
    // against max(months + 1, 2).
    ResizeGrid(m_gridVendas, rows == 1 ? 2 : rows, columns, 1, 0);
    // The grid's width less 200 twips is shared evenly, minus 40 each: a 3012-twip grid gives
    // about 897 per column.
    const double width = (PixelsToTwips(m_gridVendas->width()) - 200) / columns - 40;
    if (width > 0) {
        for (int k = 0; k < columns; ++k)
            m_gridVendas->setColumnWidth(k, TwipsToPixels(width));
    }
    SetCellText(m_gridVendas, 0, 0, QStringLiteral("Mês"));
    SetCellText(m_gridVendas, 0, 1, QStringLiteral("Ano"));
    SetCellText(m_gridVendas, 0, 2, QStringLiteral("Vendas"));
}

void SalesPage::cmdVendas_Click()
{
    accept();
}

bool SalesPage::showsRecord() const
{
    const ProductData &p = CurrentProduct;
    // The series length comes from the year vector, whose slot 0 is unused.
    const int series = p.SalesYear.empty() ? 0 : int(p.SalesYear.size()) - 1;
    bool empty = true;
    // The empty check scans every data cell and stops at the first with text.
    for (int r = 1; r < m_gridVendas->rowCount() && empty; ++r)
        for (int c = 0; c < 3 && empty; ++c)
            empty = CellText(m_gridVendas, r, c).trimmed().isEmpty();
    if (empty && series == 0)
        return true;
    const int months = p.SalesMonths;
    // Box text, row count and all three vectors must match SalesMonths before the cells are
    // compared.
    if (m_txtNMeses->text() != QString::number(months) || series != months ||
        m_gridVendas->rowCount() != std::max(months + 1, 2) ||
        int(p.SalesMonth.size()) != months + 1 || int(p.SalesVolume.size()) != months + 1)
        return false;
    for (int i = 1; i <= months; ++i) {
        // Volumes are compared as DefaultNumberText shows them, the same form showProduct and
        // accept write.
        if (CellText(m_gridVendas, i, 0) != QString::fromStdString(p.SalesMonth[i]) ||
            CellText(m_gridVendas, i, 1) != QString::fromStdString(p.SalesYear[i]) ||
            CellText(m_gridVendas, i, 2) != DefaultNumberText(p.SalesVolume[i]))
            return false;
    }
    return true;
}

std::vector<std::optional<int>> SalesPage::typedMonths() const
{
    std::vector<std::optional<int>> months;
    // There is one entry per data row, in grid order. A row whose year and month texts
    // CalendarMonth cannot turn into a month gives an empty entry.
    for (int r = 1; r < m_gridVendas->rowCount(); ++r)
        months.push_back(CalendarMonth(CellText(m_gridVendas, r, 1).toStdString(),
                                       CellText(m_gridVendas, r, 0).toStdString()));
    return months;
}

bool SalesPage::acceptShown()
{
    // accept runs only when the grid differs from the record.
    return showsRecord() || accept();
}

bool SalesPage::accept()
{
    // The count comes from the box, not from the rows shown.
    const int months = MonthCount(m_txtNMeses->text());
    // A count typed without Enter may differ from the rows shown: give the grid its rows first,
    // so that what is stored is what the grid and the chart show.
    if (m_gridVendas->rowCount() != std::max(months + 1, 2) && !setMonthRows(months))
        return false;
    // The window's check can refuse before anything is stored.
    if (m_beforeAccept && !m_beforeAccept())
        return false;
    // Saving is offered only once the general data has been accepted.
    if (GeneralDataAccepted)
        emit saveEnabledChanged(true);
    UnsavedChanges = true;

    ProductData &p = CurrentProduct;
    EngineInputsChanged();
    p.SalesMonths = static_cast<std::int16_t>(months);
    // Each vector is rebuilt at months + 1 entries, so stale months past the count go and slot 0
    // holds the default.
    p.SalesVolume.assign(months + 1, 0.0);
    p.SalesMonth.assign(months + 1, std::string());
    p.SalesYear.assign(months + 1, std::string());
    for (int i = 1; i <= months; ++i) {
        p.SalesMonth[i] = CellText(m_gridVendas, i, 0).toStdString();
        p.SalesYear[i] = CellText(m_gridVendas, i, 1).toStdString();
        p.SalesVolume[i] =
            RoundToSignificant(NumericValue(CommaToPoint(CellText(m_gridVendas, i, 2))), 5);
        // Writing the stored value back keeps showsRecord true right after an accept.
        SetCellText(m_gridVendas, i, 2, DefaultNumberText(p.SalesVolume[i]));
    }
    plotSales(p);
    return true;
}

void SalesPage::plotSales(const ProductData &p)
{
    // The plot stops at the shortest vector, so a count larger than the stored entries plots only
    // what exists.
    const int months = std::min({int(p.SalesMonths), int(p.SalesVolume.size()) - 1,
                                 int(p.SalesMonth.size()) - 1, int(p.SalesYear.size()) - 1});
    QVector<double> x;
    QVector<double> y;
    for (int i = 1; i <= months; ++i) {
        x << i;
        y << p.SalesVolume[i];
    }
    // Batching groups the updates below until it is turned off at the end.
    m_chartVendas->setBatched(true);
    m_chartVendas->setHeader(QStringLiteral("Vendas"));
    m_chartVendas->setValueLabelsEnabled(ChartControl::Axis::X, true);
    m_chartVendas->clearValueLabels(ChartControl::Axis::X);
    m_chartVendas->setSeriesCount(1, 1);
    m_chartVendas->setSeriesData(1, 1, x, y);
    // Month/year under every other month, from the first.
    for (int i = 1; i <= months; i += 2) {
        m_chartVendas->addValueLabel(ChartControl::Axis::X, i,
                                     QString::fromStdString(p.SalesMonth[i]) + u'/' +
                                         QString::fromStdString(p.SalesYear[i]));
    }
    m_chartVendas->setBatched(false);

    // Each new plot returns to 2D bars whatever option was chosen before.
    m_optType[0]->setChecked(true);
    OptType_Click(0);
    m_chartVendas->show();
    // Hiding the cover is what makes chartCurrent true.
    m_pictGraph->hide();
}

void SalesPage::OptType_Click(int index)
{
    m_chartVendas->setBatched(true);
    switch (index) {
    case 0:
        m_chartVendas->setChartType(1, ChartControl::Type::Bars);
        // The 2D and 3D bars differ only in these view angles.
        m_chartVendas->setView3D(0, 0, 0);
        break;
    case 1:
        m_chartVendas->setChartType(1, ChartControl::Type::Bars);
        m_chartVendas->setView3D(10, 10, 10);
        break;
    case 2:
        m_chartVendas->setChartType(1, ChartControl::Type::Lines);
        // Lines and areas pin the value axis at zero.
        m_chartVendas->setAxisMin(ChartControl::Axis::Y, 0);
        break;
    case 3:
        m_chartVendas->setChartType(1, ChartControl::Type::Areas);
        m_chartVendas->setAxisMin(ChartControl::Axis::Y, 0);
        break;
    default:
        break;
    }
    m_chartVendas->setBatched(false);
}

bool SalesPage::chartCurrent() const
{
    // This holds only after plotSales has run: the constructor and startNew leave the cover up or
    // the chart hidden.
    return m_pictGraph->isHidden() && !m_chartVendas->isHidden();
}

void SalesPage::ChartVendas_Click()
{
    // A click on the chart clears the grid selection and switches the border between its two
    // types.
    GridSelected = false;
    if (m_chartVendas->borderType() == 4)
        m_chartVendas->setBorderType(0);
    else
        m_chartVendas->setBorderType(4);
}
