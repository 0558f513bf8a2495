#pragma once

// Tab 1 of the data entry window, "Dados Iniciais": the product's name, unit, warranty, lot size
// and user groups. "Aceitar" stores them in CurrentProduct by the rules of AcceptGroups.

#include <QGroupBox>

#include <array>

struct ProductData;
class GridEditor;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class GeneralDataPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit GeneralDataPage(QWidget *parent = nullptr);

    // A new product: one group, warranty 360, lot 100, the second unit of the list.
    void startNew();
    // Shows a loaded product (its unit is FailureUnit).
    void showProduct(const ProductData &product);

    void BuildGroupGrid(int columns, int rows);
    void ComboUnit_DropDown(); // reloads the unit list
    void cmdAceitar_Click();
    // Aceitar: false when a value was refused or the user kept groups a smaller count would drop.
    bool accept();
    // Whether the boxes and the group grid show what the record holds.
    bool showsRecord() const;
    // Takes what the tab shows when it is not what the record holds, as Aceitar does.
    bool acceptShown();

    GridEditor *gridEditor() const { return m_usersEditor; }

signals:
    void productNameChanged(const QString &name);
    void unitChanged(const QString &unit);
    void saveEnabledChanged(bool enabled);
    // The record's groups were replaced by the typed ones.
    void groupsAccepted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void TxtName_Change(const QString &text);
    void ComboUnit_Change(const QString &text);
    void TxtVar0_Change(const QString &text);
    void TxtVar1_Enter();
    // The grid to n group rows; asks before dropping rows that hold data, and keeps the grid
    // and the count as they were when the user says no.
    bool setGroupRows(int n);
    bool groupRowHoldsData(int row) const;
    // The TOTAL row: the sum of the shares as the grid shows them.
    void showTotal();

    QLineEdit *m_txtName = nullptr;
    QComboBox *m_comboUnit = nullptr;
    std::array<QLineEdit *, 2> m_txtVar{};
    QLineEdit *m_txtUnit = nullptr;
    QLineEdit *m_txtLote = nullptr;
    QTableWidget *m_gridUsers = nullptr;
    QPushButton *m_cmdAceitar = nullptr;
    GridEditor *m_usersEditor = nullptr;
    int m_groupRows = 0; // groups shown in the group grid
    // The leading rows that kept their place since the record's groups were last taken: they keep
    // their factors and use model at the next Aceitar, the rows after them start afresh.
    int m_keptGroups = 0;
};
