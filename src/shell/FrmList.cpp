/*
 * Fills a sorted list from ProductNames and, on OK or a double-click, gathers the selected names
 * and hands them to the Action, keeping ListConfirmed and the busy pointer in step with the
 * outcome. In open mode only one name is passed and success accepts the dialog. In remove mode
 * every selected name is passed, and on success those rows leave the list. Cancel clears both
 * ListRemoveMode and ListConfirmed.
 */
#include "FrmList.h"

#include "Platform.h"
#include "Shell.h"
#include "WindowPlacement.h"
#include "model/AppState.h"

#include <QListWidget>
#include <QPushButton>

#include <utility>

FrmList::FrmList(Action onOk, QWidget *parent) : QDialog(parent), m_onOk(std::move(onOk))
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
    // The list is centred horizontally in the fixed-size dialog: half the difference between the
    // two widths is left on each side.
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

    // Entries start at index 1, so ProductNames[0] is never listed. With sorting on, rows follow
    // alphabetical order rather than the order of ProductNames.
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
    // The chosen products, not the item Qt makes current when the list gets the focus: OK with
    // none chosen leaves the dialog open.
    const QStringList names = chosenNames();
    if (names.isEmpty()) {
        // With nothing chosen, ListConfirmed falls back to false when opening a product and stays
        // true when removing.
        ListConfirmed = ListRemoveMode;
        SetBusyPointer(false);
        return;
    }
    const bool done = m_onOk && m_onOk(ListRemoveMode ? names : names.mid(0, 1));
    if (ListRemoveMode) {
        SetBusyPointer(false);
        if (done) {
            // Rows are taken from the last one back to the first, so each takeItem leaves the rows
            // still to be visited at their indices. With rows 1 and 3 selected, row 3 goes first
            // and row 1 is still row 1.
            for (int row = m_list->count() - 1; row >= 0; --row)
                if (m_list->item(row)->isSelected())
                    delete m_list->takeItem(row);
        }
    } else if (done) {
        accept(); // the pointer stays busy until the data entry window has shown the product
    } else {
        SetBusyPointer(false);
    }
}

void FrmList::cmdCancel_Click()
{
    ListRemoveMode = false;
    ListConfirmed = false;
    SetBusyPointer(false);
    reject();
}

QStringList FrmList::chosenNames() const
{
    QStringList names;
    if (ListRemoveMode) {
        for (int row = 0; row < m_list->count(); ++row)
            if (m_list->item(row)->isSelected())
                names.append(m_list->item(row)->text());
    } else if (const QList<QListWidgetItem *> chosen = m_list->selectedItems(); !chosen.isEmpty()) {
        names.append(chosen.front()->text());
    }
    return names;
}
