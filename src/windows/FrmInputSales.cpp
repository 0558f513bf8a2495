// The sales tab of the data entry window: the month count, the sales grid, the acceptance of the
// series and its chart.

#include "FrmInput.h"

#include "GridCells.h"
#include "WindowSupport.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// |floor(x)| of the box's numeric value, held to what a 16-bit count can store.
int MonthCount(const QString &text)
{
    // Example: "-3.7" floors to -4, giving 4. A NaN fails the <= test and, like any value above
    // 32767, is capped at 32767.
    const double v = std::fabs(std::floor(NumericValue(text)));
    if (!(v <= std::numeric_limits<std::int16_t>::max()))
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<int>(v);
}

} // namespace

void FrmInput::connectSalesTab()
{
    // Aceitar and the chart types are connected with the window.
    SelectAllOnFocus(m_txtNMeses);
    // Selecting all on focus lets a new count replace the old one in a single entry.
    connect(m_chartVendas, &ChartControl::clicked, this, &FrmInput::ChartVendas_Click);
}

bool FrmInput::salesKeyPress(QObject *box, QKeyEvent *event)
{
    // Only Enter in the month box is consumed; every other key goes on to the box.
    if (box != m_txtNMeses)
        return false;
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    TxtNMeses_Enter();
    FocusNextControl(m_txtNMeses);
    return true;
}

void FrmInput::TxtNMeses_Enter()
{
    int months = MonthCount(m_txtNMeses->text());
    // A count of 0 becomes 1, so the grid always has a data row; the grid gets months + 1 rows
    // because row 0 holds the headers.
    if (months == 0)
        months = 1;
    m_txtNMeses->setText(QString::number(months));
    StoreEngineInput(CurrentProduct.SalesMonths, static_cast<std::int16_t>(months));
    BuildSalesGrid(3, months + 1);
}

void FrmInput::BuildSalesGrid(int columns, int rows)
{
    // A single row is widened to two so that a data row is always present under the headers.
    ResizeGrid(m_gridVendas, rows == 1 ? 2 : rows, columns, 1, 0);
    // For example, a grid 3200 twips wide with 3 columns gives (3200 - 200) / 3 - 40 = 960 twips
    // per column; a width of zero or less leaves the columns as they are.
    const double width = (PixelsToTwips(m_gridVendas->width()) - 200) / columns - 40;
    if (width > 0) {
        for (int k = 0; k < columns; ++k)
            m_gridVendas->setColumnWidth(k, TwipsToPixels(width));
    }
    SetCellText(m_gridVendas, 0, 0, QStringLiteral("Mês"));
    SetCellText(m_gridVendas, 0, 1, QStringLiteral("Ano"));
    SetCellText(m_gridVendas, 0, 2, QStringLiteral("Vendas"));
}

void FrmInput::cmdVendas_Click()
{
    if (GeneralDataAccepted)
        emit saveEnabledChanged(true);

    // Unlike TxtNMeses_Enter, a count of 0 is kept here: the vectors then hold only index 0, and
    // the chart gets no points.
    const int months = MonthCount(m_txtNMeses->text());
    // A count typed without Enter may exceed the rows shown: give the grid its rows first, so
    // that what is stored is what the grid and the chart show.
    if (m_gridVendas->rowCount() < months + 1)
        BuildSalesGrid(3, months + 1);

    ProductData &p = CurrentProduct;
    // Index 0 of each vector is unused, so month i sits at index i, matching grid row i.
    SampleReady = false;
    p.SalesMonths = static_cast<std::int16_t>(months);
    p.SalesVolume.assign(months + 1, 0.0);
    p.SalesMonth.assign(months + 1, std::string());
    p.SalesYear.assign(months + 1, std::string());
    QVector<double> x;
    QVector<double> y;
    for (int i = 1; i <= months; ++i) {
        p.SalesMonth[i] = CellText(m_gridVendas, i, 0).toStdString();
        p.SalesYear[i] = CellText(m_gridVendas, i, 1).toStdString();
        // Volumes are rounded to five significant digits and written back to the cell, so the grid
        // shows exactly what is stored.
        p.SalesVolume[i] =
            RoundToSignificant(NumericValue(CommaToPoint(CellText(m_gridVendas, i, 2))), 5);
        SetCellText(m_gridVendas, i, 2, DefaultNumberText(p.SalesVolume[i]));
        x << i;
        y << p.SalesVolume[i];
    }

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

    // The chart always restarts as flat bars, with the first option checked to match.
    m_optType[0]->setChecked(true);
    OptType_Click(0);
    m_chartVendas->show();
    m_pictGraph->hide();
}

void FrmInput::OptType_Click(int index)
{
    m_chartVendas->setBatched(true);
    // 0 gives flat bars, 1 gives bars in a 3D view, 2 gives lines and 3 gives areas; lines and
    // areas fix the Y minimum at 0, and other values change nothing.
    switch (index) {
    case 0:
        m_chartVendas->setChartType(1, ChartControl::Type::Bars);
        m_chartVendas->setView3D(0, 0, 0);
        break;
    case 1:
        m_chartVendas->setChartType(1, ChartControl::Type::Bars);
        m_chartVendas->setView3D(10, 10, 10);
        break;
    case 2:
        m_chartVendas->setChartType(1, ChartControl::Type::Lines);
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

void FrmInput::ChartVendas_Click()
{
    GridSelected = false;
    // A second click removes the mark; this chart is toggled alone, and no other chart is cleared
    // here.
    if (m_chartVendas->borderType() == 4) {
        m_chartVendas->setBorderType(0);
        ChartSelected = false;
    } else {
        m_chartVendas->setBorderType(4);
        ChartSelected = true;
    }
}
