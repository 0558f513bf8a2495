#include "FrmList.h"

#include "Platform.h"
#include "Shell.h"
#include "WindowPlacement.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

FrmList::FrmList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmList"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setWindowTitle(ListRemoveMode ? QStringLiteral("Remover Produto")
                                  : QStringLiteral("Seleção de Produto"));
    const QSize size(TwipsToPixels(3840), TwipsToPixels(3705));
    setFixedSize(size);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListProduto"));
    m_list->setSortingEnabled(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const int listWidth = TwipsToPixels(3495);
    m_list->setGeometry((width() - listWidth) / 2, TwipsToPixels(120), listWidth,
                        TwipsToPixels(2760));

    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setAutoDefault(false);
    m_cancel->setGeometry(TwipsToPixels(1320), TwipsToPixels(3030), TwipsToPixels(1095),
                          TwipsToPixels(375));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_ok->setGeometry(TwipsToPixels(2520), TwipsToPixels(3030), TwipsToPixels(1095),
                      TwipsToPixels(375));

    for (int i = 1; i < ProductNames.size(); ++i)
        m_list->addItem(ProductNames[i]);

    connect(m_ok, &QPushButton::clicked, this, &FrmList::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &FrmList::cmdCancel_Click);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &FrmList::cmdOK_Click);

    CentreOnScreen(this, VerticalPlace::UpperThird);
}

void FrmList::cmdOK_Click()
{
    ListConfirmed = true;
    SetBusyPointer(true);
    if (ListRemoveMode)
        removeProducts();
    else
        loadProduct();
}

void FrmList::cmdCancel_Click()
{
    ListRemoveMode = false;
    ListConfirmed = false;
    SetBusyPointer(false);
    reject();
}

void FrmList::loadProduct()
{
    // The chosen product, not the item Qt makes current when the list gets the focus: OK with
    // none chosen leaves the dialog open.
    const QList<QListWidgetItem *> chosen = m_list->selectedItems();
    if (chosen.isEmpty()) {
        ListConfirmed = false;
        SetBusyPointer(false);
        return;
    }
    const QString name = chosen.front()->text();
    ShowStatus(QStringLiteral("Carregando dados"));
    ProductLoad load = LoadProduct(name);
    if (!load.result) {
        SetBusyPointer(false);
        ShowStatus(QString());
        ShowMessage(load.result.userText(), QStringLiteral("Aviso do Veltrio 2000"),
                    MessageIcon::Warning);
        return;
    }
    if (!load.product) {
        ProductLoaded = false;
        SetBusyPointer(false);
        ShowStatus(QString());
        return;
    }
    CurrentProduct = std::move(load.product->product);
    FailureUnit = load.product->unit;
    ProductLoaded = true;
    GroupsAccepted = true;
    // The pointer stays busy until the data entry window has shown the product.
    accept();
}

void FrmList::removeProducts()
{
    QList<int> rows;
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->isSelected())
            rows.append(row);
    if (rows.isEmpty()) {
        SetBusyPointer(false);
        return;
    }
    const Answer answer = Ask(QStringLiteral("Esta operação é irreversível. Deseja continuar?"),
                              QStringLiteral("Atenção"), MessageIcon::Question, Buttons::YesNo);
    if (answer != Answer::Yes) {
        SetBusyPointer(false);
        return;
    }
    QStringList names;
    for (int row : rows)
        names.append(m_list->item(row)->text());
    const QString backupFolder = QFileInfo(DatabasePath).absolutePath();
    BackupPath = RemovalBackupPath(backupFolder, names.size()); // in force for later saves too
    const DbResult result = RemoveProducts(names, backupFolder);
    SetBusyPointer(false);
    if (!result) {
        // The removal runs as one transaction: nothing was removed, the list stays.
        ShowMessage(result.userText(), QStringLiteral("Aviso do Veltrio 2000"),
                    MessageIcon::Warning);
        return;
    }
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        delete m_list->takeItem(rows[i]);
}
