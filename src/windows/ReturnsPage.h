#pragma once

// Tab 5 of the data entry window, "Retornos": the claims that came back from the field, one row
// a month of sale (the months typed in "Vendas") and one column a month of claim (from the first
// sale month to "Dados até"), with their totals, the import of a spreadsheet's table and their
// acceptance into CurrentProduct.Returns.

#include "model/ProductData.h"

#include <QGroupBox>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class GridEditor;
class QDateEdit;
class QPushButton;
class QTableWidget;

class ReturnsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit ReturnsPage(QWidget *parent = nullptr);

    // The calendar months of the sales grid's rows as typed (none for a row without a readable
    // month), and the acceptance of the sales shown; both given by the window.
    void setSalesSource(std::function<std::vector<std::optional<int>>()> typedMonths,
                        std::function<bool()> acceptSales)
    {
        m_typedSalesMonths = std::move(typedMonths);
        m_acceptSales = std::move(acceptSales);
    }

    // A new product: no rows until sales months are typed.
    void startNew();
    // The product's returns; "Dados até" as the product keeps it, else the last month that holds
    // a claim.
    void showProduct(const ProductData &product);

    // The rows follow these sales months (repeated or unreadable ones give no row). Counts of a
    // sale month that goes are dropped only after a question; false, and nothing changed, when
    // the user keeps them.
    bool followSales(const std::vector<std::optional<int>> &saleMonths);
    // The same with the months the sales grid shows.
    bool followTypedSales();
    // "Dados até": the columns end with that month; counts past it are dropped only after a
    // question (false, and the box back as it was, when the user keeps them).
    bool setDataUntil(int calendarMonth);
    std::optional<int> dataUntil() const;

    // Aceitar: the sales shown first, then every count into CurrentProduct.Returns; false when a
    // count or a row was refused (the message names it) or the user kept counts that would go.
    bool accept();
    // Whether the grid holds the record's returns.
    bool showsRecord() const;
    // Takes what the tab shows when it is not what the record holds, as Aceitar does.
    bool acceptShown();

    // "Importar CSV…" with the file already chosen: the whole table or nothing; false with the
    // message naming the line and column of the first bad cell.
    bool importFile(const QString &path);

    // The sale and claim months of a grid cell; whether it takes a count.
    int saleMonthOfRow(int row) const { return m_saleMonths.at(std::size_t(row - 1)); }
    int claimMonthOfColumn(int column) const { return m_firstMonth + column - 1; }
    bool cellOpen(int row, int column) const;

    GridEditor *gridEditor() const { return m_editor; }

signals:
    void saveEnabledChanged(bool enabled);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    using Counts = std::map<std::pair<int, int>, QString>; // (sale, claim) to the text shown

    void cmdImportar_Click();
    Counts shownCounts() const;
    // Lays the grid out for the rows and the last claim month, keeping every count that still
    // has a cell; asks first when some would go (ask false: they go unasked).
    bool layOut(std::vector<int> saleMonths, int until, bool ask);
    void fill(const Counts &counts);
    void updateTotals();
    void showDataUntil();
    // The grid's counts as rows of the record, in the order of the grid; none when a count
    // cannot be read (with its cell when given).
    std::optional<std::vector<ReturnRecord>> shownRows(std::pair<int, int> *badCell) const;
    // "Dados até" as the product keeps it with these rows: none when it is the last month
    // holding a claim or was never chosen.
    std::optional<int> untilToStore(const std::vector<ReturnRecord> &rows) const;

    QDateEdit *m_txtDadosAte = nullptr;
    QPushButton *m_cmdImportar = nullptr;
    QPushButton *m_cmdRetornos = nullptr;
    QTableWidget *m_gridRetornos = nullptr;
    GridEditor *m_editor = nullptr;

    std::vector<int> m_saleMonths; // the rows' sale months, in the order of the sales
    int m_firstMonth = 0;          // the first column's claim month
    int m_until = 0;               // the last column's claim month ("Dados até")
    bool m_untilChosen = false;    // otherwise "Dados até" follows the last sale month
    bool m_updating = false;
    // Rows of the loaded record that have no cell (a sale month outside the sales, a repeated
    // cell): kept until the user agrees to drop them.
    std::vector<ReturnRecord> m_unplaced;

    std::function<std::vector<std::optional<int>>()> m_typedSalesMonths;
    std::function<bool()> m_acceptSales;
};
