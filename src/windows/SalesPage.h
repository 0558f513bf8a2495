#pragma once

// Tab 4 of the data entry window, "Vendas": the monthly sales series, its acceptance into
// CurrentProduct and its chart.

#include <QGroupBox>

#include <array>
#include <functional>
#include <optional>
#include <vector>

struct ProductData;
class ChartControl;
class GridEditor;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class SalesPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit SalesPage(QWidget *parent = nullptr);

    // A new product: twelve empty months, no chart.
    void startNew();
    // Shows the series of a loaded product with its chart.
    void showProduct(const ProductData &product);
    void setMonthCountText(const QString &text); // TxtNMeses

    void BuildSalesGrid(int columns, int rows);
    void cmdVendas_Click();
    // Aceitar: false when the user kept rows the month count would drop.
    bool accept();
    // Whether the month box and the grid show the record's series (an empty grid stands for no
    // series).
    bool showsRecord() const;
    // Takes what the tab shows when it is not what the record holds, as Aceitar does.
    bool acceptShown();
    void OptType_Click(int index);

    // The calendar month of every row of the grid as typed, none for a row without a readable
    // month and year.
    std::vector<std::optional<int>> typedMonths() const;
    // Called by Aceitar once the grid holds the months to be taken, before anything is taken:
    // false keeps the record as it was (the field returns would lose counts the user keeps).
    void setBeforeAccept(std::function<bool()> check) { m_beforeAccept = std::move(check); }

    ChartControl *chart() const { return m_chartVendas; }
    bool chartCurrent() const; // its cover panel is hidden
    GridEditor *gridEditor() const { return m_salesEditor; }

signals:
    void saveEnabledChanged(bool enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void TxtNMeses_Enter();
    // The grid to hold the months (at least one row); asks before dropping rows that hold data,
    // and keeps the grid and the box as they were when the user says no.
    bool setMonthRows(int months);
    void ChartVendas_Click();
    // The chart of the series held in the record.
    void plotSales(const ProductData &p);

    QLineEdit *m_txtNMeses = nullptr;
    QTableWidget *m_gridVendas = nullptr;
    QPushButton *m_cmdVendas = nullptr;
    ChartControl *m_chartVendas = nullptr;
    QWidget *m_pictGraph = nullptr;
    QGroupBox *m_frameType = nullptr;
    std::array<QRadioButton *, 4> m_optType{};
    GridEditor *m_salesEditor = nullptr;
    std::function<bool()> m_beforeAccept;
};
