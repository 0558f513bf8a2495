// The life-time and use-time tabs of the data entry window: the Weibull parameters of X1 and of
// each group's X2, the correction factors, the characteristic times and the density charts.

#include "FrmInput.h"

#include "FrmModelagem.h"
#include "WindowSupport.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "weibull/Weibull.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A parameter or factor box: commas as points, then the leading number (0 for an empty text).
double BoxValue(const QLineEdit *box)
{
    // Example: "1,5" becomes "1.5", giving 1.5.
    return NumericValue(CommaToPoint(box->text()));
}

// A characteristic time as shown: four significant digits; empty when there is no value.
QString CharacteristicText(std::optional<double> value)
{
    // A missing, NaN or infinite time leaves the box blank instead of showing a non-number.
    if (!value || !std::isfinite(*value))
        return QString();
    return DefaultNumberText(RoundToSignificant(*value, 4));
}

// A single-precision factor as the user would have typed it: its float digits only.
QString SingleText(float value)
{
    // Seven significant digits suit a float, so a factor stored as 0.1f is shown as 0.1 rather
    // than with the float's trailing digits.
    return DefaultNumberText(RoundToSignificant(value, 7));
}

} // namespace

// Each edit is stored at once through the textChanged handlers: three parameter boxes per model,
// two factor boxes and two charts.
void FrmInput::connectLifeTabs()
{
    // Plotar, the help buttons and the group selector are connected with the window.
    for (int i = 0; i < 3; ++i) {
        connect(m_txtPar1[i], &QLineEdit::textChanged, this, [this, i] { TxtPar1_Change(i); });
        connect(m_txtPar2[i], &QLineEdit::textChanged, this, [this, i] { TxtPar2_Change(i); });
        SelectAllOnFocus(m_txtPar2[i]);
    }
    for (int i = 0; i < 2; ++i) {
        connect(m_txtFact[i], &QLineEdit::textChanged, this, [this, i] { TxtFact_Change(i); });
        SelectAllOnFocus(m_txtFact[i]);
        connect(m_chartWeibull[i], &ChartControl::clicked, this,
                [this, i] { ChartWeibull_Click(i); });
    }
}

// Returns true to consume the key. Enter in a life statistics box is swallowed. In the other boxes
// listed, Enter moves the focus on, and typing marks unsaved changes while still letting the box
// take the key.
bool FrmInput::lifeKeyPress(QObject *box, QKeyEvent *event)
{
    const auto in = [box](const auto &boxes) {
        return std::find(boxes.begin(), boxes.end(), box) != boxes.end();
    };
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (in(m_txtCharT1))
        return enter; // the life statistics take no keys: Enter stays where it is
    if (!in(m_txtPar1) && !in(m_txtPar2) && !in(m_txtFact) && !in(m_txtCharT2))
        return false;
    if (enter) {
        FocusNextControl(static_cast<QWidget *>(box));
        return true;
    }
    if (TypesText(event))
        UnsavedChanges = true;
    return false;
}

// Index 0 is the location, 1 is gamma and 2 is theta. Location and theta are stored as absolute
// values and gamma keeps its sign, so "-3" typed for theta stores 3.
void FrmInput::TxtPar1_Change(int index)
{
    const double value = BoxValue(m_txtPar1[index]);
    if (index == 0)
        StoreEngineInput(CurrentProduct.Location, std::fabs(value));
    else if (index == 1)
        StoreEngineInput(CurrentProduct.Gamma, value);
    else
        StoreEngineInput(CurrentProduct.Theta, std::fabs(value));
}

UserGroup *FrmInput::currentGroup()
{
    // m_currentGroup indexes Groups directly, starting at 1; 0 and out-of-range values give null,
    // and callers then do nothing.
    if (m_currentGroup < 1 || m_currentGroup >= static_cast<int>(CurrentProduct.Groups.size()))
        return nullptr;
    return &CurrentProduct.Groups[m_currentGroup];
}

void FrmInput::TxtPar2_Change(int index)
{
    UserGroup *group = currentGroup();
    if (!group)
        return;
    const double value = BoxValue(m_txtPar2[index]);
    if (index == 0) {
        // The Given flag lets ComboGrupo_Click show the value later instead of a blank.
        group->LocationGiven = true;
        StoreEngineInput(group->Location, std::fabs(value));
    } else if (index == 1) {
        group->GammaGiven = true;
        StoreEngineInput(group->Gamma, value);
    } else {
        group->ThetaGiven = true;
        StoreEngineInput(group->Theta, std::fabs(value));
    }
}

void FrmInput::TxtFact_Change(int index)
{
    UserGroup *group = currentGroup();
    if (!group)
        return;
    // After taking the absolute value, the acceleration factor is raised to at least 1 and the
    // reduction factor is held to at most 1. For example, "0,5" as acceleration stores 1, and "-2"
    // as reduction becomes 2 and then 1.
    double value = std::fabs(BoxValue(m_txtFact[index]));
    if (index == 0) {
        if (value < 1)
            value = 1;
        StoreEngineInput(group->AccelFactor, static_cast<float>(value));
    } else {
        if (value > 1)
            value = 1;
        StoreEngineInput(group->ReductionFactor, static_cast<float>(value));
    }
}

void FrmInput::ComboGrupo_Click(int entry)
{
    // Selector entries are zero-based, so entry 0 is Groups[1].
    m_currentGroup = entry + 1;
    UserGroup *group = currentGroup();
    if (!group)
        return;
    // Filling the factor boxes stores the factors back bounded. Showing the parameters must not
    // mark them as given, or a parameter never entered would come back as 0 instead of blank.
    const UserGroup shown = *group;
    m_txtFact[0]->setText(SingleText(shown.AccelFactor));
    m_txtFact[1]->setText(SingleText(shown.ReductionFactor));
    // The cover picture sits over the chart until a plot for this group hides it again.
    m_pictUsers[1]->show();
    m_pictUsers[1]->raise();
    {
        // The blockers keep TxtPar2_Change from running, so showing the values does not set the
        // Given flags.
        const QSignalBlocker b0(m_txtPar2[0]);
        const QSignalBlocker b1(m_txtPar2[1]);
        const QSignalBlocker b2(m_txtPar2[2]);
        m_txtPar2[0]->setText(shown.LocationGiven ? DefaultNumberText(shown.Location) : QString());
        m_txtPar2[1]->setText(shown.GammaGiven ? DefaultNumberText(shown.Gamma) : QString());
        m_txtPar2[2]->setText(shown.ThetaGiven ? DefaultNumberText(shown.Theta) : QString());
    }
    // The characteristic times of the previous group no longer apply.
    for (QLineEdit *box : m_txtCharT2)
        box->clear();
    // A plot is drawn only when gamma and theta are both nonzero, which avoids cmdPlot_Click's
    // warning for a group that has no model yet.
    if (group->Gamma != 0 && group->Theta != 0)
        cmdPlot_Click(1);
}

void FrmInput::cmdPlot_Click(int index)
{
    // Index 0 plots the product's X1 model, and index 1 plots the current group's X2 model; with
    // zero gamma or theta only the warning appears.
    double location = CurrentProduct.Location;
    double gamma = CurrentProduct.Gamma;
    double theta = CurrentProduct.Theta;
    UserGroup *group = nullptr;
    if (index == 1) {
        group = currentGroup();
        if (!group)
            return;
        location = group->Location;
        gamma = group->Gamma;
        theta = group->Theta;
    }
    if (gamma == 0 || theta == 0) {
        ShowMessage(QStringLiteral("Favor, forneça valores não nulos para GAMMA e Theta."),
                    QStringLiteral("Atenção"), MessageIcon::Warning);
        return;
    }

    // 40 steps give 41 points in PlotDensity.
    const DensityCurve curve = WeibullDensityCurve(location, gamma, theta, 40);
    PlotDensity(index, 40, curve, index == 1 ? m_currentGroup : 0);

    // The four boxes hold the time at reliability 0.9, the time at 0.5, the mean and the time at
    // 0.1.
    const auto &boxes = index == 0 ? m_txtCharT1 : m_txtCharT2;
    boxes[0]->setText(CharacteristicText(WeibullTimeAtReliability(0.9, location, gamma, theta)));
    boxes[1]->setText(CharacteristicText(WeibullTimeAtReliability(0.5, location, gamma, theta)));
    const std::optional<double> mean = WeibullMean(location, gamma, theta);
    if (group) {
        // Without a mean the group keeps the one computed before.
        if (mean)
            group->UseMean = *mean;
        // The group box shows the stored UseMean, which may still be an older value.
        boxes[2]->setText(CharacteristicText(group->UseMean));
    } else {
        boxes[2]->setText(CharacteristicText(mean));
    }
    boxes[3]->setText(CharacteristicText(WeibullTimeAtReliability(0.1, location, gamma, theta)));

    m_chartWeibull[index]->show();
    m_pictUsers[index]->hide();
}

void FrmInput::PlotDensity(int chartIndex, int s, const DensityCurve &curve, int group)
{
    ChartControl *chart = m_chartWeibull[chartIndex];
    // Uses the first s + 1 points of the curve, for example 41 when s is 40, so the curve must
    // hold at least that many.
    const int n = s + 1;
    // Batching is on while the header, axes and series change and is switched off at the end.
    chart->setBatched(true);
    chart->setChartType(1, ChartControl::Type::Lines);
    chart->setLegendFont(QStringLiteral("Arial"));
    chart->setHeaderFont(QStringLiteral("Arial"), 9);
    chart->setFooterFont(QStringLiteral("Arial"), 8);
    chart->clearValueLabels(ChartControl::Axis::X);
    chart->clearValueLabels(ChartControl::Axis::Y);
    chart->clearSeriesLabels(1);
    // Group 0 means the X1 life model; any other value is the index into Groups whose name becomes
    // the header.
    if (group == 0) {
        chart->setAxisTitle(ChartControl::Axis::Y, QStringLiteral("f(X1)"));
        chart->setAxisTitle(ChartControl::Axis::X, QStringLiteral("X1 [") + FailureUnit + u']');
        chart->setHeader(QStringLiteral("Uso contínuo"));
    } else {
        chart->setHeader(QString::fromStdString(CurrentProduct.Groups[group].Name));
        chart->setAxisTitle(ChartControl::Axis::Y, QStringLiteral("f(X2)"));
        chart->setAxisTitle(ChartControl::Axis::X,
                            QStringLiteral("X2 [") + FailureUnit + QStringLiteral("/dia]"));
    }
    chart->setSeriesCount(1, 1);
    chart->setSeriesData(1, 1, QVector<double>(curve.x.begin(), curve.x.begin() + n),
                         QVector<double>(curve.f.begin(), curve.f.begin() + n));
    chart->setBatched(false);
}

void FrmInput::AceitarParametros(bool accept)
{
    if (!accept)
        return;
    const int tab = selectedTab();
    if (tab != 2 && tab != 3)
        return;
    // Setting the box texts runs the change handlers, which store the fit; on tab 3 they also mark
    // the parameters as given. The plot then uses the boxes of the same tab.
    const auto &boxes = tab == 2 ? m_txtPar1 : m_txtPar2;
    boxes[0]->setText(DefaultNumberText(FittedParameters.Location));
    boxes[1]->setText(DefaultNumberText(FittedParameters.Gamma));
    boxes[2]->setText(DefaultNumberText(FittedParameters.Theta));
    cmdPlot_Click(tab - 2);
}

void FrmInput::cmdHelp_Click(int)
{
    FrmModelagem *help = FrmModelagem::Open();
    // UniqueConnection keeps one connection per help window, so a single acceptance applies the
    // fit only once.
    connect(help, &FrmModelagem::parametersAccepted, this, &FrmInput::AceitarParametros,
            Qt::UniqueConnection);
}

void FrmInput::ChartWeibull_Click(int index)
{
    GridSelected = false;
    ChartControl *chart = m_chartWeibull[index];
    // Border 4 is the mark and 0 is none. Marking one Weibull chart clears the other, so at most
    // one of the two is marked, and ChartSelected follows the clicked chart.
    if (chart->borderType() == 4) {
        chart->setBorderType(0);
        ChartSelected = false;
    } else {
        chart->setBorderType(4);
        m_chartWeibull[1 - index]->setBorderType(0);
        ChartSelected = true;
    }
}
