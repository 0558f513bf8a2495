#include "MDIGarantia.h"

#include "AnalysisResults.h"
#include "DatabaseCommands.h"
#include "ProductCommands.h"
#include "ReportExport.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "shell/About.h"
#include "shell/BackgroundRun.h"
#include "shell/ChartControl.h"
#include "shell/ChildWindow.h"
#include "shell/EscalaForm.h"
#include "shell/FrmList.h"
#include "shell/FrmOptions.h"
#include "shell/Platform.h"
#include "shell/Printing.h"
#include "shell/TextBoxMenu.h"
#include "shell/TwipsLayout.h"
#include "shell/WindowPlacement.h"
#include "windows/AnalysisWindow.h"
#include "windows/FrmCusto.h"
#include "windows/FrmInput.h"
#include "windows/FrmLoteUn.h"
#include "windows/FrmTabela.h"
#include "windows/GridEditor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

#include <initializer_list>

namespace {

using Texts::WarningTitle;

template <typename T> std::vector<T> Joined(std::initializer_list<std::vector<T>> parts)
{
    std::vector<T> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A theme icon, or one of the style's own when the desktop has no icon theme.
QIcon ToolIcon(const char *themeName, QStyle::StandardPixmap fallback)
{
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(themeName));
    return themed.isNull() ? QApplication::style()->standardIcon(fallback) : themed;
}

QIcon PrintIcon()
{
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
    p.drawRect(QRectF(9.5, 7.5, 11, 13));
    return QIcon(pixmap);
}

} // namespace

MDIGarantia::MDIGarantia(QWidget *parent) : QMainWindow(parent)
{
    SetMainWindowHost(this);
    m_analyses = CreateAnalysisResults(this);
    connect(&ProductCommandNotices(), &ProductCommandSignals::productClosed, this, [this] {
        setSaveEnabled(false);
        setProductPanel(QStringLiteral("Produto:  ")); // as at start: no product
    });
    setObjectName(QStringLiteral("MDIGarantia"));
    setWindowTitle(QStringLiteral("Veltrio 98"));

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MDIGarantia::onSubWindowActivated);

    buildMenus();
    buildToolBar();
    buildStatusBar();
    buildMenuTable();
    qApp->installEventFilter(this);

    // Design size scaled to the screen, centred.
    resize(TwipsToPixels(8385 * ScaleX), TwipsToPixels(6330 * ScaleY));
    CentreOnScreen(this);
}

MDIGarantia::~MDIGarantia()
{
    // The child windows go with the QWidget part of this window, after this class is gone.
    disconnect(m_mdi, nullptr, this, nullptr);
    disconnect(&ProductCommandNotices(), nullptr, this, nullptr);
    if (MainWindow() == this)
        SetMainWindowHost(nullptr);
}

QAction *MDIGarantia::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

QAction *MDIGarantia::addEntry(QMenu *menu, const QString &name, const QString &caption,
                               const QKeySequence &shortcut, bool enabled, bool checkable,
                               void (MDIGarantia::*slot)())
{
    QAction *item = caption.isEmpty() ? menu->addSeparator() : menu->addAction(caption);
    item->setParent(this);
    item->setObjectName(name);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    item->setEnabled(enabled);
    item->setCheckable(checkable);
    if (slot)
        connect(item, &QAction::triggered, this, slot);
    return item;
}

QAction *MDIGarantia::addAnalysisEntry(QMenu *menu, const QString &name, const QString &caption,
                                       std::function<void()> run)
{
    QAction *item = menu->addAction(caption);
    item->setParent(this);
    item->setObjectName(name);
    item->setEnabled(false);
    connect(item, &QAction::triggered, this, std::move(run));
    m_analysisEntries.push_back(item);
    return item;
}

void MDIGarantia::buildMenus()
{
    QMenuBar *bar = menuBar();
    const auto key = [](const char *sequence) {
        return QKeySequence(QString::fromLatin1(sequence));
    };
    using M = MDIGarantia;

    QMenu *file = bar->addMenu(QStringLiteral("&Arquivo"));
    file->setObjectName(QStringLiteral("mnuArquivo"));
    addEntry(file, Indexed("MenuFile", 0), "&Novo", key("Ctrl+N"), true, false, &M::newProduct);
    addEntry(file, Indexed("MenuFile", 1), "&Fechar", {}, true, false, &M::closeProduct);
    addEntry(file, Indexed("MenuFile", 2), "&Abrir", key("Ctrl+A"), true, false, &M::openProduct);
    addEntry(file, Indexed("MenuFile", 3), "&Salvar", key("Ctrl+S"), false, false, &M::saveProduct);
    addEntry(file, Indexed("MenuFile", 4), {}, {}, true, false, nullptr);
    addEntry(file, Indexed("MenuFile", 5), QStringLiteral("Configurar Impressão"), {}, true, false,
             &M::printerSetup);
    addEntry(file, Indexed("MenuFile", 6), "&Imprimir", key("Ctrl+P"), true, false, &M::print);
    addEntry(file, QStringLiteral("MenuExportReport"),
             QStringLiteral("Exportar Relatório (PDF)..."), {}, true, false, &M::exportReport);
    addEntry(file, Indexed("MenuFile", 7), {}, {}, true, false, nullptr);
    addEntry(file, Indexed("MenuFile", 8), "Sai&r", {}, true, false, &M::exitProgram);

    QMenu *edit = bar->addMenu(QStringLiteral("&Editar"));
    edit->setObjectName(QStringLiteral("mnuEditar"));
    addEntry(edit, Indexed("MenuEdit", 0), "&Recortar", key("Ctrl+X"), true, false, &M::cut);
    addEntry(edit, Indexed("MenuEdit", 1), "&Copiar", key("Ctrl+C"), true, false, &M::copy);
    addEntry(edit, Indexed("MenuEdit", 2), "Co&lar", key("Ctrl+V"), false, false, &M::paste);
    // Worked out as the menu opens: reading the clipboard at every focus change could wait on
    // another program. Ctrl+V never waits for it (the grids and the boxes take it themselves).
    connect(edit, &QMenu::aboutToShow, this, &MDIGarantia::updateEditEntries);

    QMenu *data = bar->addMenu(QStringLiteral("&Dados"));
    data->setObjectName(QStringLiteral("mnuDados"));
    m_dataEntries = {
        addEntry(data, Indexed("MenuParameters", 0), "Dados &Iniciais", {}, false, true,
                 &M::showGeneralData),
        addEntry(data, Indexed("MenuParameters", 1), "Tempo de &vida", {}, false, true,
                 &M::showLifeTime),
        addEntry(data, Indexed("MenuParameters", 2), "Tempo de &uso", {}, false, true,
                 &M::showUseTime),
    };
    addEntry(data, Indexed("MenuParameters", 3), {}, {}, true, false, nullptr);
    m_dataEntries.push_back(
        addEntry(data, Indexed("MenuParameters", 4), "&Vendas", {}, false, true, &M::showSales));
    m_dataEntries.push_back(addEntry(data, Indexed("MenuParameters", 5), "&Retornos", {}, false,
                                     true, &M::showReturns));

    QMenu *analysis = bar->addMenu(QStringLiteral("Análise"));
    analysis->setObjectName(QStringLiteral("mnuAnalise"));
    QMenu *single = analysis->addMenu(QStringLiteral("Lote &único"));
    single->setObjectName(QStringLiteral("mnuLoteUnico"));
    m_singleEntries = {
        addEntry(single, Indexed("MenuUnico", 0), "&Falhas Acumuladas", {}, false, true,
                 &M::showCumulativeFailures),
        addEntry(single, Indexed("MenuUnico", 1), "&Percentual de Falhas", {}, false, true,
                 &M::showFailurePercent),
    };
    QMenu *multi = analysis->addMenu(QStringLiteral("&Vários Lotes"));
    multi->setObjectName(QStringLiteral("mnuVariosLotes"));
    m_multiEntries = {
        addEntry(multi, Indexed("MenuVarios", 0), "&Falhas", {}, false, true, &M::showLotFailures),
        addEntry(multi, Indexed("MenuVarios", 1), "&Ganho vs. Perda", {}, false, true,
                 &M::showGainVersusLoss),
        addEntry(multi, Indexed("MenuVarios", 2), QStringLiteral("&Assistência Técnica"), {}, false,
                 true, &M::showServicePosts),
        addEntry(multi, Indexed("MenuVarios", 3), "&Tabela", {}, false, true, &M::showLotTable),
    };
    // An analysis of its own window: one line here, its run in AnalysisHost.
    addAnalysisEntry(analysis, QStringLiteral("MenuPrazos"),
                     QStringLiteral("Comparar &Prazos de Garantia"),
                     [this] { m_analyses->runWarrantyComparison(); });
    // Every other declared analysis: a line from its declaration, its tables in the one window
    // built from declarations.
    for (const Analysis *declared : Analyses())
        if (FrmTabela::Shows(*declared))
            addAnalysisEntry(
                analysis,
                QStringLiteral("MenuTabela_") +
                    QString::fromUtf8(declared->command().data(),
                                      qsizetype(declared->command().size())),
                QString::fromUtf8(declared->title().data(), qsizetype(declared->title().size()))
                    .replace(QLatin1Char('&'), QStringLiteral("&&")),
                [declared] { FrmTabela::Open(*declared); });
    m_returnsEntry =
        addEntry(analysis, QStringLiteral("MenuRetornos"), QStringLiteral("&Retornos de Campo"), {},
                 false, false, &M::showFieldReturns);
    // Worked out as the menu opens too: the returns are typed in the data entry window.
    connect(analysis, &QMenu::aboutToShow, this, &MDIGarantia::updateReturnsEntry);

    QMenu *tools = bar->addMenu(QStringLiteral("Ferramentas"));
    tools->setObjectName(QStringLiteral("mnuFerramentas"));
    addEntry(tools, Indexed("MenuTools", 0), "Remover Produto do Banco de Dados", {}, true, false,
             &M::removeProducts);
    addEntry(tools, Indexed("MenuTools", 1), QStringLiteral("Formato dos Gráficos"), {}, true,
             false, &M::chartFormat);
    addEntry(tools, QStringLiteral("MenuBancoDados"), QStringLiteral("Banco de Dados…"), {}, true,
             false, &M::chooseDatabase);

    m_windowMenu = bar->addMenu(QStringLiteral("&Janela"));
    m_windowMenu->setObjectName(QStringLiteral("mnuJanela"));
    addEntry(m_windowMenu, Indexed("MenuWindow", 0), "&Cascata", {}, true, true, &M::cascade);
    addEntry(m_windowMenu, Indexed("MenuWindow", 1), "Lado a &Lado", {}, true, true,
             &M::tileSideBySide);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MDIGarantia::fillWindowMenu);

    QMenu *help = bar->addMenu(QStringLiteral("Aj&uda"));
    help->setObjectName(QStringLiteral("mnuAjuda"));
    addEntry(help, Indexed("MenuHelp", 5), "Sobre o Veltrio...", {}, true, false, &M::about);
}

void MDIGarantia::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Ferramentas"));
    bar->setObjectName(QStringLiteral("toolBar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(20, 20));
    using M = MDIGarantia;
    const struct
    {
        const char *key;
        const char *tip;
        QIcon icon;
        void (MDIGarantia::*slot)();
    } buttons[] = {
        {"New", "Novo (Ctrl+N)", ToolIcon("document-new", QStyle::SP_FileIcon), &M::newProduct},
        {"Open", "Abrir (Ctrl+A)", ToolIcon("document-open", QStyle::SP_DialogOpenButton),
         &M::openProduct},
        {"Save", "Salvar (Ctrl+S)", ToolIcon("document-save", QStyle::SP_DialogSaveButton),
         &M::saveProduct},
        {nullptr, nullptr, {}, nullptr},
        {"Print", "Imprimir (Ctrl+P)", PrintIcon(), &M::print},
        {nullptr, nullptr, {}, nullptr},
        {"Copy", "Copiar (Ctrl+C)", CopyIcon(), &M::copy},
    };
    for (const auto &button : buttons) {
        if (!button.key) {
            bar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(button.key);
        QAction *item = bar->addAction(button.icon, key);
        item->setParent(this);
        item->setObjectName(key);
        item->setToolTip(QString::fromUtf8(button.tip));
        connect(item, &QAction::triggered, this, button.slot);
    }
    action(QStringLiteral("Save"))->setEnabled(false);
}

void MDIGarantia::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel(bar);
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
    bar->addWidget(m_panels[0]);
    bar->addWidget(m_panels[1], 1);
    // Permanent, so that a passing message never hides which database the products are in.
    m_databasePanel = new QLabel(bar);
    m_databasePanel->setObjectName(QStringLiteral("PanelBancoDados"));
    m_databasePanel->setFrameShape(QFrame::Panel);
    m_databasePanel->setFrameShadow(QFrame::Sunken);
    m_databasePanel->setContentsMargins(4, 0, 4, 0);
    bar->addPermanentWidget(m_databasePanel);
    setDatabasePanel(DatabaseInUseText());
    for (int i = 2; i < 6; ++i)
        bar->addPermanentWidget(m_panels[i]);

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &MDIGarantia::updateClock);
    m_clock->start();
    updateClock();
}

// The one table from the child windows' tabs to their menu entries.
void MDIGarantia::buildMenuTable()
{
    const std::vector<QAction *> all =
        Joined({m_dataEntries, m_singleEntries, m_multiEntries, m_analysisEntries});
    m_menuTable = {
        {FrmInput::Name, m_dataEntries, false, all},
        {FrmLoteUn::Name, m_singleEntries, true, {}},
        {FrmCusto::Name, m_multiEntries, true, {}},
    };
}

const MDIGarantia::WindowMenus *MDIGarantia::menusOf(const QWidget *window) const
{
    if (!window)
        return nullptr;
    for (const WindowMenus &row : m_menuTable)
        if (window->objectName() == QLatin1String(row.window))
            return &row;
    return nullptr;
}

void MDIGarantia::setMarks(const std::vector<QAction *> &entries, bool checked)
{
    for (QAction *entry : entries)
        entry->setChecked(checked);
}

void MDIGarantia::adoptChildWindow(QWidget *window)
{
    if (auto *child = qobject_cast<ChildWindow *>(window)) {
        connect(child, &ChildWindow::tabShown, this,
                [this, child](int tab) { onTabShown(child, tab); });
        connect(child, &ChildWindow::closed, this, [this, child] { onChildClosed(child); });
        if (const WindowMenus *row = menusOf(child))
            for (QAction *entry : row->opened)
                entry->setEnabled(true);
    }
    if (auto *input = qobject_cast<FrmInput *>(window)) {
        connect(input, &FrmInput::productNameChanged, this, &MDIGarantia::setProductPanel);
        connect(input, &FrmInput::saveEnabledChanged, this, &MDIGarantia::setSaveEnabled);
        connect(input, &FrmInput::closeRequested, this, [](QCloseEvent *event) {
            if (!CloseProduct())
                event->ignore(); // a save that did not happen keeps the window and its data
        });
    }
    if (auto *analysis = qobject_cast<AnalysisWindow *>(window))
        connect(analysis, &AnalysisWindow::axisScaleRequested, this,
                [](ChartControl *chart) { EditChartScale(*chart); });
    updateReturnsEntry();
}

void MDIGarantia::onTabShown(const ChildWindow *window, int tab)
{
    const WindowMenus *row = menusOf(window);
    if (!row || tab < 1 || tab > int(row->tabs.size()))
        return;
    setMarks(row->tabs, false);
    row->tabs[tab - 1]->setChecked(true);
}

void MDIGarantia::onChildClosed(const ChildWindow *window)
{
    const WindowMenus *row = menusOf(window);
    if (!row)
        return;
    setMarks(row->tabs, false);
    setMarks(row->opened, false);
    for (QAction *entry : row->opened)
        entry->setEnabled(false);
    updateReturnsEntry();
}

void MDIGarantia::onSubWindowActivated(QMdiSubWindow *sub)
{
    // No active child while the frame itself is inactive: that deactivates no child window.
    if (!sub || !sub->widget() || sub->widget() == m_activeChild)
        return;
    if (const WindowMenus *row = menusOf(m_activeChild); row && row->clearedOnDeactivate)
        setMarks(row->tabs, false);
    m_activeChild = sub->widget();
    if (auto *child = qobject_cast<ChildWindow *>(m_activeChild.data()))
        child->runActivation();
    updateReturnsEntry();
}

void MDIGarantia::updateReturnsEntry()
{
    if (m_returnsEntry)
        m_returnsEntry->setEnabled(m_analyses->canAnalyseReturns());
}

QWidget *MDIGarantia::activeChildWindow()
{
    return m_activeChild;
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
    // Paint it now; a click or key waiting meanwhile must not start another command inside the
    // one that reports here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MDIGarantia::setProductPanel(const QString &text)
{
    // One line: the panel never grows with a text that holds line breaks.
    m_panels[5]->setText(text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0));
}

void MDIGarantia::setDatabasePanel(const QString &text)
{
    m_databasePanel->setText(QStringLiteral("Banco de dados: %1").arg(text));
    m_databasePanel->setToolTip(text);
}

QString MDIGarantia::panelText(int panel) const
{
    return panel >= 1 && panel <= 6 ? m_panels[panel - 1]->text() : QString();
}

void MDIGarantia::setSaveEnabled(bool enabled)
{
    for (const char *name : {"MenuFile(3)", "Save"})
        if (QAction *item = action(QString::fromLatin1(name)))
            item->setEnabled(enabled);
}

FrmInput *MDIGarantia::showInputWindow()
{
    return ChildWindow::Open<FrmInput>();
}

void MDIGarantia::newProduct()
{
    // One question: its answer decides, and the close that follows has nothing left to ask.
    if (!AskToSaveChanges())
        return;
    UnsavedChanges = false;
    if (!CloseProduct())
        return;
    ProductLoaded = false;
    // A new product starts from an emptied record, not from the last product's data.
    CurrentProduct = ProductData{};
    showInputWindow();
}

void MDIGarantia::closeProduct()
{
    CloseProduct();
}

void MDIGarantia::openProduct()
{
    ListRemoveMode = false;
    // The save question comes before the chosen product replaces the record, so the edits of the
    // open product are still there to be saved; the list is read after it, so that a product
    // just saved is in it. A save that did not happen stops the command.
    if (!AskToSaveChanges())
        return;
    if (!ReadProductList())
        return;
    ListConfirmed = false;
    FrmList list([](const QStringList &names) { return LoadChosenProduct(names.front()); }, this);
    // Only a successful load accepts the dialog; Cancelar and the frame reject it.
    if (list.exec() == QDialog::Accepted && ListConfirmed) {
        UnsavedChanges = false; // the question was put above
        CloseProduct();
        NoteProductOpened();
        showInputWindow();
    }
}

void MDIGarantia::saveProduct()
{
    SaveProduct();
}

void MDIGarantia::printerSetup()
{
    PrinterSetupDialog dialog(&m_printer, this);
    dialog.setWindowTitle(QStringLiteral("Configurar Impressão"));
    dialog.setObjectName(QStringLiteral("CMDialog"));
    dialog.exec();
}

void MDIGarantia::print()
{
    auto *child = qobject_cast<ChildWindow *>(activeChildWindow());
    if (!child) {
        ReportNothingToPrint();
        return;
    }
    bool printed = true;
    bool started = false;
    {
        PrintJob job; // a PDF file asked for serves this command only
        printed = child->printSelection(job);
        started = job.started();
    }
    if (!printed)
        ReportPrintFailure();
    else if (!started)
        ReportNothingToPrint();
}

void MDIGarantia::exportReport()
{
    ExportReport(this);
}

void MDIGarantia::exitProgram()
{
    // Sair leaves as the frame's close does, after the one save question.
    if (!AskToSaveChanges())
        return;
    UnsavedChanges = false;
    // The frame's close closes the child windows; the program ends with its last window.
    close();
}

void MDIGarantia::copy()
{
    if (auto *child = qobject_cast<ChildWindow *>(activeChildWindow()))
        child->copySelection();
}

namespace {

// Where "Co&lar" puts the clipboard's text: the focused text box, or a grid of the data entry
// window (the focused one, else the one of the tab shown while that window is active).
QLineEdit *PasteBox(const QWidget *main)
{
    auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return box && box->window() == main && !box->isReadOnly() ? box : nullptr;
}

GridEditor *PasteGrid(QMdiArea *mdi)
{
    if (GridEditor *focused = GridEditor::of(QApplication::focusWidget()))
        return focused;
    QMdiSubWindow *active = mdi->activeSubWindow();
    auto *input = active ? qobject_cast<FrmInput *>(active->widget()) : nullptr;
    return input ? input->shownGrid() : nullptr;
}

} // namespace

void MDIGarantia::cut()
{
    // A grid is cut only while it has the focus: its selection is what the user sees marked.
    if (QLineEdit *box = PasteBox(this))
        box->cut();
    else if (GridEditor *grid = GridEditor::of(QApplication::focusWidget()))
        grid->cut();
}

void MDIGarantia::paste()
{
    if (QLineEdit *box = PasteBox(this))
        box->paste();
    else if (GridEditor *grid = PasteGrid(m_mdi); grid && grid->canPaste())
        grid->paste(ClipboardText());
}

void MDIGarantia::updateEditEntries()
{
    QLineEdit *box = PasteBox(this);
    if (QAction *entry = action(Indexed("MenuEdit", 0))) {
        const GridEditor *grid = GridEditor::of(QApplication::focusWidget());
        entry->setEnabled(box ? box->hasSelectedText() : grid && grid->canCut());
    }
    if (QAction *entry = action(Indexed("MenuEdit", 2))) {
        const bool text = !ClipboardText().isEmpty();
        GridEditor *grid = PasteGrid(m_mdi);
        entry->setEnabled(text && (box || (grid && grid->canPaste())));
    }
}

void MDIGarantia::showDataTab(int tab)
{
    setMarks(Joined({m_dataEntries, m_singleEntries, m_multiEntries}), false);
    m_dataEntries[tab - 1]->setChecked(true);
    if (auto *input = ChildWindow::Find<FrmInput>()) {
        if (QMdiSubWindow *sub = SubWindowOf(input)) {
            sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
        }
        input->selectTab(tab);
    }
    CloseChildWindow(QLatin1String(FrmCusto::Name));
}

void MDIGarantia::showFieldReturns()
{
    m_analyses->runFieldReturns();
}

void MDIGarantia::runSingleLot(int view)
{
    // "&Tabela" keeps its mark until the multi-lot window loses the focus or closes.
    setMarks(Joined({m_dataEntries,
                     m_singleEntries,
                     {m_multiEntries[0], m_multiEntries[1], m_multiEntries[2]}}),
             false);
    m_singleEntries[view]->setChecked(true);
    m_analyses->runSingleLot(view);
}

void MDIGarantia::runMultiLot(int view)
{
    setMarks(Joined({m_dataEntries, m_singleEntries, m_multiEntries}), false);
    m_multiEntries[view]->setChecked(true);
    m_analyses->runMultiLot(view);
}

void MDIGarantia::removeProducts()
{
    ListRemoveMode = true;
    ReadProductList();
    FrmList list(RemoveChosenProducts, this);
    list.exec();
    ReportOpenProductRemoved();
}

void MDIGarantia::chooseDatabase()
{
    ChooseDatabase(this);
    setDatabasePanel(DatabaseInUseText());
}

void MDIGarantia::chartFormat()
{
    FrmOptions options(this);
    options.exec();
}

void MDIGarantia::cascade()
{
    const QList<QMdiSubWindow *> windows = restoredChildWindows();
    m_mdi->cascadeSubWindows();
    for (QMdiSubWindow *sub : windows)
        sub->setGeometry(placedInClientArea(sub, sub->geometry()));
    action(Indexed("MenuWindow", 0))->setChecked(true);
    action(Indexed("MenuWindow", 1))->setChecked(false);
}

namespace {

// How much of the windows' area others cover, counted once for each pair.
qint64 CoveredArea(const QList<QRect> &rects)
{
    qint64 covered = 0;
    for (qsizetype i = 0; i < rects.size(); ++i)
        for (qsizetype j = i + 1; j < rects.size(); ++j) {
            const QRect common = rects[i].intersected(rects[j]);
            covered += qint64(common.width()) * common.height();
        }
    return covered;
}

// The least size a child window can be read at.
QSize ReadableSize(const QMdiSubWindow *sub)
{
    return sub->minimumSize().expandedTo(sub->minimumSizeHint());
}

// Lengths that share a total: each its least and an equal part of what is left, or equal parts
// when the least ones do not fit.
QList<int> Shared(const QList<int> &least, int total)
{
    int sum = 0;
    for (int length : least)
        sum += length;
    const int count = int(least.size());
    QList<int> lengths;
    for (int i = 0; i < count; ++i)
        lengths << (sum <= total ? least[i] + (total - sum) / count : total / count);
    return lengths;
}

} // namespace

void MDIGarantia::tileSideBySide()
{
    const QList<QMdiSubWindow *> windows = restoredChildWindows();
    const int count = int(windows.size());
    // Side by side, or in rows where that would squeeze them: each window at least the size it
    // needs to be read, the rest of a row's width and of the height shared out; of the
    // arrangements, the one that leaves the least of them covered is taken.
    const QRect area = m_mdi->viewport()->rect();
    QList<QRect> best;
    qint64 leastCovered = -1;
    for (int columns = count; columns >= 1; --columns) {
        const int rows = (count + columns - 1) / columns;
        QList<int> rowLeast;
        for (int row = 0; row < rows; ++row) {
            int height = 0;
            for (int i = row * columns; i < std::min(count, (row + 1) * columns); ++i)
                height = std::max(height, ReadableSize(windows[i]).height());
            rowLeast << height;
        }
        const QList<int> heights = Shared(rowLeast, area.height());
        QList<QRect> placed;
        int y = 0;
        for (int row = 0; row < rows; ++row) {
            QList<int> least;
            for (int i = row * columns; i < std::min(count, (row + 1) * columns); ++i)
                least << ReadableSize(windows[i]).width();
            const QList<int> widths = Shared(least, area.width());
            int x = 0;
            for (int k = 0; k < widths.size(); ++k) {
                placed.append(placedInClientArea(windows[row * columns + k],
                                                 QRect(x, y, widths[k], heights[row])));
                x += widths[k];
            }
            y += heights[row];
        }
        const qint64 covered = CoveredArea(placed);
        if (leastCovered < 0 || covered < leastCovered) {
            best = placed;
            leastCovered = covered;
        }
    }
    // Later rows in front: where a window needs more than its row, the title of the one below
    // stays in sight.
    for (int i = 0; i < count; ++i) {
        windows[i]->setGeometry(best[i]);
        windows[i]->raise();
    }
    action(Indexed("MenuWindow", 0))->setChecked(false);
    action(Indexed("MenuWindow", 1))->setChecked(true);
}

// Every child window takes part in an arrangement: a minimized one is restored first, so that
// none is left out of reach.
QList<QMdiSubWindow *> MDIGarantia::restoredChildWindows()
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->isHidden() && !sub->isMinimized())
            continue;
        sub->showNormal();
        windows.append(sub);
    }
    return windows;
}

// Where a child window goes for the wanted rectangle as far as its own size limits allow (the
// modelling help has a fixed size, the others a size below which they cannot be read), moved back
// inside the client area where it would stick out.
QRect MDIGarantia::placedInClientArea(const QMdiSubWindow *sub, const QRect &wanted) const
{
    const QRect area = m_mdi->viewport()->rect();
    const QSize size = wanted.size()
                           .boundedTo(area.size())
                           .expandedTo(ReadableSize(sub))
                           .boundedTo(sub->maximumSize());
    const int x = std::clamp(wanted.x(), 0, std::max(0, area.width() - size.width()));
    const int y = std::clamp(wanted.y(), 0, std::max(0, area.height() - size.height()));
    return QRect(QPoint(x, y), size);
}

void MDIGarantia::about()
{
    About box(this);
    box.exec();
}

void MDIGarantia::fillWindowMenu()
{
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

bool MDIGarantia::eventFilter(QObject *watched, QEvent *event)
{
    // A text box takes Ctrl+A (select all) and Ctrl+C (copy) for itself, so the menus' shortcuts
    // never see them. The menu shows Ctrl+A for "&Abrir", so it opens from anywhere; Ctrl+C
    // copies the selected text of a box, and otherwise runs "&Copiar". The boxes' context menus
    // keep their own entries.
    if (event->type() == QEvent::ContextMenu) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (box && box->window() == this) {
            ShowTextBoxMenu(box, static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (box && box->window() == this && key->modifiers() == Qt::ControlModifier) {
            if (key->key() == Qt::Key_A) {
                action(Indexed("MenuFile", 2))->trigger();
                return true;
            }
            if (key->key() == Qt::Key_C && !box->hasSelectedText()) {
                action(Indexed("MenuEdit", 1))->trigger();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIGarantia::closeEvent(QCloseEvent *event)
{
    if (BackgroundRunActive()) { // its window and data must outlive the run
        event->ignore();
        return;
    }
    // Closing the frame closes the children first; the data entry window asks to save then, and
    // stays open (and the frame with it) when that save did not happen.
    m_mdi->closeAllSubWindows();
    for (const QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->isVisible()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
