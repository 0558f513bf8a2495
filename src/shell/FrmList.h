#pragma once

// The product list dialog: picks a product to open, or products to remove (ListRemoveMode).
// The caller fills ProductNames first and says what OK does with the chosen names (the product
// commands load or remove them; the dialog writes no product state). Opening: a load that went
// through accepts the dialog, one that did not leaves it open. Removing: the removed names leave
// the list and the dialog stays open for more.

#include <QDialog>
#include <QStringList>

#include <functional>

class QListWidget;
class QPushButton;

class FrmList : public QDialog
{
    Q_OBJECT

public:
    // True when the names were loaded or removed.
    using Action = std::function<bool(const QStringList &names)>;

    FrmList(Action onOk, QWidget *parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QStringList chosenNames() const;

    Action m_onOk;

    QListWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
