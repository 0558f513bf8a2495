/*
 * Builds and drives the single-lot analysis window. Two tab pages each hold a chart and a pair of
 * radio buttons, and turning a button on redraws that page's chart from CurrentProduct in the
 * chosen version. Both plots read the period axis through ReadPeriodAxis, label it through
 * LabelPeriods, and draw nothing while StepDays is not positive. Below the tabs, the inference
 * panel keeps a direction set by whichever of its three boxes last took the focus; RunInference
 * reads that box, calls InferFromSample and fills the other two. A change of sample is caught by
 * comparing the kept figures generation with SampleGeneration, which clears old answers and
 * replots.
 */
#include "FrmLoteUn.h"

#include "AnalysisHost.h"
#include "FrmCusto.h"
#include "WindowSupport.h"
#include "engine/PeriodCurves.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "shell/TwipsLayout.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Axis = ChartControl::Axis;

// The calculate button's pictures: an arrow from the time to the percentages (pointing right) or
// back from a percentage to the time (pointing left).
QPixmap ArrowPicture(bool pointsRight)
{
    // The picture is a square of 480 twips; the arrow is drawn on a 32-unit grid scaled by s, so
    // it keeps its proportions at any pixel density.
    const int side = TwipsToPixels(480);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The left-pointing version mirrors the same path horizontally rather than drawing a second
    // shape.
    if (!pointsRight) {
        p.translate(side, 0);
        p.scale(-1, 1);
    }
    const double s = side / 32.0;
    QPainterPath arrow;
    arrow.moveTo(4 * s, 13 * s);
    arrow.lineTo(17 * s, 13 * s);
    arrow.lineTo(17 * s, 7 * s);
    arrow.lineTo(28 * s, 16 * s);
    arrow.lineTo(17 * s, 25 * s);
    arrow.lineTo(17 * s, 19 * s);
    arrow.lineTo(4 * s, 19 * s);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0, 0, 96), 1.2 * s));
    p.setBrush(QColor(0, 64, 192));
    p.drawPath(arrow);
    return pixmap;
}

// A box of the panel as typed: commas as points, the leading number, its absolute value.
double BoxValue(const QLineEdit *box)
{
    // For example "-3,5" becomes "-3.5", its leading number is read, and the result is 3.5.
    return std::fabs(NumericValue(CommaToPoint(box->text())));
}

// A share as the panel shows it: a percentage with two decimals, the digits the report and the
// comparison show for the same figure; empty when the share could not be computed.
QString PercentText(const std::optional<double> &share)
{
    // The test is on the percentage itself, so a share whose hundredfold overflows also leaves the
    // box empty.
    if (!share || !std::isfinite(100 * *share))
        return QString();
    return FormatWithSeparator(100 * *share, QStringLiteral("#0.00"), 44);
}

// A time rounded to four significant digits, so 123.456 becomes 123.5 before formatting; empty
// when there is no time or the rounding is not finite.
QString TimeText(const std::optional<double> &time)
{
    const double rounded = time ? RoundToSignificant(*time, 4) : 0;
    return time && std::isfinite(rounded) ? DefaultNumberText(rounded) : QString();
}

} // namespace

// Each tab page is a group box handed to addTabs with its titles, so the frames must exist before
// the charts and option buttons are built inside them.
FrmLoteUn::FrmLoteUn(QWidget *parent)
    : AnalysisWindow(Name, QStringLiteral("Análise: Lote Único"), parent)
{
    for (int i = 0; i < 2; ++i) {
        m_frame[i] = new QGroupBox;
        m_frame[i]->setObjectName(Indexed("Frame", i));
    }
    addTabs({{"Falhas Acumuladas", "Acumulada", "", m_frame[0]},
             {"Percentual de Falhas", "Percentual", "", m_frame[1]}});
    // Per tab: the captions of its two option buttons and their widths in twips.
    const struct
    {
        const char *options[2];
        double optionWidths[2];
    } tabs[] = {
        {{"Falhas Totais", "Falhas dentro do prazo de garantia"}, {1695, 3375}},
        {{"% Falhas e Reclamações", "%Falhas e Reclamações na garantia"}, {2175, 3255}},
    };
    for (int i = 0; i < 2; ++i) {
        QGroupBox *frame = m_frame[i];
        auto *chart = new ChartControl(frame);
        chart->setObjectName(Indexed("ChartLote", i));
        SetTwipsGeometry(chart, 120, 240, 6375, 2535);
        m_chartLote[i] = chart;

        // Button k of a tab is version k of its chart: 0 for all failures, 1 for only those within
        // the warranty.
        auto &options = i == 0 ? m_optFalhas : m_optPercent;
        for (int k = 0; k < 2; ++k) {
            auto *option = new QRadioButton(QString::fromUtf8(tabs[i].options[k]), frame);
            option->setObjectName(Indexed(i == 0 ? "OptFalhas" : "OptPercent", k));
            SetTwipsGeometry(option, k == 0 ? 120 : (i == 0 ? 3120 : 3000), 2880,
                             tabs[i].optionWidths[k], 195);
            options[k] = option;
            // Only the button turning on replots; the one turning off in the same exclusive group
            // also emits toggled and is ignored, so each click draws once.
            connect(option, &QRadioButton::toggled, this, [this, i, k](bool on) {
                if (!on)
                    return;
                if (i == 0)
                    PlotCumulativeChart(k);
                else
                    PlotPercentageChart(k);
            });
        }
        // The filter passes the page's resizes to layoutFrame and notes its hiding for the focus
        // rule in eventFilter.
        frame->installEventFilter(this);
    }
    SetTwipsGeometry(tabStrip(), 120, 114, 6855, 3615);
    // A chart's mark goes from the other.
    watchChart(m_chartLote[0], {m_chartLote[1]});
    watchChart(m_chartLote[1], {m_chartLote[0]});

    // The header of the percentage chart belongs to its design; the plots never change it.
    m_chartLote[1]->setHeader(QStringLiteral("Falhas e Reclamações vs. Tempo"));

    m_frameInfo = new QGroupBox(QStringLiteral("Inferências"), this);
    m_frameInfo->setObjectName(QStringLiteral("FrameInfo"));
    SetTwipsGeometry(m_frameInfo, 120, 3747, 5535, 975);
    buildInferencePanel();

    m_cmdClose = addCloseButton();
    SetTwipsGeometry(m_cmdClose, 5880, 4320, 1095, 375);
}

FrmLoteUn::~FrmLoteUn() = default;

void FrmLoteUn::buildInferencePanel()
{
    QWidget *panel = m_frameInfo;
    const char *captions[] = {"Tempo (em Dias)", "% de Falhas", "% de Reclamações"};
    // Twips for each label as left, top, width, height; only the wrapped time caption uses a size,
    // and the others are sized to their text and only moved.
    const double places[][4] = {{120, 360, 735, 495}, {3960, 240, 0, 0}, {3960, 600, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QString::fromUtf8(captions[i]), panel);
        label->setObjectName(Indexed("LblInf", i));
        if (i == 0) {
            label->setWordWrap(true);
            SetTwipsGeometry(label, places[i][0], places[i][1], places[i][2], places[i][3]);
        } else {
            label->adjustSize();
            MoveTwips(label, places[i][0], places[i][1]);
        }
        m_lblInf[i] = label;
    }

    // Each box is 285 twips high and selects its text when it takes the focus.
    const auto addBox = [this, panel](const char *name, double left, double top, double width) {
        auto *box = new QLineEdit(panel);
        box->setObjectName(QString::fromLatin1(name));
        SetTwipsGeometry(box, left, top, width, 285);
        SelectAllOnFocus(box);
        watchBox(box); // the focus turns the inference, Enter runs it
        return box;
    };
    m_txtPGar = addBox("TxtPGar", 840, 480, 855);
    m_txtFalhas = addBox("TxtFalhas", 2880, 240, 975);
    m_txtReclam = addBox("TxtReclam", 2880, 600, 975);

    // m_pictExtLeft holds the right-pointing arrow (time to percentages) and m_pictExtRight the
    // left-pointing one; both stay hidden and only supply the calculate button's icon.
    m_pictExtLeft = new QLabel(panel);
    m_pictExtLeft->setObjectName(QStringLiteral("PictExtLeft"));
    m_pictExtLeft->setPixmap(ArrowPicture(true));
    SetTwipsGeometry(m_pictExtLeft, 960, 1080, 480, 480);
    m_pictExtLeft->hide();
    m_pictExtRight = new QLabel(panel);
    m_pictExtRight->setObjectName(QStringLiteral("PictExtRight"));
    m_pictExtRight->setPixmap(ArrowPicture(false));
    SetTwipsGeometry(m_pictExtRight, 1440, 1080, 480, 480);
    m_pictExtRight->hide();

    m_commCalc = new QPushButton(panel);
    m_commCalc->setObjectName(QStringLiteral("CommCalc"));
    SetTwipsGeometry(m_commCalc, 2000, 240, 612, 612);
    // The icon takes the arrow's full 480 twips inside the 612-twip button.
    m_commCalc->setIconSize(QSize(TwipsToPixels(480), TwipsToPixels(480)));
    m_commCalc->setToolTip(QStringLiteral("Calcular"));
    connect(m_commCalc, &QPushButton::clicked, this, &FrmLoteUn::RunInference);
}

FrmLoteUn *FrmLoteUn::Instance()
{
    return Find<FrmLoteUn>();
}

void FrmLoteUn::load()
{
    // Each call plots at once when its first option is already checked, or checks it and lets the
    // toggled handler plot.
    OptFalhas_Select(0);
    OptPercent_Select(0);
    // The arrow for box 0, the time box, matching m_inferenceDirection's initial value of 0.
    showCalcPicture(m_pictExtLeft->pixmap());
    keepFigures(); // those of the run that opened the window

    // The opening size is the design size scaled; the child window helper has placed the frame
    // at the top-left corner of the client area.
    layoutControls();
    if (QMdiSubWindow *sub = SubWindowOf(this))
        sub->setMinimumSize(TwipsToPixels(5550 * ScaleX), TwipsToPixels(0.75 * 5300 * ScaleY));
}

bool FrmLoteUn::hasCurrentFigures() const
{
    return SampleReady;
}

void FrmLoteUn::clearAnswersOfAnEarlierSample()
{
    // Nothing is cleared while the kept generation is still the current sample's; keepFigures then
    // takes the current figures as kept, so the boxes are cleared once per new sample.
    if (figuresGeneration() == SampleGeneration)
        return;
    // Answers of an earlier sample would sit beside the new charts.
    for (QLineEdit *box : {m_txtPGar, m_txtFalhas, m_txtReclam})
        box->clear();
    keepFigures();
}

void FrmLoteUn::shown()
{
    clearAnswersOfAnEarlierSample();
    // SingleLotView + 1 is the 1-based tab number that tabChart also uses; both charts then go
    // back to their first versions.
    selectTabQuietly(SingleLotView + 1);
    OptFalhas_Select(0);
    OptPercent_Select(0);
    CloseChildWindow(QLatin1String(FrmCusto::Name));
}

void FrmLoteUn::figuresOutdated()
{
    // Updates stay off so the window does not repaint while the host runs; the close is queued, so
    // it happens only once control is back in the event loop.
    setUpdatesEnabled(false);
    if (AnalysisHost *host = AnalysisHost::instance())
        host->runSingleLot(SingleLotView);
    QMetaObject::invokeMethod(
        this, [this] { closeWindow(); }, Qt::QueuedConnection);
}

void FrmLoteUn::recordChanged()
{
    // Only a ready sample that differs from the kept one replots; each chart keeps the version its
    // checked button shows.
    if (!SampleReady || figuresGeneration() == SampleGeneration)
        return;
    clearAnswersOfAnEarlierSample();
    PlotCumulativeChart(m_optFalhas[1]->isChecked() ? 1 : 0);
    PlotPercentageChart(m_optPercent[1]->isChecked() ? 1 : 0);
}

void FrmLoteUn::OptFalhas_Select(int index)
{
    // setChecked on an already checked button emits no toggled signal, so that case plots
    // directly; otherwise checking the button lets the toggled handler plot.
    if (m_optFalhas[index]->isChecked())
        PlotCumulativeChart(index);
    else
        m_optFalhas[index]->setChecked(true);
}

void FrmLoteUn::OptPercent_Select(int index)
{
    if (m_optPercent[index]->isChecked())
        PlotPercentageChart(index);
    else
        m_optPercent[index]->setChecked(true);
}

namespace {

// What both plots share: the warranty in periods (a, ties to even), the bars of the mode and the
// X axis read in days at the period boundaries.
struct PeriodAxis
{
    int warrantyPeriods = 0; // a
    int periodCount = 0;     // b
    double warrantyEnd = 0;  // the end of the warranty on the period axis
};

std::optional<PeriodAxis> ReadPeriodAxis(const ProductData &p)
{
    if (p.StepDays <= 0)
        return std::nullopt; // nothing computed yet
    PeriodAxis axis;
    // Example: 365 warranty days over 30-day steps give a warrantyEnd of 12.17 and 12 warranty
    // periods; nearbyint under the default rounding sends 2.5 to 2.
    axis.warrantyEnd = double(p.WarrantyDays) / p.StepDays;
    axis.warrantyPeriods = static_cast<int>(std::nearbyint(axis.warrantyEnd));
    axis.periodCount = p.PeriodCount;
    return axis;
}

// Labels the X axis at boundaries 0, every, twice every and so on up to count, each with its day
// count; with count 10, every 4 and 30-day steps, the labels 0, 120 and 240 sit at 0, 4 and 8. The
// marker goes at the warranty end.
void LabelPeriods(ChartControl *chart, int count, int every, int stepDays, double marker)
{
    chart->clearValueLabels(Axis::X);
    chart->setAxisLabelUnit(Axis::X, stepDays);
    chart->setXMarker(marker);
    for (int i = 0; i <= count; i += every)
        chart->addValueLabel(Axis::X, i, QString::number(stepDays * i));
}

} // namespace

void FrmLoteUn::PlotCumulativeChart(int mode)
{
    const ProductData &p = CurrentProduct;
    const auto axis = ReadPeriodAxis(p);
    if (!axis)
        return;
    // Mode 0 spans all periods, mode 1 only the warranty ones.
    const int count = mode == 0 ? axis->periodCount : axis->warrantyPeriods;
    // Entries the engine filled: 0..PeriodCount of the lot curve, 1..AgeCount of the warranty one.
    const std::vector<double> &curve = mode == 0 ? p.LotCumFailures : p.WarrantyCumFailures;
    const int filled = mode == 0 ? int(curve.size()) - 1 : AgeCount(p);

    ChartControl *chart = m_chartLote[0];
    // Batching holds back redraws until all settings and data are in.
    chart->setBatched(true);
    chart->setValueLabelsEnabled(Axis::X, true);
    chart->setAxisTitle(Axis::X, QStringLiteral("Tempo [Dias]"));
    chart->setAxisTitle(Axis::Y, QStringLiteral("Freq. Acumulada [%]"));
    chart->setChartType(1, ChartControl::Type::Bars);
    QVector<double> x;
    QVector<double> y;
    // Period i's bar is centred at i - 0.5, between boundaries i-1 and i; the loop stops at the
    // last filled entry, so an unfilled tail is never read, and fractions are shown as
    // percentages.
    for (int i = 1; i <= std::min(count, filled); ++i) {
        x << i - 0.5;
        y << curve[i] * 100;
    }
    chart->setSeriesCount(1, 1);
    chart->setSeriesData(1, 1, x, y);
    // Mode 0 labels every fourth boundary, mode 1 each one.
    LabelPeriods(chart, count, mode == 0 ? 4 : 1, p.StepDays, axis->warrantyEnd);
    chart->setBatched(false);
}

void FrmLoteUn::PlotPercentageChart(int mode)
{
    const ProductData &p = CurrentProduct;
    const auto axis = ReadPeriodAxis(p);
    if (!axis)
        return;
    const int count = mode == 0 ? axis->periodCount : axis->warrantyPeriods;
    // Rows the engine filled: 1..PeriodCount of the lot shares, 1..AgeCount of the warranty ones.
    const std::vector<SingleRow> &shares = mode == 0 ? p.LotPeriodShares : p.IntervalProb;
    // Mode 0 is also bounded by the vector's size, so a short vector caps the bars.
    const int filled =
        mode == 0 ? std::min<int>(p.PeriodCount, int(shares.size()) - 1) : AgeCount(p);

    ChartControl *chart = m_chartLote[1];
    chart->setBatched(true);
    chart->setValueLabelsEnabled(Axis::X, true);
    chart->setAxisTitle(Axis::X, QStringLiteral("Tempo [Dias]"));
    chart->setAxisTitle(Axis::Y, QStringLiteral("Percentual [%]"));
    chart->setLegendVisible(true);
    chart->setChartType(1, ChartControl::Type::Bars);
    chart->clearSeriesLabels(1);
    chart->addSeriesLabel(1, QStringLiteral("Falhas"));
    chart->addSeriesLabel(1, QStringLiteral("Reclamações"));
    QVector<double> x;
    QVector<double> failures;
    QVector<double> claims;
    // Column 1 of each row is the failure share and column 2 the claim share; they go into the
    // chart's two series as percentages.
    for (int i = 1; i <= std::min(count, filled); ++i) {
        x << i - 0.5;
        failures << double(shares[i][1]) * 100;
        claims << double(shares[i][2]) * 100;
    }
    chart->setSeriesCount(1, 2);
    chart->setSeriesData(1, 1, x, failures);
    chart->setSeriesData(1, 2, x, claims);
    LabelPeriods(chart, count, mode == 0 ? 4 : 1, p.StepDays, axis->warrantyEnd);
    chart->setBatched(false);
}

std::function<void(int)> FrmLoteUn::chartVersions(int tab)
{
    // Tab 1 is the cumulative chart and any other the percentage one; the callback selects the
    // given version and plots it even when it is already chosen.
    return [this, tab](int version) {
        if (tab == 1)
            OptFalhas_Select(version);
        else
            OptPercent_Select(version);
    };
}

void FrmLoteUn::showCalcPicture(const QPixmap &picture)
{
    // The property keeps the pixmap's cache key, so the arrow now shown can be told apart by key
    // from the pixmaps of m_pictExtLeft and m_pictExtRight.
    m_commCalc->setIcon(QIcon(picture));
    m_commCalc->setProperty("picture", picture.cacheKey());
}

bool FrmLoteUn::eventFilter(QObject *watched, QEvent *event)
{
    // Page events are never consumed; the pages only need relayout and the hiding flag.
    if (watched == m_frame[0] || watched == m_frame[1]) {
        if (event->type() == QEvent::Resize)
            layoutFrame(static_cast<QWidget *>(watched));
        // A page hidden by a change of tab hands its focus on, maybe to the time box: that is no
        // choice of the user's and must not turn the inference around.
        if (event->type() == QEvent::Hide && !m_pageHiding) {
            // The flag lasts until the event loop's next turn, covering the focus move Qt makes
            // during the hide.
            m_pageHiding = true;
            QTimer::singleShot(0, this, [this] { m_pageHiding = false; });
        }
        return false;
    }
    // The box index is used directly as the inference direction: 0 time, 1 failures, 2 claims.
    const int box = watched == m_txtPGar     ? 0
                    : watched == m_txtFalhas ? 1
                    : watched == m_txtReclam ? 2
                                             : -1;
    if (box < 0)
        return AnalysisWindow::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && !m_pageHiding) {
        m_inferenceDirection = static_cast<std::int16_t>(box);
        // Box 0 gets the right-pointing arrow, from time to percentages; the two share boxes get
        // the left-pointing one.
        showCalcPicture(box == 0 ? m_pictExtLeft->pixmap() : m_pictExtRight->pixmap());
    }
    return AnalysisWindow::eventFilter(watched, event);
}

void FrmLoteUn::enterPressed(QLineEdit * /*box*/)
{
    RunInference();
}

void FrmLoteUn::RunInference()
{
    const double mrf = CurrentProduct.MeanReductionFactor;
    std::optional<double> time;
    std::optional<double> failures;
    std::optional<double> claims;
    switch (m_inferenceDirection) {
    case InferFromTime: {
        // An empty or zero time box falls back to 360, which is written back so the box shows the
        // time used.
        double t = BoxValue(m_txtPGar);
        if (t == 0)
            t = 360;
        if (std::isfinite(t)) // a number too large to read stays as typed, without results
            m_txtPGar->setText(DefaultNumberText(t));
        time = t;
        // The time is the given; PercentText leaves a box empty for any share InferFromSample
        // leaves without a value.
        InferFromSample(InferFromTime, FailureSample, mrf, time, failures, claims);
        m_txtFalhas->setText(PercentText(failures));
        m_txtReclam->setText(PercentText(claims));
        break;
    }
    case InferFromFailures:
        // The typed share goes in as read; the time and the claims come back.
        failures = BoxValue(m_txtFalhas);
        InferFromSample(InferFromFailures, FailureSample, mrf, time, failures, claims);
        m_txtPGar->setText(TimeText(time));
        m_txtReclam->setText(PercentText(claims));
        break;
    case InferFromClaims:
        claims = BoxValue(m_txtReclam);
        InferFromSample(InferFromClaims, FailureSample, mrf, time, failures, claims);
        m_txtPGar->setText(TimeText(time));
        m_txtFalhas->setText(PercentText(failures));
        break;
    // Any other direction leaves the boxes as they are.
    default:
        break;
    }
}

void FrmLoteUn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void FrmLoteUn::layoutControls()
{
    const double w = PixelsToTwips(width());
    const double h = PixelsToTwips(height());
    const double closeWidth = PixelsToTwips(m_cmdClose->width());
    const double closeHeight = PixelsToTwips(m_cmdClose->height());
    const double infoHeight = PixelsToTwips(m_frameInfo->height());

    // The close button sits 120 twips from the bottom-right corner and stays where it is when the
    // window is too small for that.
    if (w - closeWidth - 120 >= 0 && h - closeHeight - 120 >= 0)
        MoveTwips(m_cmdClose, w - closeWidth - 120, h - closeHeight - 120);
    // The inference frame spans the bottom left up to the close button with 120-twip gaps; for
    // example, a width of 7095 and a close width of 1095 leave 5640 twips. The tab strip fills the
    // rest above it.
    FitTwipsGeometry(m_frameInfo, 120, h - infoHeight - 120, w - 3 * 120 - closeWidth, infoHeight);
    FitTwipsGeometry(tabStrip(), 120, 120, w - 240, h - infoHeight - 3 * 120);
    // The frames are the tab strip's pages: they fill its client area, and their own resize
    // lays out what they hold.
}

void FrmLoteUn::layoutFrame(QWidget *frame)
{
    const double fw = PixelsToTwips(frame->width());
    const double fh = PixelsToTwips(frame->height());
    const int index = frame == m_frame[0] ? 0 : 1;
    const auto &options = index == 0 ? m_optFalhas : m_optPercent;
    const double optionHeight = PixelsToTwips(options[0]->height());
    // The options sit 480 twips above the page's bottom, the second right-aligned 240 twips from
    // the right; neither moves when that would take it off the page.
    const double top = fh - optionHeight - 480;
    if (top >= 0) {
        MoveTwips(options[0], 120, top);
        const double left = fw - PixelsToTwips(options[1]->width()) - 240;
        if (left >= 0)
            MoveTwips(options[1], left, top);
    }
    ChartControl *chart = m_chartLote[index];
    const double left = PixelsToTwips(chart->x());
    const double chartTop = PixelsToTwips(chart->y());
    // The chart keeps its design left and top and reuses them as margins: with left 120, top 240
    // and a page 3200 high, the height is 3200 - 720 - 240 = 2240.
    FitTwipsGeometry(chart, left, chartTop, fw - 3 * left, fh - 3 * chartTop - 240);
}
