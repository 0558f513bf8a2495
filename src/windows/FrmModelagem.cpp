/*
 * Runs the modelling-help window. The user types four times (a lower limit, the two bounds of the
 * central interval and an upper limit); Ajustar fits location, shape and scale to them through
 * FitFromLimits and plots the fitted density, and Aceitar emits parametersAccepted(true) before
 * closing. Until the first fit, the chart stays hidden behind a plain cover widget and Aceitar
 * stays disabled. The window opens cascaded from the active child window with a fixed minimum
 * size, and lays its buttons and chart out from its current size.
 */
#include "FrmModelagem.h"

#include "WindowSupport.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/EscalaForm.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "shell/TwipsLayout.h"
#include "weibull/WeibullFit.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// Fixed outer size, in twips, not scaled with the screen.
constexpr int WindowWidth = 8880;
constexpr int WindowHeight = 6360;
constexpr int ButtonWidth = 1180;
constexpr int ButtonHeight = 375;
constexpr int FrameLeft = 118;
constexpr int FrameWidth = 3375;
// The chart's top, reused by layoutControls.
constexpr int ChartTop = 120;

// Labels are top-left aligned; wrapping is on only for the long explanatory texts.
QLabel *AddLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
                 int width, int height, bool wrap = false)
{
    QLabel *label = TwipsLayout(parent).label(name, text, left, top, width, height);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLineEdit *AddBox(QWidget *parent, const QString &name, int left, int top)
{
    // Every box is 1095 by 285 twips.
    return TwipsLayout(parent).box(name, left, top, 1095, 285);
}

QFrame *AddLine(QWidget *parent, const QString &name, int top)
{
    // A 15-twip purple rule, 3120 twips wide, starting at left 120.
    return TwipsLayout(parent).line(name, 120, top, 3120, 15, QColor(0x80, 0x00, 0x80));
}

QPushButton *AddButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // Buttons start at the origin; layoutControls gives them their places.
    SetTwipsGeometry(button, 0, 0, ButtonWidth, ButtonHeight);
    return button;
}

} // namespace

FrmModelagem::FrmModelagem(QWidget *parent) : ChildWindow(parent)
{
    setObjectName(QLatin1String(Name));
    setWindowTitle(QStringLiteral("Ajuda na Modelagem"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The design places were made for a narrow 8-point font; 7.5 points keeps the texts inside
    // them.
    setFont(DesignFont(7.5));

    m_frameLimits = new QGroupBox(QStringLiteral("Limites"), this);
    m_frameLimits->setObjectName(QStringLiteral("Frame(0)"));
    SetTwipsGeometry(m_frameLimits, FrameLeft, 46, FrameWidth, 3330);
    QWidget *f0 = m_frameLimits;
    AddLabel(f0, QStringLiteral("LblInfo(0)"), QStringLiteral("Limite inferior para o tempo"), 120,
             360, 2055, 255);
    // m_limits holds, in order, the lower limit, the interval's lower and upper bounds and the
    // upper limit; cmdFitting_Click passes them to the fit in that order.
    m_limits[0] = AddBox(f0, QStringLiteral("TxtLimits(0)"), 2160, 360);
    AddLabel(f0, QStringLiteral("LblInfo(5)"),
             QStringLiteral("(apenas uma vez em 100 o tempo é inferior a esse limite) "), 120, 600,
             2055, 495, true);
    AddLabel(f0, QStringLiteral("LblInfo(1)"),
             QStringLiteral("Intervalo Central (onde estão 50% dos tempos)"), 120, 1080, 2535, 375,
             true);
    AddLine(f0, QStringLiteral("Line1(0)"), 1560);
    AddLabel(f0, QStringLiteral("LblInfo(2)"), QStringLiteral("Limite inferior do intervalo"), 195,
             1680, 1935, 255);
    m_limits[1] = AddBox(f0, QStringLiteral("TxtLimits(1)"), 2160, 1680);
    AddLabel(f0, QStringLiteral("LblInfo(3)"), QStringLiteral("Limite superior do intervalo"), 195,
             2040, 1935, 255);
    m_limits[2] = AddBox(f0, QStringLiteral("TxtLimits(2)"), 2160, 2040);
    AddLine(f0, QStringLiteral("Line1(1)"), 2400);
    AddLabel(f0, QStringLiteral("LblInfo(4)"), QStringLiteral("Limite superior para o tempo"), 120,
             2520, 2055, 255);
    m_limits[3] = AddBox(f0, QStringLiteral("TxtLimits(3)"), 2160, 2520);
    AddLabel(f0, QStringLiteral("LblInfo(6)"),
             QStringLiteral("(apenas uma vez em 100 o tempo é superior a esse limite) "), 120, 2760,
             2175, 495, true);

    m_frameResults = new QGroupBox(this);
    m_frameResults->setObjectName(QStringLiteral("Frame(1)"));
    SetTwipsGeometry(m_frameResults, 120, 3360, 3375, 1335);
    const std::array<QString, 3> captions{QStringLiteral("Localização"), QStringLiteral("Forma"),
                                          QStringLiteral("Escala")};
    for (int i = 0; i < 3; ++i) {
        // Rows are 360 twips apart from 240: 240, 600, 960.
        const int top = 240 + 360 * i;
        AddLabel(m_frameResults, QStringLiteral("LblPar(%1)").arg(i), captions[i], 120, top, 1935,
                 255);
        m_parameters[i] = AddBox(m_frameResults, QStringLiteral("TxtPar(%1)").arg(i), 2160, top);
    }

    m_chart = new ChartControl(this);
    m_chart->setObjectName(QStringLiteral("ChartWeibull"));
    SetTwipsGeometry(m_chart, 3600, ChartTop, 4095, 4335);
    m_chart->hide();
    // A right-button release on the chart opens the scale editor for it.
    connect(m_chart, &ChartControl::mouseReleased, this, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            EditChartScale(*m_chart);
    });
    // The cover fills the chart's place with the window background and, raised above the chart,
    // stands in for it until a fit shows it.
    m_cover = new QWidget(this);
    m_cover->setObjectName(QStringLiteral("PictGraph"));
    m_cover->setAutoFillBackground(true);
    m_cover->setBackgroundRole(QPalette::Window);
    m_cover->raise();

    m_fitting = AddButton(this, QStringLiteral("cmdFitting"), QStringLiteral("Ajustar"));
    m_accept = AddButton(this, QStringLiteral("cmdAceitar"), QStringLiteral("Aceitar"));
    m_cancel = AddButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancelar"));
    // Accepting needs a fit first; cmdFitting_Click enables it.
    m_accept->setEnabled(false);

    // Tab order runs through the limits, then the buttons, then the results.
    setTabOrder(m_limits[0], m_limits[1]);
    setTabOrder(m_limits[1], m_limits[2]);
    setTabOrder(m_limits[2], m_limits[3]);
    setTabOrder(m_limits[3], m_fitting);
    setTabOrder(m_fitting, m_accept);
    setTabOrder(m_accept, m_cancel);
    setTabOrder(m_cancel, m_parameters[0]);
    setTabOrder(m_parameters[0], m_parameters[1]);
    setTabOrder(m_parameters[1], m_parameters[2]);
    // Only the limit boxes are filtered, for the Enter handling in eventFilter.
    for (QLineEdit *box : m_limits)
        box->installEventFilter(this);

    connect(m_fitting, &QPushButton::clicked, this, &FrmModelagem::cmdFitting_Click);
    connect(m_accept, &QPushButton::clicked, this, &FrmModelagem::cmdAceitar_Click);
    connect(m_cancel, &QPushButton::clicked, this, &FrmModelagem::cmdCancel_Click);

    layoutControls();
}

FrmModelagem::~FrmModelagem() = default;

FrmModelagem *FrmModelagem::Instance()
{
    return Find<FrmModelagem>();
}

FrmModelagem *FrmModelagem::Open()
{
    return ChildWindow::Open<FrmModelagem>();
}

void FrmModelagem::addToMainWindow()
{
    // Cascade down and right of the window that was active when this one opened.
    QPoint topLeft;
    // With no active child window, the top-left corner stays at (0, 0); otherwise it is 330 twips
    // down and right of that window.
    if (QMdiSubWindow *active = SubWindowOf(ActiveChildWindow()))
        topLeft = active->geometry().topLeft() + QPoint(TwipsToPixels(330), TwipsToPixels(330));

    // The fixed size is the outer one: inside an MDI frame the controls get what the frame leaves.
    const QSize size(TwipsToPixels(WindowWidth), TwipsToPixels(WindowHeight));
    // Inside the MDI area, the sub-window frame takes the fixed size, so the client area is
    // smaller; without an area, this window is shown on its own at that size.
    if (QMdiArea *area = MdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(this);
        // The frame is deleted on close as well, as this window is.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setMinimumSize(size);
        sub->setGeometry(QRect(topLeft, size));
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        setMinimumSize(size);
        resize(size);
        move(topLeft);
        show();
    }
}

bool FrmModelagem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in a filtered box moves the focus on like Tab and is consumed, so it triggers
        // nothing else.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FocusNextControl(static_cast<QWidget *>(watched));
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

void FrmModelagem::keyPressEvent(QKeyEvent *event)
{
    // Cancelar is the window's cancel button: Esc anywhere in it presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        cmdCancel_Click();
    else
        ChildWindow::keyPressEvent(event);
}

void FrmModelagem::resizeEvent(QResizeEvent *event)
{
    ChildWindow::resizeEvent(event);
    layoutControls();
}

void FrmModelagem::layoutControls()
{
    // The window's minimum size keeps it from shrinking; inside a sub-window frame the client
    // area is what the controls are laid out in.
    const double w = PixelsToTwips(width());
    const double h = PixelsToTwips(height());
    const double top = h - ButtonHeight - 120;
    // Buttons right to left: Cancelar, Aceitar, Ajustar, 120 twips apart and 120 twips above the
    // bottom.
    SetTwipsGeometry(m_cancel, w - ButtonWidth - 120, top, ButtonWidth, ButtonHeight);
    SetTwipsGeometry(m_accept, w - 2 * ButtonWidth - 240, top, ButtonWidth, ButtonHeight);
    SetTwipsGeometry(m_fitting, w - 3 * ButtonWidth - 360, top, ButtonWidth, ButtonHeight);
    // The chart starts 118 twips right of the limits frame and leaves 118 on the right: for a
    // width of 8640 it sits at 3611 and is 4911 twips wide; its height leaves room for the
    // buttons.
    SetTwipsGeometry(m_chart, 2 * FrameLeft + FrameWidth, ChartTop, w - 3 * FrameLeft - FrameWidth,
                     h - ButtonHeight - 360);
    // The cover follows the chart's place, so it keeps hiding the chart after a resize.
    m_cover->setGeometry(m_chart->geometry());
}

void FrmModelagem::cmdFitting_Click()
{
    // TypedValue reads each limit box; the fit's location, gamma and theta go to the three result
    // boxes in that order.
    const FitResult fit =
        FitFromLimits({TypedValue(m_limits[0]->text()), TypedValue(m_limits[1]->text()),
                       TypedValue(m_limits[2]->text()), TypedValue(m_limits[3]->text())},
                      FittedParameters);
    m_parameters[0]->setText(DefaultNumberText(fit.location));
    m_parameters[1]->setText(DefaultNumberText(fit.gamma));
    m_parameters[2]->setText(DefaultNumberText(fit.theta));
    // The density's x and f vectors are copied into QVector for the chart.
    drawDensity(QVector<double>(fit.density.x.begin(), fit.density.x.end()),
                QVector<double>(fit.density.f.begin(), fit.density.f.end()));
    // The chart appears and the cover goes only here, so nothing is plotted before the first fit.
    m_chart->show();
    m_cover->hide();
    m_accept->setEnabled(true);
}

void FrmModelagem::drawDensity(const QVector<double> &x, const QVector<double> &f)
{
    m_chart->setBatched(true);
    // Series 1 of group 1 is drawn as lines; value labels, titles and series labels are reset on
    // every drawing.
    m_chart->setChartType(1, ChartControl::Type::Lines);
    m_chart->setLegendFont(QStringLiteral("Courier New"));
    m_chart->setHeaderFont(QStringLiteral("Courier New"), 10);
    m_chart->setFooterFont(QStringLiteral("Courier New"), 8);
    m_chart->clearValueLabels(ChartControl::Axis::X);
    m_chart->clearValueLabels(ChartControl::Axis::Y);
    m_chart->setAxisTitle(ChartControl::Axis::X, QStringLiteral("[Tempo]"));
    m_chart->setAxisTitle(ChartControl::Axis::Y, QStringLiteral("f(t)"));
    m_chart->clearSeriesLabels(1);
    m_chart->setSeriesCount(1, 1);
    m_chart->setSeriesData(1, 1, x, f);
    m_chart->setBatched(false);
}

void FrmModelagem::cmdAceitar_Click()
{
    // The signal is emitted before closing, so receivers see the window still open.
    emit parametersAccepted(true);
    closeWindow();
}

void FrmModelagem::cmdCancel_Click()
{
    closeWindow();
}
