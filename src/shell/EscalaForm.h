#pragma once

// The axis-scale dialog "Veltrio": the minimum, maximum and origin of a chart's vertical and
// horizontal axes, checked on O&k; a right-button release over any chart opens it.

#include <QDialog>

#include <array>
#include <optional>

class ChartControl;
class QLineEdit;

class EscalaForm : public QDialog
{
    Q_OBJECT

public:
    // Boxes: 0 vertical minimum, 1 maximum, 2 origin; 3, 4, 5 the same of the horizontal axis.
    using Values = std::array<double, 6>;

    explicit EscalaForm(QWidget *parent = nullptr);

    // The frames name the axes they scale: "Eixo Horizontal: Tempo [Dias]".
    void setAxisTitles(const QString &vertical, const QString &horizontal);
    void setValues(const Values &values); // each shown by its magnitude
    Values values() const;                // the boxes' regional readings, once O&k has passed
    QLineEdit *box(int index) const { return m_boxes.at(index); }

    // Runs the checks, shows every failing one's message and stays open; closes when all pass.
    void OkCmnd_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool checkAxis(int first, const QString &prefix, const QString &incomplete);
    void pullOriginIntoRange(int first);

    std::array<QLineEdit *, 6> m_boxes{};
};

// Opens the dialog on the chart's limits; O&k applies the six values in one batched update, a
// cancel ("&Cancelar", Esc, the frame) leaves the chart untouched. While the second Y axis is
// hidden under a common scale, the vertical values hold for it too. False when cancelled.
bool EditChartScale(ChartControl &chart);
