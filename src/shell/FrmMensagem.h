#pragma once

// The calculation progress window "Atenção": shown before the single-lot analysis runs, it paints
// its message, then its one-shot timer runs the engine, closes the window and either shows the
// results or warns that the product cannot be computed. At most one exists.

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QTimer;

class FrmMensagem : public QWidget
{
    Q_OBJECT

public:
    // Shows the window (or keeps the one already waiting) over the main window. showResults runs
    // after a successful run, once the window has closed. While a run is under way nothing opens
    // and null comes back.
    static FrmMensagem *Open(std::function<void()> showResults);
    static FrmMensagem *Instance(); // null when none is open
    // The product the run was asked for is closing: a window still waiting closes without
    // running, so that no result of a closed product is shown.
    static void Abandon();

    // The timer's tick: the engine run and what follows it. Runs at most once.
    void Timer1_Timer();

    QTimer *timer() const { return m_timer; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit FrmMensagem(QWidget *parent);

    QTimer *m_timer = nullptr;
    std::array<QLabel *, 2> m_label{};
    std::function<void()> m_showResults;
};
