#pragma once

// The options dialog "Opções": the clipboard format of charts, in force at once for the run.

#include <QDialog>

#include <array>

class QRadioButton;

class FrmOptions : public QDialog
{
    Q_OBJECT

public:
    explicit FrmOptions(QWidget *parent = nullptr);

    void OptFormat_Click(int index);

private:
    std::array<QRadioButton *, 2> m_optFormat{};
};
