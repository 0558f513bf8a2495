/*
 * Keeps at most one progress window in g_instance and uses g_running to refuse a new Open, an
 * Abandon or a second tick while a run is under way. The constructor starts a 500 ms single-shot
 * timer, so the window is shown and painted before Timer1_Timer calls the run. After the run, the
 * window closes, g_instance is cleared, the main window is activated and finished receives the
 * run's result.
 */
#include "FrmMensagem.h"

#include "Platform.h"
#include "Shell.h"
#include "TwipsLayout.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

// The QPointer becomes null by itself once the window is deleted after closing.
QPointer<FrmMensagem> g_instance;
bool g_running = false;

constexpr double WindowWidth = 4515;
constexpr double WindowHeight = 1020;

} // namespace

FrmMensagem::FrmMensagem(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmMensagem"));
    setWindowTitle(QStringLiteral("Atenção"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(TwipsToPixels(WindowWidth), TwipsToPixels(WindowHeight));
    setCursor(Qt::WaitCursor);

    const QFont font = DesignFont(9.75);
    const QString texts[] = {
        QStringLiteral("O Veltrio está gerando tempos característicos e aplicando amostragem "
                       "descritiva. Favor, aguarde um instante. "),
        QStringLiteral("O Veltrio está atualizando os cálculos. Favor, aguarde um instante.")};
    for (int i = 0; i < 2; ++i) {
        m_label[i] = new QLabel(texts[i], this);
        m_label[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        m_label[i]->setFont(font);
        m_label[i]->setWordWrap(true);
        m_label[i]->setAlignment(Qt::AlignCenter);
        // Both labels fill the same inset rectangle. Label 1 starts hidden, so label 0's text is
        // the one that shows.
        m_label[i]->setGeometry(rect().adjusted(TwipsToPixels(120), TwipsToPixels(60),
                                                -TwipsToPixels(120), -TwipsToPixels(60)));
    }
    m_label[1]->hide();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &FrmMensagem::Timer1_Timer);

    CentreOnScreen(this, VerticalPlace::UpperThird);
    m_timer->start();
}

FrmMensagem *FrmMensagem::Open(std::function<bool()> run, std::function<void(bool)> finished)
{
    if (g_running)
        return nullptr;
    // A window still waiting is reused with the new run and finished. Its timer is not restarted,
    // so the new run goes at the tick started when the window was built.
    if (!g_instance)
        g_instance = new FrmMensagem(MainWindow());
    g_instance->m_run = std::move(run);
    g_instance->m_finished = std::move(finished);
    g_instance->show();
    g_instance->raise();
    return g_instance;
}

FrmMensagem *FrmMensagem::Instance()
{
    return g_instance;
}

void FrmMensagem::Abandon()
{
    // During a run this does nothing, because the run's own tick closes the window when it ends.
    if (!g_instance || g_running)
        return;
    g_instance->m_run = {};
    g_instance->m_finished = {};
    g_instance->close();
    g_instance = nullptr;
}

void FrmMensagem::Timer1_Timer()
{
    if (g_running)
        return;
    m_timer->stop();
    // g_running stays true through finished as well, so an Open called from inside finished
    // returns null.
    g_running = true;
    const bool ok = m_run ? m_run() : true;
    // Nothing of this window is touched once it has closed.
    const std::function<void(bool)> finished = std::move(m_finished);
    close();
    // Cleared here so the next Open builds a new window instead of reusing this closing one.
    g_instance = nullptr;
    // The main window takes the focus back at once, so the results or the warning come over it.
    if (QMainWindow *main = MainWindow())
        main->activateWindow();
    if (finished)
        finished(ok);
    g_running = false;
}

void FrmMensagem::closeEvent(QCloseEvent *event)
{
    // Stopping the timer means a window closed before its tick, as Abandon does, never runs.
    m_timer->stop();
    QWidget::closeEvent(event);
}
