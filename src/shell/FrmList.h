#pragma once

// The product list dialog: picks a product to open, or products to remove (ListRemoveMode).
// The caller fills ProductNames first. A successful load accepts the dialog.

#include <QDialog>

class QListWidget;
class QPushButton;

class FrmList : public QDialog
{
    Q_OBJECT

public:
    explicit FrmList(QWidget *parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void loadProduct();
    void removeProducts();

    QListWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
