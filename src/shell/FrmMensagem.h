#pragma once

// The calculation progress window "Atenção": shown before a long run, it paints its message, then
// its one-shot timer runs the work, closes the window, gives the main window the focus back and
// says how the run went. It knows nothing of what it runs. At most one exists.

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QTimer;

class FrmMensagem : public QWidget
{
    Q_OBJECT

public:
    // Shows the window (or keeps the one already waiting, with the new run) over the main window.
    // run runs while the window shows; finished(ok) runs once the window has closed, ok being what
    // run returned. While a run is under way nothing opens and null comes back.
    static FrmMensagem *Open(std::function<bool()> run, std::function<void(bool)> finished);
    static FrmMensagem *Instance(); // null when none is open
    // The product the run was asked for is closing: a window still waiting closes without
    // running, so that no result of a closed product is shown.
    static void Abandon();

    // The timer's tick: the run and what follows it. Runs at most once.
    void Timer1_Timer();

    QTimer *timer() const { return m_timer; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit FrmMensagem(QWidget *parent);

    QTimer *m_timer = nullptr;
    std::array<QLabel *, 2> m_label{};
    std::function<bool()> m_run;
    std::function<void(bool)> m_finished;
};
