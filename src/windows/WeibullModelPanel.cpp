/*
 * Builds and runs one Weibull model panel, either for the life X1, whose parameters live in
 * CurrentProduct, or for a user group's daily use X2, whose parameters live in the
 * CurrentProduct.Groups entry chosen in the selector. Typed parameters and factors go into the
 * record through TxtPar_Change and TxtFact_Change; cmdPlot_Click reads them back from the record,
 * draws the density with PlotDensity, fills the four characteristic-time boxes and uncovers the
 * chart by hiding m_pictUsers. m_currentGroup, 1-based, ties selector entry k to group k + 1, so
 * Groups[0] is never listed. Controls are placed in twips at construction and placed again by
 * layoutControls on every resize.
 */
#include "WeibullModelPanel.h"

#include "WindowSupport.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/EscalaForm.h"
#include "shell/Platform.h"
#include "shell/TwipsLayout.h"
#include "weibull/Weibull.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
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
    // For example "12,5" is read as 12.5.
    return NumericValue(CommaToPoint(box->text()));
}

// A characteristic time as shown: four significant digits; empty when there is no value.
QString CharacteristicText(std::optional<double> value)
{
    // A NaN or infinite result also leaves the box blank instead of showing it.
    if (!value || !std::isfinite(*value))
        return QString();
    return DefaultNumberText(RoundToSignificant(*value, 4));
}

// A single-precision factor as the user would have typed it: its float digits only.
QString SingleText(float value)
{
    // A float widened to double carries extra digits: 1.1f becomes 1.10000002384…, and rounding to
    // 7 significant digits gives 1.1 back.
    return DefaultNumberText(RoundToSignificant(value, 7));
}

} // namespace

WeibullModelPanel::WeibullModelPanel(Kind kind, QWidget *parent)
    : QGroupBox(parent), m_kind(kind), m_index(kind == Kind::Life ? 0 : 1)
{
    // m_index is the suffix of every other control name, but this frame takes m_index + 1.
    setObjectName(Indexed("FrameData", m_index + 1));
    setFont(DesignFont(9.75));
    QPalette colours = palette();
    // Dark red for the life and dark blue for the use, for both the caption and the box text.
    const QColor text = kind == Kind::Life ? QColor(128, 0, 0) : QColor(0, 0, 128);
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::Text, text);
    setPalette(colours);

    // Building must come first: the loops and connections below dereference the boxes and buttons
    // it creates.
    if (kind == Kind::Life)
        buildLife();
    else
        buildUse();

    m_chart = new ChartControl(this);
    m_chart->setObjectName(Indexed("ChartWeibull", m_index));
    TwipsLayout(this).place(m_chart, 2880, 350, 4000, kind == Kind::Life ? 3500 : 3000);
    // The cover panel is raised above the chart, follows its geometry in layoutControls and is
    // hidden only by a successful cmdPlot_Click.
    m_pictUsers = new QWidget(this);
    m_pictUsers->setObjectName(Indexed("PictUsers", m_index));
    m_pictUsers->setAutoFillBackground(true);
    m_pictUsers->raise();

    m_cmdPlot = new QPushButton(QStringLiteral("Plotar"), this);
    m_cmdPlot->setObjectName(Indexed("cmdPlot", m_index));
    m_cmdPlot->resize(TwipsToPixels(1215), TwipsToPixels(375));

    // The characteristic times are results, so their boxes are read-only with the button colour as
    // background.
    for (QLineEdit *box : m_txtCharT) {
        box->setReadOnly(true);
        QPalette grey = box->palette();
        grey.setColor(QPalette::Base, palette().color(QPalette::Button));
        box->setPalette(grey);
    }

    // Only the panel's caption takes the larger font; the model frames' labels are a little
    // smaller so that they fit beside their boxes.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setFont(DesignFont(8.25));
    // Only frames that exist are visited; m_frameFactors stays null for the life.
    for (QGroupBox *frame : {m_frameModel, m_frameStatistics, m_frameFactors})
        if (frame)
            for (QLabel *label : frame->findChildren<QLabel *>())
                label->setFont(DesignFont(7.5));
    if (m_lblGrupo)
        m_lblGrupo->setFont(DesignFont(7.5));

    for (int i = 0; i < 3; ++i) {
        // textChanged also fires on setText, so showing a value stores it back into the record;
        // only textEdited, raised by typing, marks unsaved changes.
        connect(m_txtPar[i], &QLineEdit::textChanged, this, [this, i] { TxtPar_Change(i); });
        connect(m_txtPar[i], &QLineEdit::textEdited, this, [] { UnsavedChanges = true; });
    }
    // Installed after every box exists, so parameter, statistics and factor boxes are all
    // filtered.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->installEventFilter(this);
    connect(m_cmdPlot, &QPushButton::clicked, this, &WeibullModelPanel::cmdPlot_Click);
    connect(m_cmdHelp, &QPushButton::clicked, this, &WeibullModelPanel::helpRequested);
    connect(m_chart, &ChartControl::clicked, this, &WeibullModelPanel::chartClicked);
    connect(m_chart, &ChartControl::mouseReleased, this, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            EditChartScale(*m_chart);
    });
    if (kind == Kind::Use) {
        for (QLineEdit *box : m_txtPar)
            SelectAllOnFocus(box);
        for (int i = 0; i < 2; ++i) {
            connect(m_txtFact[i], &QLineEdit::textChanged, this, [this, i] { TxtFact_Change(i); });
            connect(m_txtFact[i], &QLineEdit::textEdited, this, [] { UnsavedChanges = true; });
            SelectAllOnFocus(m_txtFact[i]);
        }
        // Index -1 (no selection) is skipped, so m_currentGroup is never changed by an emptied
        // selector.
        connect(m_comboGrupo, &QComboBox::currentIndexChanged, this, [this](int entry) {
            if (entry >= 0)
                ComboGrupo_Click(entry);
        });
    }
}

QLineEdit *WeibullModelPanel::parameterBox(QWidget *frame, int i, double top)
{
    // Each panel's parameter boxes get their own name prefix, indexed 0 to 2, at 1440 twips from
    // the left and 1080 wide.
    return TwipsLayout(frame).box(Indexed(m_kind == Kind::Life ? "TxtPar1" : "TxtPar2", i), 1440,
                                  top, 1080);
}

void WeibullModelPanel::buildLife()
{
    // The caption names hours until setUnit replaces it with the failure unit.
    setTitle(QStringLiteral("X1: Tempo de vida do produto em horas de uso contínuo"));
    const TwipsLayout at(this);
    m_frameModel =
        at.place(new QGroupBox(QStringLiteral("Modelo de Weibull"), this), 120, 300, 2640, 1530);
    m_frameModel->setObjectName(Indexed("FrameModel", 0));
    // Each label sits 30 twips below the top of its box, rows 360 twips apart.
    const char *parameters[] = {"Localização (L)", "Forma (Gamma) ", "Escala (Theta)"};
    for (int i = 0; i < 3; ++i) {
        TwipsLayout(m_frameModel)
            .label({}, QString::fromUtf8(parameters[i]), 90, 390 + 360 * i, 1350);
        m_txtPar[i] = parameterBox(m_frameModel, i, 360 + 360 * i);
    }
    m_cmdHelp =
        at.place(new QPushButton(QStringLiteral("Ajuda na Modelagem"), this), 120, 1880, 2640, 375);
    m_cmdHelp->setObjectName(Indexed("cmdHelp", 0));

    m_frameStatistics = at.place(new QGroupBox(QStringLiteral("Estatísticas do Modelo "), this),
                                 120, 2305, 2640, 1770);
    m_frameStatistics->setObjectName(Indexed("FrameModel", 1));
    // The third box holds the mean; cmdPlot_Click fills t_0.10 from reliability 0.9, t_0.50 from
    // 0.5 and t_0.90 from 0.1.
    const char *times[] = {"t_0.10", "t_0.50", "MTBF", "t_0.90"};
    const TwipsLayout statistics(m_frameStatistics);
    for (int i = 0; i < 4; ++i) {
        statistics.label({}, QString::fromUtf8(times[i]), 120, 270 + 360 * i, 1300);
        m_txtCharT[i] = statistics.box(Indexed("TxtCharT1", i), 1440, 240 + 360 * i, 1080);
    }
}

void WeibullModelPanel::buildUse()
{
    setTitle(QStringLiteral("X2: Tempo de uso do produto em horas/dia "));
    const TwipsLayout at(this);
    m_lblGrupo =
        at.label(QStringLiteral("LblGrupo"), QStringLiteral("Grupo de usuários"), 120, 360, 1400);
    m_comboGrupo = at.place(new QComboBox(this), 1560, 350, 1200, 330);
    m_comboGrupo->setObjectName(QStringLiteral("ComboGrupo"));
    m_comboGrupo->setEditable(false);
    m_comboGrupo->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    m_frameModel =
        at.place(new QGroupBox(QStringLiteral("Modelo de Weibull"), this), 120, 730, 2640, 1410);
    m_frameModel->setObjectName(Indexed("FrameModel", 2));
    const char *parameters[] = {"Localização (L)", "Forma (Gamma)", "Escala (Theta)"};
    for (int i = 0; i < 3; ++i) {
        TwipsLayout(m_frameModel)
            .label({}, QString::fromUtf8(parameters[i]), 90, 270 + 360 * i, 1350);
        m_txtPar[i] = parameterBox(m_frameModel, i, 240 + 360 * i);
    }
    m_cmdHelp =
        at.place(new QPushButton(QStringLiteral("Ajuda na Modelagem"), this), 120, 2190, 2640, 375);
    m_cmdHelp->setObjectName(Indexed("cmdHelp", 1));

    m_frameStatistics = at.place(new QGroupBox(QStringLiteral("Estatísticas do Modelo "), this),
                                 120, 2615, 2640, 1770);
    m_frameStatistics->setObjectName(Indexed("FrameModel", 3));
    const char *times[] = {"t_0.10", "t_0.50", "Média  ", "t_0.90"};
    const TwipsLayout statistics(m_frameStatistics);
    for (int i = 0; i < 4; ++i) {
        statistics.label({}, QString::fromUtf8(times[i]), 120, 270 + 360 * i, 1300);
        m_txtCharT[i] = statistics.box(Indexed("TxtCharT2", i), 1440, 240 + 360 * i, 1080);
    }

    // Only sized here; layoutControls places it near the bottom of the panel.
    m_frameFactors = new QGroupBox(QStringLiteral("Fatores de Correção "), this);
    m_frameFactors->setObjectName(Indexed("FrameModel", 4));
    m_frameFactors->resize(TwipsToPixels(4440), TwipsToPixels(1050));
    const char *factors[] = {"Fator Aceleração (Campo/Laboratório)",
                             "Fator Redução (Reclamações/falhas)"};
    const TwipsLayout factorPlaces(m_frameFactors);
    for (int i = 0; i < 2; ++i) {
        factorPlaces.label({}, QString::fromUtf8(factors[i]), 120, 270 + 360 * i, 3200);
        m_txtFact[i] = factorPlaces.box(Indexed("TxtFact", i), 3360, 240 + 360 * i, 960);
    }
}

void WeibullModelPanel::setUnit(const QString &unit)
{
    setTitle(m_kind == Kind::Life ? QStringLiteral("X1: Tempo de vida do produto em ") + unit +
                                        QStringLiteral(" de uso contínuo")
                                  : QStringLiteral("X2: Tempo de uso do produto em ") + unit +
                                        QStringLiteral("/dia"));
}

void WeibullModelPanel::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    layoutControls();
}

void WeibullModelPanel::layoutControls()
{
    // Panel width and height in twips, the unit of every rule below.
    const double pw = PixelsToTwips(width());
    const double ph = PixelsToTwips(height());
    const auto px = [](double twips) { return TwipsToPixels(twips); };
    const auto twipsOf = [](int pixels) { return PixelsToTwips(pixels); };
    const int gap = px(50);

    // The left column is a stack: each frame or button starts one gap below the one above, so a
    // taller selector moves the whole use stack down.
    if (m_kind == Kind::Life)
        m_frameModel->move(px(120), px(240));
    else
        m_frameModel->move(px(120), m_comboGrupo->geometry().bottom() + 1 + gap);
    m_cmdHelp->move(px(120), m_frameModel->geometry().bottom() + 1 + gap);
    m_frameStatistics->move(px(120), m_cmdHelp->geometry().bottom() + 1 + gap);
    // The factors frame and Plotar both end 500 twips above the bottom edge, Plotar 240 twips from
    // the right.
    if (m_frameFactors)
        m_frameFactors->move(px(120), px(ph - twipsOf(m_frameFactors->height()) - 500));
    m_cmdPlot->move(px(pw - twipsOf(m_cmdPlot->width()) - 240),
                    px(ph - twipsOf(m_cmdPlot->height()) - 500));

    const double frameLeft = twipsOf(m_frameStatistics->x());
    const double top = twipsOf(m_chart->y());
    // With the frame at 120 and the model frame 2640 wide, the chart starts at 2880; with the
    // panel 7500 wide it is 7500 - 240 - 2640 - 300 = 4320 wide.
    double left = 2 * frameLeft + twipsOf(m_frameModel->width());
    double chartWidth = pw - 2 * frameLeft - twipsOf(m_frameStatistics->width()) - 300;
    if (m_comboGrupo) {
        // Group names longer than the design width widen the selector into the room before the
        // chart, which then starts after it and keeps its right edge.
        const int wanted = std::max(px(1200), m_comboGrupo->sizeHint().width());
        m_comboGrupo->resize(wanted, m_comboGrupo->height());
        // If the widened selector ends at 2980, after is 3100 and the chart starts there 220 twips
        // narrower, its right edge unchanged.
        const double after = twipsOf(m_comboGrupo->geometry().right() + 1) + 120;
        if (after > left) {
            chartWidth -= after - left;
            left = after;
        }
    }
    // The top is the chart's current y; the life chart keeps clear of Plotar, the use chart ends
    // 120 twips above the factors frame.
    const double chartHeight = m_kind == Kind::Life ? ph - 3 * top - twipsOf(m_cmdPlot->height())
                                                    : twipsOf(m_frameFactors->y()) - top - 120;
    // A non-positive size keeps the chart where it was, but the cover panel still takes the
    // chart's geometry.
    if (chartWidth > 0 && chartHeight > 0)
        SetTwipsGeometry(m_chart, left, top, chartWidth, chartHeight);
    m_pictUsers->setGeometry(m_chart->geometry());
}

bool WeibullModelPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Statistics boxes are found by pointer among the four.
    const bool statistics =
        std::find(m_txtCharT.begin(), m_txtCharT.end(), watched) != m_txtCharT.end();
    if (m_kind == Kind::Life && statistics)
        return enter; // the life statistics take no keys: Enter stays where it is
    // In every other box, and in the use statistics, Enter is consumed and moves focus to the next
    // control.
    if (enter) {
        FocusNextControl(static_cast<QWidget *>(watched));
        return true;
    }
    return false;
}

UserGroup *WeibullModelPanel::currentGroup()
{
    // Index 0 is never a group, and an index beyond the list gives null as well.
    if (m_kind == Kind::Life || m_currentGroup < 1 ||
        m_currentGroup >= static_cast<int>(CurrentProduct.Groups.size()))
        return nullptr;
    return &CurrentProduct.Groups[m_currentGroup];
}

bool WeibullModelPanel::chartCurrent() const
{
    return m_pictUsers->isHidden() && !m_chart->isHidden();
}

void WeibullModelPanel::TxtPar_Change(int index)
{
    // Location and theta are stored as absolute values, so -5 is kept as 5; gamma keeps its sign.
    const double value = BoxValue(m_txtPar[index]);
    if (m_kind == Kind::Life) {
        if (index == 0)
            StoreEngineInput(CurrentProduct.Location, std::fabs(value));
        else if (index == 1)
            StoreEngineInput(CurrentProduct.Gamma, value);
        else
            StoreEngineInput(CurrentProduct.Theta, std::fabs(value));
        return;
    }
    UserGroup *group = currentGroup();
    if (!group)
        return;
    // Any text change that reaches here marks the parameter as given; ComboGrupo_Click blocks
    // these signals so that showing a group does not.
    if (index == 0) {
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

void WeibullModelPanel::TxtFact_Change(int index)
{
    UserGroup *group = currentGroup();
    if (!group)
        return;
    // Both factors are taken as absolute values, then bounded at 1: an acceleration of -0.5
    // becomes 1, a reduction of 3 becomes 1 and one of -0.4 becomes 0.4. Only the record is
    // bounded; the box keeps its text.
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

void WeibullModelPanel::showLifeModel()
{
    // The boxes' change handling writes the values back into the record.
    const double location = CurrentProduct.Location;
    // All three are read before any box is written, since each write stores its parsed text back
    // into the record.
    const double gamma = CurrentProduct.Gamma;
    const double theta = CurrentProduct.Theta;
    m_txtPar[0]->setText(DefaultNumberText(location));
    m_txtPar[1]->setText(DefaultNumberText(gamma));
    m_txtPar[2]->setText(DefaultNumberText(theta));
    // A product stored without its life model opens without the Plotar warning.
    if (gamma != 0 && theta != 0)
        cmdPlot_Click();
}

void WeibullModelPanel::listGroups()
{
    // Blocked so that clearing and filling do not run ComboGrupo_Click; the list starts at group
    // 1, so entry k is group k + 1.
    const QSignalBlocker block(m_comboGrupo);
    m_comboGrupo->clear();
    for (std::size_t g = 1; g < CurrentProduct.Groups.size(); ++g)
        m_comboGrupo->addItem(QString::fromStdString(CurrentProduct.Groups[g].Name));
    m_comboGrupo->setCurrentIndex(-1);
    layoutControls(); // the selector takes the width of the longest name
}

void WeibullModelPanel::selectGroupEntry(int entry)
{
    {
        // Resetting to -1 under the block makes choosing the entry already shown still emit
        // currentIndexChanged and show the group again.
        const QSignalBlocker block(m_comboGrupo);
        m_comboGrupo->setCurrentIndex(-1);
    }
    // An entry past the list leaves the selector empty and m_currentGroup as it was.
    if (entry < m_comboGrupo->count())
        m_comboGrupo->setCurrentIndex(entry); // runs ComboGrupo_Click
}

void WeibullModelPanel::ComboGrupo_Click(int entry)
{
    // Set before the check, so an invalid entry leaves no group shown.
    m_currentGroup = entry + 1;
    UserGroup *group = currentGroup();
    if (!group)
        return;
    // Filling the factor boxes stores the factors back bounded. Showing the parameters must not
    // mark them as given, or a parameter never entered would come back as 0 instead of blank.
    const UserGroup shown = *group;
    m_txtFact[0]->setText(SingleText(shown.AccelFactor));
    m_txtFact[1]->setText(SingleText(shown.ReductionFactor));
    // The cover hides the previous group's chart until a plot succeeds.
    m_pictUsers->show();
    m_pictUsers->raise();
    {
        const QSignalBlocker b0(m_txtPar[0]);
        const QSignalBlocker b1(m_txtPar[1]);
        const QSignalBlocker b2(m_txtPar[2]);
        m_txtPar[0]->setText(shown.LocationGiven ? DefaultNumberText(shown.Location) : QString());
        m_txtPar[1]->setText(shown.GammaGiven ? DefaultNumberText(shown.Gamma) : QString());
        m_txtPar[2]->setText(shown.ThetaGiven ? DefaultNumberText(shown.Theta) : QString());
    }
    // Cleared so no times of the previous group remain; cmdPlot_Click fills them again.
    for (QLineEdit *box : m_txtCharT)
        box->clear();
    if (group->Gamma != 0 && group->Theta != 0)
        cmdPlot_Click();
}

void WeibullModelPanel::cmdPlot_Click()
{
    // Starts from the life model; the use panel replaces it with the group's and does nothing when
    // no group is shown.
    double location = CurrentProduct.Location;
    double gamma = CurrentProduct.Gamma;
    double theta = CurrentProduct.Theta;
    UserGroup *group = nullptr;
    if (m_kind == Kind::Use) {
        group = currentGroup();
        if (!group)
            return;
        location = group->Location;
        gamma = group->Gamma;
        theta = group->Theta;
    }
    // A zero gamma or theta warns and leaves chart, boxes and cover as they were.
    if (gamma == 0 || theta == 0) {
        ShowMessage(QStringLiteral("Favor, forneça valores não nulos para GAMMA e Theta."),
                    QStringLiteral("Atenção"), MessageIcon::Warning);
        return;
    }

    // With 40 segments, PlotDensity reads 41 values from each of the curve's arrays.
    PlotDensity(40, WeibullDensityCurve(location, gamma, theta, 40));

    m_txtCharT[0]->setText(
        CharacteristicText(WeibullTimeAtReliability(0.9, location, gamma, theta)));
    m_txtCharT[1]->setText(
        CharacteristicText(WeibullTimeAtReliability(0.5, location, gamma, theta)));
    const std::optional<double> mean = WeibullMean(location, gamma, theta);
    // Only the group keeps its mean; the life mean is shown, not stored.
    if (group) {
        // Without a mean the group keeps the one computed before.
        if (mean)
            group->UseMean = *mean;
        m_txtCharT[2]->setText(CharacteristicText(group->UseMean));
    } else {
        m_txtCharT[2]->setText(CharacteristicText(mean));
    }
    m_txtCharT[3]->setText(
        CharacteristicText(WeibullTimeAtReliability(0.1, location, gamma, theta)));

    // Showing the chart and hiding the cover is what makes chartCurrent true.
    m_chart->show();
    m_pictUsers->hide();
}

void WeibullModelPanel::PlotDensity(int s, const DensityCurve &curve)
{
    ChartControl *chart = m_chart;
    // Points, not segments: s = 40 gives 41.
    const int n = s + 1;
    // Batching holds the settings below until setBatched(false), so the chart redraws once.
    chart->setBatched(true);
    chart->setChartType(1, ChartControl::Type::Lines);
    chart->setLegendFont(QStringLiteral("Arial"));
    chart->setHeaderFont(QStringLiteral("Arial"), 9);
    chart->setFooterFont(QStringLiteral("Arial"), 8);
    chart->clearValueLabels(ChartControl::Axis::X);
    chart->clearValueLabels(ChartControl::Axis::Y);
    chart->clearSeriesLabels(1);
    if (m_kind == Kind::Life) {
        chart->setAxisTitle(ChartControl::Axis::Y, QStringLiteral("f(X1)"));
        chart->setAxisTitle(ChartControl::Axis::X, QStringLiteral("X1 [") + FailureUnit + u']');
        chart->setHeader(QStringLiteral("Uso contínuo"));
    } else {
        // Indexed directly: cmdPlot_Click reaches here only with a valid current group.
        chart->setHeader(QString::fromStdString(CurrentProduct.Groups[m_currentGroup].Name));
        chart->setAxisTitle(ChartControl::Axis::Y, QStringLiteral("f(X2)"));
        chart->setAxisTitle(ChartControl::Axis::X,
                            QStringLiteral("X2 [") + FailureUnit + QStringLiteral("/dia]"));
    }
    chart->setSeriesCount(1, 1);
    chart->setSeriesData(1, 1, QVector<double>(curve.x.begin(), curve.x.begin() + n),
                         QVector<double>(curve.f.begin(), curve.f.begin() + n));
    chart->setBatched(false);
}

void WeibullModelPanel::acceptFit(const FittedParametersRecord &fit)
{
    // Each setText runs TxtPar_Change, storing the fit into the life model or the shown group
    // (marked as given); setText does not raise textEdited, so unsaved changes are marked here
    // before plotting from the record.
    m_txtPar[0]->setText(DefaultNumberText(fit.Location));
    m_txtPar[1]->setText(DefaultNumberText(fit.Gamma));
    m_txtPar[2]->setText(DefaultNumberText(fit.Theta));
    UnsavedChanges = true;
    cmdPlot_Click();
}
