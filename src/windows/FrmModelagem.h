#pragma once

// The modelling-help window "Ajuda na Modelagem": the user types four limit times, "Ajustar" fits
// a Weibull model to them and shows it, "Aceitar" hands the fit to the data entry window.
// At most one is open.

#include "shell/ChildWindow.h"

#include <array>

class ChartControl;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmModelagem : public ChildWindow
{
    Q_OBJECT

public:
    static constexpr const char *Name = "frmModelagem";

    explicit FrmModelagem(QWidget *parent = nullptr);
    ~FrmModelagem() override;

    // Opens the window beside the active child window, or brings the open one forward.
    static FrmModelagem *Open();
    static FrmModelagem *Instance();

    void cmdFitting_Click();
    void cmdAceitar_Click();
    void cmdCancel_Click();

    ChartControl *chart() const { return m_chart; }

signals:
    // "Aceitar" (always true): the data entry window takes FittedParameters (AceitarParametros).
    void parametersAccepted(bool accept);

protected:
    // Beside the active child window, at its fixed outer size; shown on its own without the main
    // window.
    void addToMainWindow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    void drawDensity(const QVector<double> &x, const QVector<double> &f);

    std::array<QLineEdit *, 4> m_limits{};
    std::array<QLineEdit *, 3> m_parameters{};
    QGroupBox *m_frameLimits = nullptr;
    QGroupBox *m_frameResults = nullptr;
    ChartControl *m_chart = nullptr;
    QWidget *m_cover = nullptr;
    QPushButton *m_fitting = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
};
