#pragma once

// The splash window: shows the product and its version, opens the main window after 500 ms and
// closes itself 1500 ms later. The pointer is busy while it is shown.

#include <QDialog>

class QTimer;

class OpenForm : public QDialog
{
    Q_OBJECT

public:
    explicit OpenForm(QWidget *mainWindow, QWidget *parent = nullptr);

    void TimerOpening_Timer();
    QTimer *timer() const { return m_timer; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_mainWindow = nullptr;
    QTimer *m_timer = nullptr;
    int m_ticks = 0;
};
