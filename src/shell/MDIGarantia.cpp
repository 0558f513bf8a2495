/*
 * Builds the main MDI frame: menus, toolbar, status bar and the area holding the child windows.
 * Each menu item is a QAction named "Menu…(i)" whose index is forwarded to a Menu…_Click handler.
 * Those handlers act on the global product state (UnsavedChanges, CurrentProduct, the list and lot
 * flags) and open dialogs and child windows. The free functions at the end reach the window
 * through g_main, so other windows never hold it directly. Child windows are found by object name,
 * and any marked "veltrioClosing" are skipped.
 */
#include "MDIGarantia.h"

#include "About.h"
#include "AnalysisRun.h"
#include "FrmList.h"
#include "FrmMensagem.h"
#include "Platform.h"
#include "Shell.h"
#include "database/ProductDatabase.h"
#include "engine/MultiLot.h"
#include "model/AppState.h"
#include "windows/FrmInput.h"
#include "windows/FrmLoteUn.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that window.
// Every free function below returns null, or does nothing, while it is null.
MDIGarantia *g_main = nullptr;

const QString WarningTitle = QStringLiteral("Aviso do Veltrio 2000");

// For example, "MenuFile" and 3 give "MenuFile(3)", the object name that action() looks up.
QString Indexed(const QString &menu, int index)
{
    return QStringLiteral("%1(%2)").arg(menu).arg(index);
}

QStringList DataEntries()
{
    // Index 3 is left out because it is the separator in the Dados menu.
    return {Indexed("MenuParameters", 0), Indexed("MenuParameters", 1),
            Indexed("MenuParameters", 2), Indexed("MenuParameters", 4)};
}

QStringList SingleLotEntries()
{
    return {Indexed("MenuUnico", 0), Indexed("MenuUnico", 1)};
}

QStringList MultiLotEntries()
{
    return {Indexed("MenuVarios", 0), Indexed("MenuVarios", 1), Indexed("MenuVarios", 2),
            Indexed("MenuVarios", 3)};
}

// A theme icon, or one of the style's own when the desktop has no icon theme.
QIcon ToolIcon(const char *themeName, QStyle::StandardPixmap fallback)
{
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(themeName));
    return themed.isNull() ? QApplication::style()->standardIcon(fallback) : themed;
}

QIcon PrintIcon()
{
    // Without a theme icon, a 24-pixel printer is drawn: a sheet, the body and an output sheet.
    // The half-pixel offsets centre the strokes on pixels.
    QIcon themed = QIcon::fromTheme(QStringLiteral("document-print"));
    if (!themed.isNull())
        return themed;
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 2.5, 9, 8));
    p.setBrush(QColor(170, 170, 170));
    p.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 15.5, 9, 6));
    return QIcon(pixmap);
}

QIcon CopyIcon()
{
    QIcon themed = QIcon::fromTheme(QStringLiteral("edit-copy"));
    if (!themed.isNull())
        return themed;
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 3.5, 11, 13));
    // The second sheet is drawn after the first, so it covers the first sheet's lower right part.
    p.drawRect(QRectF(9.5, 7.5, 11, 13));
    return QIcon(pixmap);
}

} // namespace

MDIGarantia::MDIGarantia(QWidget *parent) : QMainWindow(parent)
{
    // Set before anything is built, so the free functions can already see this window.
    g_main = this;
    setObjectName(QStringLiteral("MDIGarantia"));
    setWindowTitle(QStringLiteral("Veltrio 98"));

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow *sub) {
        // The signal passes null when no child window is active, and ActiveWindow then keeps the
        // last one.
        if (sub && sub->widget())
            ActiveWindow = sub->widget();
    });

    buildMenus();
    buildToolBar();
    buildStatusBar();

    // Design size scaled to the screen, centred.
    const QSize size(TwipsToPixels(8385 * ScaleX), TwipsToPixels(6330 * ScaleY));
    // The design size is scaled by ScaleX and ScaleY, then centred in the available area. On a
    // 1920-pixel-wide area, a 1000-pixel window is placed at left + 460.
    resize(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
}

MDIGarantia::~MDIGarantia()
{
    if (g_main == this)
        g_main = nullptr;
}

MDIGarantia *MDIGarantia::instance()
{
    return g_main;
}

QAction *MDIGarantia::action(const QString &objectName) const
{
    // findChild searches the whole child tree. It finds the menu and toolbar actions because both
    // builders reparent them to this window.
    return findChild<QAction *>(objectName);
}

QAction *MDIGarantia::addMenuItem(QMenu *menu, const QString &name, const QString &caption,
                                  const QKeySequence &shortcut, bool enabled, bool checkable)
{
    // An empty caption gives a separator, which still gets its name, so "MenuParameters(3)" exists
    // as a separator.
    QAction *item = caption.isEmpty() ? menu->addSeparator() : menu->addAction(caption);
    // The actions become children of the window so that action() and setChecked() can find them by
    // name.
    item->setParent(this);
    item->setObjectName(name);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    item->setEnabled(enabled);
    item->setCheckable(checkable);
    return item;
}

void MDIGarantia::buildMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("&Arquivo"));
    file->setObjectName(QStringLiteral("mnuArquivo"));
    const struct
    {
        const char *caption;
        QKeySequence shortcut;
        bool enabled;
    } fileItems[] = {{"&Novo", QKeySequence(QStringLiteral("Ctrl+N")), true},
                     {"&Fechar", {}, true},
                     {"&Abrir", QKeySequence(QStringLiteral("Ctrl+A")), true},
                     {"&Salvar", QKeySequence(QStringLiteral("Ctrl+S")), false},
                     {"", {}, true},
                     {"Configurar Impressão", {}, true},
                     {"&Imprimir", QKeySequence(QStringLiteral("Ctrl+P")), true},
                     {"", {}, true},
                     {"Sai&r", {}, true}};
    for (int i = 0; i < 9; ++i) {
        QAction *item =
            addMenuItem(file, Indexed("MenuFile", i), QString::fromUtf8(fileItems[i].caption),
                        fileItems[i].shortcut, fileItems[i].enabled, false);
        connect(item, &QAction::triggered, this, [this, i] { MenuFile_Click(i); });
    }

    QMenu *edit = bar->addMenu(QStringLiteral("&Editar"));
    edit->setObjectName(QStringLiteral("mnuEditar"));
    const char *editCaptions[] = {"&Recortar", "&Copiar", "Co&lar"};
    const char *editKeys[] = {"Ctrl+X", "Ctrl+C", "Ctrl+V"};
    for (int i = 0; i < 3; ++i) {
        QAction *item =
            addMenuItem(edit, Indexed("MenuEdit", i), QString::fromUtf8(editCaptions[i]),
                        QKeySequence(QString::fromLatin1(editKeys[i])), true, false);
        connect(item, &QAction::triggered, this, [this, i] { MenuEdit_Click(i); });
    }

    QMenu *data = bar->addMenu(QStringLiteral("&Dados"));
    data->setObjectName(QStringLiteral("mnuDados"));
    const char *dataCaptions[] = {"Dados &Iniciais", "Tempo de &vida", "Tempo de &uso", "",
                                  "&Vendas"};
    for (int i = 0; i < 5; ++i) {
        // Only the separator at index 3 starts enabled. The four data entries start disabled and
        // checkable, and the separator gets no handler.
        QAction *item = addMenuItem(data, Indexed("MenuParameters", i),
                                    QString::fromUtf8(dataCaptions[i]), {}, i == 3, i != 3);
        if (i != 3)
            connect(item, &QAction::triggered, this, [this, i] { MenuParameters_Click(i); });
    }

    QMenu *analysis = bar->addMenu(QStringLiteral("Análise"));
    analysis->setObjectName(QStringLiteral("mnuAnalise"));
    QMenu *single = analysis->addMenu(QStringLiteral("Lote &único"));
    single->setObjectName(QStringLiteral("mnuLoteUnico"));
    const char *singleCaptions[] = {"&Falhas Acumuladas", "&Percentual de Falhas"};
    for (int i = 0; i < 2; ++i) {
        // Analysis items start disabled and checkable.
        QAction *item = addMenuItem(single, Indexed("MenuUnico", i),
                                    QString::fromUtf8(singleCaptions[i]), {}, false, true);
        connect(item, &QAction::triggered, this, [this, i] { MenuUnico_Click(i); });
    }
    QMenu *multi = analysis->addMenu(QStringLiteral("&Vários Lotes"));
    multi->setObjectName(QStringLiteral("mnuVariosLotes"));
    const char *multiCaptions[] = {"&Falhas", "&Ganho vs. Perda", "&Assistência Técnica",
                                   "&Tabela"};
    for (int i = 0; i < 4; ++i) {
        QAction *item = addMenuItem(multi, Indexed("MenuVarios", i),
                                    QString::fromUtf8(multiCaptions[i]), {}, false, true);
        connect(item, &QAction::triggered, this, [this, i] { MenuVarios_Click(i); });
    }

    QMenu *tools = bar->addMenu(QStringLiteral("Ferramentas"));
    tools->setObjectName(QStringLiteral("mnuFerramentas"));
    const char *toolCaptions[] = {"Remover Produto do Banco de Dados", "Formato dos Gráficos"};
    for (int i = 0; i < 2; ++i) {
        QAction *item = addMenuItem(tools, Indexed("MenuTools", i),
                                    QString::fromUtf8(toolCaptions[i]), {}, true, false);
        connect(item, &QAction::triggered, this, [this, i] { MenuTools_Click(i); });
    }

    m_windowMenu = bar->addMenu(QStringLiteral("&Janela"));
    m_windowMenu->setObjectName(QStringLiteral("mnuJanela"));
    const char *windowCaptions[] = {"&Cascata", "Lado a &Lado"};
    for (int i = 0; i < 2; ++i) {
        QAction *item = addMenuItem(m_windowMenu, Indexed("MenuWindow", i),
                                    QString::fromUtf8(windowCaptions[i]), {}, true, true);
        connect(item, &QAction::triggered, this, [this, i] { MenuWindow_Click(i); });
    }
    // The list of open windows is rebuilt each time the menu is about to show.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MDIGarantia::fillWindowMenu);

    QMenu *help = bar->addMenu(QStringLiteral("Aj&uda"));
    help->setObjectName(QStringLiteral("mnuAjuda"));
    // Only index 5 exists in this menu, and MenuHelp_Click acts only on 5.
    QAction *about = addMenuItem(help, Indexed("MenuHelp", 5), QStringLiteral("Sobre o Veltrio..."),
                                 {}, true, false);
    connect(about, &QAction::triggered, this, [this] { MenuHelp_Click(5); });
}

void MDIGarantia::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Ferramentas"));
    bar->setObjectName(QStringLiteral("toolBar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(20, 20));
    const struct
    {
        const char *key;
        const char *tip;
        QIcon icon;
    } buttons[] = {
        {"New", "Novo (Ctrl+N)", ToolIcon("document-new", QStyle::SP_FileIcon)},
        {"Open", "Abrir (Ctrl+A)", ToolIcon("document-open", QStyle::SP_DialogOpenButton)},
        {"Save", "Salvar (Ctrl+S)", ToolIcon("document-save", QStyle::SP_DialogSaveButton)},
        {nullptr, nullptr, {}},
        {"Print", "Imprimir (Ctrl+P)", PrintIcon()},
        {nullptr, nullptr, {}},
        {"Copy", "Copiar (Ctrl+C)", CopyIcon()},
    };
    for (const auto &button : buttons) {
        // Entries with no key become separators.
        if (!button.key) {
            bar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(button.key);
        QAction *item = bar->addAction(button.icon, key);
        item->setParent(this);
        // Each button is named by its key, so action("Save") finds the toolbar button, and
        // SetSaveEnabled can switch it together with MenuFile(3).
        item->setObjectName(key);
        item->setToolTip(QString::fromUtf8(button.tip));
        connect(item, &QAction::triggered, this, [this, key] { toolBar1_ButtonClick(key); });
    }
    // Save starts disabled, in step with the Salvar menu item.
    action(QStringLiteral("Save"))->setEnabled(false);
}

void MDIGarantia::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel(bar);
        // Panels are named from 1 to match the 1-based index of panelText.
        panel->setObjectName(QStringLiteral("StatusPanel(%1)").arg(i + 1));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        m_panels[i] = panel;
    }
    m_panels[0]->setMinimumWidth(16);
    m_panels[2]->setText(QStringLiteral("NUM"));
    m_panels[2]->setAlignment(Qt::AlignCenter);
    m_panels[5]->setText(QStringLiteral("Produto:  "));
    m_panels[5]->setMinimumWidth(160);
    // Panels 0 and 1 sit on the left, with 1 taking the spare width. Panels 2 to 5 stay on the
    // right: panel 3 holds the date, 4 the time and 5 the product.
    bar->addWidget(m_panels[0]);
    bar->addWidget(m_panels[1], 1);
    for (int i = 2; i < 6; ++i)
        bar->addPermanentWidget(m_panels[i]);

    m_clock = new QTimer(this);
    // The clock ticks every second although it shows minutes, so a new minute appears within a
    // second of starting.
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &MDIGarantia::updateClock);
    m_clock->start();
    // The first call fills the date and time without waiting a second for the first tick.
    updateClock();
}

void MDIGarantia::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[3]->setText(now.toString(QStringLiteral("dd/MM/yyyy")));
    m_panels[4]->setText(now.toString(QStringLiteral("HH:mm")));
}

void MDIGarantia::showStatus(const QString &text)
{
    m_panels[1]->setText(text);
    // processEvents lets the new text paint even while long work is running on this thread.
    QCoreApplication::processEvents();
}

void MDIGarantia::setProductPanel(const QString &text)
{
    m_panels[5]->setText(text);
}

QString MDIGarantia::panelText(int panel) const
{
    // The index is 1-based: panelText(2) reads m_panels[1], the status text. Any index outside 1
    // to 6 gives an empty string.
    return panel >= 1 && panel <= 6 ? m_panels[panel - 1]->text() : QString();
}

void MDIGarantia::setChecked(const QStringList &names, bool checked)
{
    // Names with no matching action are skipped.
    for (const QString &name : names)
        if (QAction *item = action(name))
            item->setChecked(checked);
}

FrmInput *MDIGarantia::showInputWindow()
{
    // An input window that is already open is brought forward instead of building a second one.
    // FindChildWindow ignores a window that is closing, so that one is never reused.
    if (auto *open = qobject_cast<FrmInput *>(FindChildWindow(QStringLiteral("frmInput")))) {
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(open->parentWidget()));
        return open;
    }
    auto *window = new FrmInput;
    AddChildWindow(window);
    // Form_Load runs after AddChildWindow, so the window is already shown in the MDI area when it
    // loads.
    window->Form_Load();
    return window;
}

void MDIGarantia::MenuFile_Click(int index)
{
    switch (index) {
    case 0: { // Novo
        if (UnsavedChanges) {
            const Answer answer =
                Ask(QStringLiteral("Você deseja salvar as últimas alterações realizadas?"),
                    QStringLiteral("Ombrisk"), MessageIcon::Question, Buttons::YesNoCancel);
            // Only Yes and No go on; Cancel, or a question closed without an answer, leaves
            // everything as it was.
            if (answer != Answer::Yes && answer != Answer::No)
                return;
        }
        CloseProduct();
        ProductLoaded = false;
        // A new product starts from an emptied record, not from the last product's data.
        CurrentProduct = ProductData{};
        showInputWindow();
        break;
    }
    case 1:
        CloseProduct();
        break;
    case 2: { // Abrir
        ListRemoveMode = false;
        // With no product names, only the message appears and no list is opened.
        if (!ReadProductNames()) {
            ShowMessage(QStringLiteral("Banco de Dados Vazio"), WarningTitle, MessageIcon::Warning);
            return;
        }
        // The save question comes before the chosen product replaces the record, so the
        // edits of the open product are still there to be saved.
        if (UnsavedChanges) {
            const Answer answer =
                Ask(QStringLiteral("Você deseja salvar as últimas alterações realizadas?"),
                    QStringLiteral("Ombrisk"), MessageIcon::Question, Buttons::YesNoCancel);
            if (answer == Answer::Cancel)
                return;
            if (answer == Answer::Yes)
                SaveProduct();
        }
        // Reset so that a true left over from an earlier dialog cannot count as a load.
        ListConfirmed = false;
        FrmList list(this);
        // Only a successful load accepts the dialog; Cancelar and the frame reject it.
        if (list.exec() == QDialog::Accepted && ListConfirmed) {
            UnsavedChanges = false; // the question was put above
            CloseProduct();
            showInputWindow();
        }
        break;
    }
    case 3:
        SaveProduct();
        break;
    case 5: {
        // The settings stay in m_printer, which SharedPrinter hands to other code.
        QPrintDialog dialog(&m_printer, this);
        dialog.setWindowTitle(QStringLiteral("Configurar Impressão"));
        dialog.setObjectName(QStringLiteral("CMDialog"));
        dialog.exec();
        break;
    }
    case 6:
        printSelection();
        break;
    case 8:
        QCoreApplication::exit(0);
        break;
    default:
        break;
    }
}

void MDIGarantia::MenuEdit_Click(int index)
{
    if (index == 1)
        copySelection();
}

void MDIGarantia::MenuParameters_Click(int index)
{
    // All data and analysis check marks are cleared, then only the chosen entry is checked.
    setChecked(DataEntries() + SingleLotEntries() + MultiLotEntries(), false);
    setChecked({Indexed("MenuParameters", index)}, true);
    if (auto *input = qobject_cast<FrmInput *>(FindChildWindow(QStringLiteral("frmInput")))) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(input->parentWidget())) {
            sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
        }
        // Menu entries map to tabs 0→1, 1→2, 2→3 and 4→4. Index 3 is the separator, which has no
        // handler.
        const int tab = index == 4 ? 4 : index + 1;
        input->selectTab(tab);
    }
    CloseChildWindow(QStringLiteral("frmCusto"));
}

void MDIGarantia::MenuUnico_Click(int index)
{
    setChecked(DataEntries() + SingleLotEntries(), false);
    // MenuVarios(3) is not in this list, so its check mark stays as it was.
    setChecked({Indexed("MenuVarios", 0), Indexed("MenuVarios", 1), Indexed("MenuVarios", 2)},
               false);
    setChecked({Indexed("MenuUnico", index)}, true);
    SingleLotView = static_cast<std::int16_t>(index);
    showProgressWindow();
}

void MDIGarantia::MenuVarios_Click(int index)
{
    setChecked(DataEntries() + SingleLotEntries() + MultiLotEntries(), false);
    setChecked({Indexed("MenuVarios", index)}, true);
    auto *input = qobject_cast<FrmInput *>(FindChildWindow(QStringLiteral("frmInput")));
    // With no sales months, the warning appears and the input window shows the sales tab (4) so
    // the table can be filled in.
    if (CurrentProduct.SalesMonths == 0) {
        ShowMessage(QStringLiteral("Para fazer análise de vários lotes, os dados de vendas devem "
                                   "ser fornecidos. Favor, preencha a tabela correspondente e, "
                                   "após, selecione o botão ACEITAR."),
                    WarningTitle, MessageIcon::Warning);
        if (input) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(input->parentWidget()))
                sub->showNormal();
            input->selectTab(4);
        }
        return;
    }
    // The month count is taken from the stored sales: 13 entries in SalesYear give 12 months. The
    // box is corrected when the two differ.
    const auto stored = static_cast<std::int16_t>(CurrentProduct.SalesYear.size() - 1);
    if (stored != CurrentProduct.SalesMonths) {
        CurrentProduct.SalesMonths = stored;
        if (input)
            input->setMonthCountText(QString::number(stored));
    }
    // The lot simulation runs only when no sample is ready yet, and a failure stops the analysis.
    if (!SampleReady && !RunLotSimulation()) {
        ShowCalculationFailed();
        return;
    }
    // A projection that stops part way would show figures it never computed: refuse instead.
    if (ProjectSalesLots(CurrentProduct) != 0) {
        ShowCalculationFailed();
        return;
    }
    MultiLotView = static_cast<std::int16_t>(index);
    showMultiLotWindow(index);
}

void MDIGarantia::MenuTools_Click(int index)
{
    if (index == 0) {
        ListRemoveMode = true;
        // An empty database shows the message, but the list is still opened, empty.
        if (!ReadProductNames())
            ShowMessage(QStringLiteral("Banco de Dados Vazio"), WarningTitle, MessageIcon::Warning);
        FrmList list(this);
        list.exec();
    } else if (index == 1) {
        showOptionsDialog();
    }
}

void MDIGarantia::MenuWindow_Click(int index)
{
    if (index == 0)
        m_mdi->cascadeSubWindows();
    else
        tileSideBySide();
    // The two arrangement items keep their check marks exclusive.
    setChecked({Indexed("MenuWindow", 0)}, index == 0);
    setChecked({Indexed("MenuWindow", 1)}, index == 1);
}

void MDIGarantia::MenuHelp_Click(int index)
{
    if (index == 5) {
        About about(this);
        about.exec();
    }
}

void MDIGarantia::toolBar1_ButtonClick(const QString &key)
{
    if (key == QLatin1String("New"))
        MenuFile_Click(0);
    else if (key == QLatin1String("Open"))
        MenuFile_Click(2);
    else if (key == QLatin1String("Save"))
        MenuFile_Click(3);
    else if (key == QLatin1String("Print"))
        MenuFile_Click(6);
    else if (key == QLatin1String("Copy"))
        MenuEdit_Click(1);
}

void MDIGarantia::tileSideBySide()
{
    QList<QMdiSubWindow *> windows;
    // Only visible, non-minimised windows take part.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            windows.append(sub);
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    // Integer division shares the width: 1000 pixels among 3 windows gives 333 each, leaving 1
    // pixel unused on the right.
    const int width = area.width() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        // showNormal comes first so that a maximised window can take the new geometry.
        windows[i]->showNormal();
        windows[i]->setGeometry(i * width, 0, width, area.height());
    }
}

void MDIGarantia::fillWindowMenu()
{
    // Deleting the previous list actions also removes them from the menu, so the entries never
    // pile up. With no windows, nothing is added, not even the separator.
    qDeleteAll(m_windowListActions);
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    if (windows.isEmpty())
        return;
    m_windowListActions.append(m_windowMenu->addSeparator());
    int number = 1;
    for (QMdiSubWindow *sub : windows) {
        QAction *item =
            m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(sub->windowTitle()));
        item->setCheckable(true);
        item->setChecked(sub == m_mdi->activeSubWindow());
        connect(item, &QAction::triggered, m_mdi, [this, sub] { m_mdi->setActiveSubWindow(sub); });
        m_windowListActions.append(item);
    }
}

void MDIGarantia::closeEvent(QCloseEvent *event)
{
    // Closing the frame closes the children first; the data entry window asks to save then.
    m_mdi->closeAllSubWindows();
    // The frame's close is accepted whatever the children do.
    event->accept();
}

// The copy-and-print, options and analysis work completes these.
void MDIGarantia::copySelection() {}
void MDIGarantia::printSelection() {}
void MDIGarantia::showOptionsDialog() {}
void MDIGarantia::showProgressWindow()
{
    FrmMensagem::Open([] { FrmLoteUn::ShowResults(); });
}
void MDIGarantia::showMultiLotWindow(int) {}

// What the windows use of the main window.

QMainWindow *MainWindow()
{
    // Null before the main window exists and after it is destroyed.
    return g_main;
}

QMdiArea *MdiArea()
{
    return g_main ? g_main->mdiArea() : nullptr;
}

QAction *MenuAction(const QString &objectName)
{
    return g_main ? g_main->action(objectName) : nullptr;
}

void SetSaveEnabled(bool enabled)
{
    // The Salvar menu item and the Save toolbar button are switched together.
    for (const char *name : {"MenuFile(3)", "Save"})
        if (QAction *item = MenuAction(QString::fromLatin1(name)))
            item->setEnabled(enabled);
}

void ShowStatus(const QString &text)
{
    if (g_main)
        g_main->showStatus(text);
}

void SetProductPanel(const QString &text)
{
    if (g_main)
        g_main->setProductPanel(text);
}

QWidget *FindChildWindow(const QString &objectName)
{
    if (!g_main)
        return nullptr;
    for (QMdiSubWindow *sub : g_main->mdiArea()->subWindowList()) {
        QWidget *window = sub->widget();
        // Returns the first match. A window marked as closing, either on itself or on its
        // subwindow, is passed over so it is not handed out again.
        if (window && window->objectName() == objectName &&
            !window->property("veltrioClosing").toBool() &&
            !sub->property("veltrioClosing").toBool())
            return window;
    }
    return nullptr;
}

QMdiSubWindow *AddChildWindow(QWidget *window)
{
    if (!g_main)
        return nullptr;
    QMdiSubWindow *sub = g_main->mdiArea()->addSubWindow(window);
    // Closing the subwindow deletes it, together with the window it holds.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(g_main->windowIcon());
    // Every child window opens at the same scaled design size, in the top-left corner, and becomes
    // the active one.
    sub->resize(TwipsToPixels(7400 * ScaleX), TwipsToPixels(5300 * ScaleY));
    sub->move(0, 0);
    sub->show();
    g_main->mdiArea()->setActiveSubWindow(sub);
    return sub;
}

void MarkChildWindowClosing(QWidget *window)
{
    // FindChildWindow skips the window from now on.
    if (window)
        window->setProperty("veltrioClosing", true);
}

void CloseChildWindow(const QString &objectName)
{
    QWidget *window = FindChildWindow(objectName);
    if (!window)
        return;
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (sub) {
        // The mark is set before close, so the window cannot be found while its close is still
        // under way.
        sub->setProperty("veltrioClosing", true);
        sub->close();
    } else {
        window->close();
    }
}

QPrinter &SharedPrinter()
{
    static QPrinter fallback;
    // Without a main window, callers still get a printer: a separate static one that does not
    // share the window's settings.
    return g_main ? g_main->printer() : fallback;
}
