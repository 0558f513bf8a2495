// The program driven as a user drives it: start-up, the main window's menus, the product list,
// the about box and the data entry window's general data, on a real database file.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/MDIGarantia.h"
#include "app/StartUp.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/BackgroundRun.h"
#include "shell/ChildWindow.h"
#include "shell/OpenForm.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>

// Each test slot is one case on a fresh fixture. Most cases call startProgram to show the main
// window, reach widgets through child by object name and menu entries through menu, and read the
// program's globals to check what the widgets changed. Answers to the program's message boxes are
// queued on m_messages before the action that raises them, and m_messages records every box shown.
// Modal dialogs are handled by a callback given to WhenModal before the menu command that opens
// them, because that command returns only once the dialog has closed.
class TestShell : public QObject, public ProgramFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpThroughTheSplash();
    void enterPressesTheFocusedButton();
    void startUpRefusesAForeignFile();
    void menusAtStart_data();
    void menusAtStart();
    void toolBarAndStatusBar();
    void longRunShowsProgressAndKeepsTheProgramOpen();
    void newProductTypedAcceptedAndSaved();
    void saveOverExistingProductAsks();
    void openShowsTheChosenProduct();
    void openAsksToSaveBeforeLoading();
    void openWithEmptyDatabase();
    void listsSortAlphabetically();
    void failedSaveIsReported();
    void removalOfOneAndOfSeveral();
    void removalAnsweredNoKeepsEverything();
    void closingWithUnsavedChangesAsks();
    void novoCancelChangesNothing();
    void tabRuleRefusesUseTab();
    void groupAcceptance_data();
    void groupAcceptance();
    void emptyAndEqualNamesAreRenamed();
    void warrantyNormalisation_data();
    void warrantyNormalisation();
    void groupCountEnter();
    void loadedProductWithNewGroupCountKeepsTheGroupsThatStay();
    void windowKeepsItsMinimumSize();
    void unitChoiceRewritesCaptions();
    void aboutBox();
    void printerSetup();
    void windowMenuArranges();
    void sideBySideKeepsEveryWindowReadable_data();
    void sideBySideKeepsEveryWindowReadable();
    void analysisMenus();
    void multiLotMenuSteps();
    void failedRunLeavesEarlierResultsWhole_data();
    void failedRunLeavesEarlierResultsWhole();
    void childWindowTabsCheckTheirEntries();
    void closingTheMainWindowAsksToSave();

private:
    void startProgram();
    FrmInput *newProduct();
    FrmInput *input() const;
    template <typename T> T *child(const QString &name) const { return Control<T>(name); }
    QAction *menu(const QString &name) const { return MenuAction(name); }
    void acceptGroups(const QStringList &names, const QStringList &shares);
    QStringList storedNames() const;
};

void TestShell::init()
{
    // Every case starts from a fresh fixture but with the program not yet launched, so
    // startUpThroughTheSplash and startUpRefusesAForeignFile can run StartUp themselves; the other
    // cases launch through startProgram.
    beginCase(Launch::Later);
}

void TestShell::cleanup()
{
    // Leaving the program as Sai&r does: no questions, no closing steps.
    endCase();
}

void TestShell::startProgram()
{
    // Launches the program with its main window shown, which the cases that use menus and child
    // windows need before their first trigger.
    launch(Launch::Shown);
}

FrmInput *TestShell::input() const
{
    // Returns null when no data entry window is open, which lets cases check that a window closed
    // or never opened.
    return qobject_cast<FrmInput *>(FindChildWindow(QStringLiteral("frmInput")));
}

FrmInput *TestShell::newProduct()
{
    // The menu's Novo entry is triggered directly, so any question it asks about unsaved changes
    // must already have its answer queued.
    menu("MenuFile(0)")->trigger();
    return input();
}

void TestShell::acceptGroups(const QStringList &names, const QStringList &shares)
{
    // The group count box is emptied first so the typed count replaces the default rather than
    // adding digits to it; Return commits the count, which sizes the grid to header, one row per
    // group and a TOTAL row.
    auto *count = child<QLineEdit>("TxtVar(1)");
    count->clear();
    QTest::keyClicks(count, QString::number(names.size()));
    QTest::keyClick(count, Qt::Key_Return);
    auto *grid = child<QTableWidget>("GridUsers");
    // Grid row 0 is the header, so group i sits on row i + 1, with its name in column 1 and its
    // share in column 2; an empty share string leaves the cell blank for the program to fill.
    for (int i = 0; i < names.size(); ++i) {
        SetCell(grid, i + 1, 1, names[i]);
        SetCell(grid, i + 1, 2, shares[i]);
    }
    // Accepting sets GroupsAccepted and GeneralDataAccepted; cases that need later tabs or the
    // Save entry rely on this click.
    QTest::mouseClick(child<QPushButton>("cmdAceitar"), Qt::LeftButton);
}

QStringList TestShell::storedNames() const
{
    // Sorted so that comparisons before and after an action do not depend on the order in which
    // the database returns rows.
    QStringList names = ReadProductNames().names;
    names.sort();
    return names;
}

void TestShell::startUpThroughTheSplash()
{
    // StartUp is given the case's temporary directory, so the database file it checks for is
    // created or opened there.
    QVERIFY(StartUp(m_dir->path()));
    QCOMPARE(DatabasePath, m_dir->filePath("Produtos.MDB"));
    QVERIFY(QFile::exists(DatabasePath));
    QCOMPARE(ChartCopyFormat, ChartCopyMetafile);
    QWidget *splash = nullptr;
    // The splash is found among the top-level widgets by its object name, since it is not a child
    // of the main window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("OpenForm"))
            splash = w;
    QVERIFY(splash && splash->isVisible());
    QCOMPARE(splash->findChild<QLabel *>("lblVersion")->text(), QStringLiteral("Version 1.0.2"));
    QCOMPARE(splash->findChild<QLabel *>("lblProductName")->text(), QStringLiteral("Veltrio 2000"));
    // The busy pointer shows from start-up until the splash's second tick, and the main window
    // stays hidden until the first.
    QVERIFY(IsBusyPointer());
    QVERIFY(!MainWindow()->isVisible());

    // The ticks as their timer gives them, without waiting for it: the first after 500 ms shows
    // the main window, the next 1500 ms later closes the splash.
    auto *opening = qobject_cast<OpenForm *>(splash);
    QVERIFY(opening && opening->timer()->isActive());
    QCOMPARE(opening->timer()->interval(), 500);
    // The slot is called directly instead of waiting 500 ms; each call moves the splash one step,
    // and the timer interval is read between calls to check the step it has reached.
    opening->TimerOpening_Timer();
    QVERIFY(MainWindow()->isVisible());
    // A QPointer turns null if the splash deletes itself on its second tick, so the check after
    // that tick accepts either a hidden or a destroyed splash.
    QPointer<QWidget> watched(splash);
    QVERIFY(watched && watched->isVisible());
    QVERIFY(watched->windowFlags().testFlag(Qt::WindowStaysOnTopHint)); // over the main window
    QVERIFY(opening->timer()->isActive());
    QCOMPARE(opening->timer()->interval(), 1500);
    opening->TimerOpening_Timer();
    QTRY_VERIFY(!watched || !watched->isVisible());
    QVERIFY(!IsBusyPointer());

    QCOMPARE(MainWindow()->windowTitle(), QStringLiteral("Veltrio 98"));
    // Window sizes are held in twips and turned into pixels after scaling by ScaleX and ScaleY, so
    // these checks hold at any screen resolution.
    QCOMPARE(MainWindow()->width(), TwipsToPixels(8385 * ScaleX));
    QCOMPARE(MainWindow()->height(), TwipsToPixels(6330 * ScaleY));
}

void TestShell::enterPressesTheFocusedButton()
{
    startProgram();
    // A bare widget with two buttons stands in as a child window, so only the shell's handling of
    // Enter is tested, not any form's own.
    auto *window = new QWidget;
    auto *button = new QPushButton(QStringLiteral("Aceitar"), window);
    auto *other = new QPushButton(QStringLiteral("Fechar"), window);
    other->move(0, 40);
    AddChildWindow(window);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // The main window must be active for the button to take focus; QTRY_VERIFY waits until focus
    // has arrived before keys are sent.
    QApplication::setActiveWindow(MainWindow());
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    // Both Return and keypad Enter click the focused button, so the count reaches 2; the modified
    // Return that follows leaves it at 2.
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicks, 2);
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier); // not a plain Enter
    QCOMPARE(clicks, 2);
}

void TestShell::startUpRefusesAForeignFile()
{
    // A text file under the database's name is written in the case's directory, so StartUp finds a
    // file that is not a database.
    const QString path = m_dir->filePath("Produtos.MDB");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a database at all");
    file.close();
    // The refusal happens before any main window is built, and a single critical box names the
    // file by its native path.
    QVERIFY(!StartUp(m_dir->path()));
    QVERIFY(!MainWindow());
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    const RecordedMessage &message = m_messages->messages().front();
    QVERIFY(message.text.contains(QDir::toNativeSeparators(path)));
    QCOMPARE(message.icon, MessageIcon::Critical);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes are read back to show that start-up left the foreign file as it found it.
    QCOMPARE(file.readAll(), QByteArray("not a database at all"));
}

void TestShell::menusAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("enabled");
    // One row per menu entry to check at start; indices 4 and 7 of the file menu and 3 of the
    // parameters menu are left out because they are separators or are not checked here.
    const struct
    {
        const char *name, *caption, *shortcut;
        bool enabled;
    } rows[] = {
        {"MenuFile(0)", "&Novo", "Ctrl+N", true},
        {"MenuFile(1)", "&Fechar", "", true},
        {"MenuFile(2)", "&Abrir", "Ctrl+A", true},
        {"MenuFile(3)", "&Salvar", "Ctrl+S", false},
        {"MenuFile(5)", "Configurar Impressão", "", true},
        {"MenuFile(6)", "&Imprimir", "Ctrl+P", true},
        {"MenuFile(8)", "Sai&r", "", true},
        {"MenuEdit(0)", "&Recortar", "Ctrl+X", true},
        {"MenuEdit(1)", "&Copiar", "Ctrl+C", true},
        {"MenuEdit(2)", "Co&lar", "Ctrl+V", false}, // nothing to paste into yet
        {"MenuParameters(0)", "Dados &Iniciais", "", false},
        {"MenuParameters(1)", "Tempo de &vida", "", false},
        {"MenuParameters(2)", "Tempo de &uso", "", false},
        {"MenuParameters(4)", "&Vendas", "", false},
        {"MenuParameters(5)", "&Retornos", "", false},
        {"MenuUnico(0)", "&Falhas Acumuladas", "", false},
        {"MenuUnico(1)", "&Percentual de Falhas", "", false},
        {"MenuVarios(0)", "&Falhas", "", false},
        {"MenuVarios(1)", "&Ganho vs. Perda", "", false},
        {"MenuVarios(2)", "&Assistência Técnica", "", false},
        {"MenuVarios(3)", "&Tabela", "", false},
        {"MenuTools(0)", "Remover Produto do Banco de Dados", "", true},
        {"MenuTools(1)", "Formato dos Gráficos", "", true},
        {"MenuWindow(0)", "&Cascata", "", true},
        {"MenuWindow(1)", "Lado a &Lado", "", true},
        {"MenuHelp(5)", "Sobre o Veltrio...", "", true},
    };
    // Captions are read as UTF-8 because several hold accented letters; names and shortcuts are
    // plain ASCII.
    for (const auto &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromUtf8(row.caption)
                                << QString::fromLatin1(row.shortcut) << row.enabled;
}

void TestShell::menusAtStart()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, enabled);
    startProgram();
    // Before a product is open, the Save, Paste, parameter and analysis entries are disabled, and
    // no entry is checked.
    QAction *item = menu(name);
    QVERIFY(item);
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut().toString(), shortcut);
    QCOMPARE(item->isEnabled(), enabled);
    QVERIFY(!item->isChecked());
    // The separators are checked in every data row, whatever entry that row names.
    QVERIFY(menu("MenuFile(4)")->isSeparator());
    QVERIFY(menu("MenuParameters(3)")->isSeparator());
}

void TestShell::toolBarAndStatusBar()
{
    startProgram();
    auto *bar = child<QToolBar>("toolBar1");
    QStringList keys;
    // Separators are recorded as "|" so the expected list shows where the tool bar's groups break.
    for (QAction *a : bar->actions())
        keys << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    QCOMPARE(keys, QStringList({"New", "Open", "Save", "|", "Print", "|", "Copy"}));
    // A tool tip holds the caption without its accelerator mark, followed by the shortcut in
    // parentheses.
    QCOMPARE(menu("Open")->toolTip(), QStringLiteral("Abrir (Ctrl+A)"));
    QCOMPARE(menu("Copy")->toolTip(), QStringLiteral("Copiar (Ctrl+C)"));
    QVERIFY(!menu("Save")->isEnabled());

    // Panel indices go by position in the status bar: 2 shows status messages, 3 the NUM key
    // state, 4 today's date, 6 the product name.
    auto *main = static_cast<MDIGarantia *>(MainWindow());
    QCOMPARE(main->panelText(6), QStringLiteral("Produto:  "));
    QCOMPARE(main->panelText(3), QStringLiteral("NUM"));
    QCOMPARE(main->panelText(4), QDate::currentDate().toString("dd/MM/yyyy"));
    ShowStatus(QStringLiteral("Carregando dados"));
    QCOMPARE(main->panelText(2), QStringLiteral("Carregando dados"));

    menu("New")->trigger(); // the tool bar runs the menu's command
    QVERIFY(input());
}

// A run on a worker: its progress reaches the status bar while it works, and closing the program
// meanwhile is refused rather than pulling its window and data from under it.
void TestShell::longRunShowsProgressAndKeepsTheProgramOpen()
{
    startProgram();
    auto *main = static_cast<MDIGarantia *>(MainWindow());
    // The flags are atomic because the worker reads release and writes step while the timer, on
    // the main thread, writes release and reads the status produced from step.
    std::atomic<bool> release = false;
    std::atomic<int> step = 0;
    QString seen;
    bool stayedOpen = false;
    // The worker loops until this callback sets release, so the case finishes only if
    // RunInBackground keeps the event loop running while it waits.
    QTimer::singleShot(400, main, [&] {
        seen = main->panelText(2);
        // Closing the main window during the run must be refused, so the window is still visible
        // just after the close call.
        main->close();
        stayedOpen = main->isVisible();
        release = true;
    });
    RunInBackground(
        [&] {
            step = 7;
            while (!release)
                QThread::msleep(5);
        },
        [&] { return QStringLiteral("Passo %1").arg(step); });
    QCOMPARE(seen, QStringLiteral("Passo 7"));
    QVERIFY(stayedOpen);
    // Once the run has ended, the status panel is cleared and no run is active.
    QCOMPARE(main->panelText(2), QString());
    QVERIFY(!BackgroundRunActive());
}

void TestShell::newProductTypedAcceptedAndSaved()
{
    startProgram();
    FrmInput *window = newProduct();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Entrada de Dados"));
    // A new product starts with 360 warranty days, one user group, a lot of 100 and 12 months of
    // sales.
    QCOMPARE(child<QLineEdit>("TxtVar(0)")->text(), QStringLiteral("360"));
    QCOMPARE(child<QLineEdit>("TxtVar(1)")->text(), QStringLiteral("1"));
    QCOMPARE(child<QLineEdit>("TxtLote")->text(), QStringLiteral("100"));
    QCOMPARE(child<QLineEdit>("TxtNMeses")->text(), QStringLiteral("12"));
    const QStringList units = ReadUnits();
    // The unit box shows the second unit read from the database, and that unit becomes
    // FailureUnit.
    QCOMPARE(child<QComboBox>("ComboUnit")->currentText(), units.value(1));
    QCOMPARE(FailureUnit, units.value(1));
    QCOMPARE(child<QLineEdit>("TxtUnit")->text(), units.value(1) + "/dia");
    QVERIFY(!menu("MenuFile(3)")->isEnabled());
    QVERIFY(menu("MenuParameters(2)")->isEnabled() && menu("MenuVarios(3)")->isEnabled());
    QVERIFY(menu("MenuParameters(0)")->isChecked());
    // Three grid rows hold the header, the single group and the TOTAL row; the sales grid holds
    // the header and 12 months.
    QCOMPARE(child<QTableWidget>("GridUsers")->rowCount(), 3);
    QCOMPARE(child<QTableWidget>("GridVendas")->rowCount(), 13);
    QVERIFY(!child<QWidget>("ChartVendas")->isVisible());

    auto *name = child<QLineEdit>("TxtName");
    QTest::keyClicks(name, QStringLiteral("Secador 1200"));
    // Each keystroke in the name box marks the product unsaved and updates CurrentProduct.Name and
    // the status bar's product panel at once.
    QVERIFY(UnsavedChanges);
    QCOMPARE(QString::fromStdString(CurrentProduct.Name), QStringLiteral("Secador 1200"));
    QCOMPARE(static_cast<MDIGarantia *>(MainWindow())->panelText(6),
             QStringLiteral("Secador 1200"));
    QTest::keyClick(name, Qt::Key_Return); // Enter moves on as Tab does
    QVERIFY(!name->hasFocus());

    auto *lot = child<QLineEdit>("TxtLote");
    lot->clear();
    QTest::keyClicks(lot, QStringLiteral("250"));
    // With shares 70 and blank, the blank group takes the rest, so Groups[2].Percent is 30; Groups
    // is indexed from 1, matching grid rows.
    acceptGroups({"Casa", "Salão"}, {"70", ""});
    QVERIFY(GroupsAccepted && GeneralDataAccepted);
    // Save is only enabled once the groups have been accepted, both in the menu and on the tool
    // bar.
    QVERIFY(menu("MenuFile(3)")->isEnabled() && menu("Save")->isEnabled());
    QCOMPARE(CurrentProduct.LotSize, std::int16_t(250));
    QCOMPARE(CurrentProduct.WarrantyDays, std::int16_t(360));
    QCOMPARE(CurrentProduct.GroupCount, std::int16_t(2));
    VERIFY_APPROX(CurrentProduct.Groups[2].Percent, 30.0, 1e-12);
    QCOMPARE(CurrentProduct.Groups[1].AccelFactor, 1.0f);

    // Neither group has a use model yet: the save names them first.
    m_messages->queueAnswer(Answer::Yes);
    menu("MenuFile(3)")->trigger();
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    // The Yes queued above answers this question about groups without a use model, and the save
    // goes ahead.
    QVERIFY2(m_messages->messages()[0].text.startsWith(
                 QStringLiteral("Os grupos \"Casa\" e \"Salão\" não têm modelo de uso (X2)")),
             qPrintable(m_messages->messages()[0].text));
    QVERIFY(storedNames().contains(QStringLiteral("Secador 1200")));
    // Loading the product back from the database shows the saved lot size, group names and unit,
    // not just the in-memory record.
    const ProductLoad load = LoadProduct(QStringLiteral("Secador 1200"));
    QVERIFY(load.result.ok && load.product);
    QCOMPARE(load.product->product.LotSize, std::int16_t(250));
    QCOMPARE(load.product->product.GroupCount, std::int16_t(2));
    QCOMPARE(QString::fromStdString(load.product->product.Groups[2].Name), QStringLiteral("Salão"));
    QCOMPARE(load.product->unit, units.value(1));
}

void TestShell::saveOverExistingProductAsks()
{
    startProgram();
    const QString existing = QStringLiteral("Motor de Partida MP-12");
    newProduct();
    // The name carries two trailing spaces, yet it still matches the stored product, so the
    // program asks whether to overwrite it.
    QTest::keyClicks(child<QLineEdit>("TxtName"), existing + QStringLiteral("  "));
    acceptGroups({"Unico"}, {""});

    m_messages->clear();
    m_messages->queueAnswer(Answer::No);
    menu("MenuFile(3)")->trigger();
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(
        m_messages->messages()[0].text,
        QStringLiteral("Já existe registro para esse produto. Você deseja atualizar os dados?"));
    QCOMPARE(m_messages->messages()[0].title, QStringLiteral("Aviso do Veltrio 2000"));
    QCOMPARE(m_messages->messages()[0].buttons, Buttons::YesNo);
    // The stored product keeps its three groups after No; the record is only replaced, with a
    // backup first, after Yes.
    QVERIFY(!QFile::exists(BackupPath)); // answered No: no backup, no change

    ProductLoad load = LoadProduct(existing);
    QVERIFY(load.result.ok && load.product);
    QCOMPARE(load.product->product.GroupCount, std::int16_t(3));

    m_messages->queueAnswer(Answer::Yes);
    menu("MenuFile(3)")->trigger();
    QVERIFY(QFile::exists(BackupPath));
    load = LoadProduct(existing);
    QVERIFY(load.result.ok && load.product);
    QCOMPARE(load.product->product.GroupCount, std::int16_t(1));
}

void TestShell::openShowsTheChosenProduct()
{
    startProgram();
    const QString chosen = QStringLiteral("Motor de Partida MP-12");
    QVERIFY(storedNames().contains(chosen));
    QString caption;
    QStringList listed;
    // The callback runs on the product list while it is modal; it collects the listed names and
    // picks the chosen one.
    WhenModal([&](QWidget *dialog) {
        caption = dialog->windowTitle();
        auto *list = dialog->findChild<QListWidget *>("ListProduto");
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        list->setCurrentItem(list->findItems(chosen, Qt::MatchExactly).value(0));
        QTest::keyClick(list, Qt::Key_Return); // Enter presses OK
    });
    menu("MenuFile(2)")->trigger();
    QCOMPARE(caption, QStringLiteral("Seleção de Produto"));
    QStringList sorted = listed;
    // The list must already be sorted without regard to case; it is compared with a copy sorted
    // that way.
    sorted.sort(Qt::CaseInsensitive);
    QCOMPARE(listed, sorted);
    // Loading sets the list, load and acceptance flags, so the loaded product is treated as
    // already accepted.
    QVERIFY(ListConfirmed && ProductLoaded && GroupsAccepted && GeneralDataAccepted);
    QVERIFY(input());
    QCOMPARE(child<QLineEdit>("TxtName")->text(), chosen);
    QCOMPARE(child<QLineEdit>("TxtVar(0)")->text(), QString::number(CurrentProduct.WarrantyDays));
    QCOMPARE(child<QLineEdit>("TxtVar(1)")->text(), QStringLiteral("3"));
    QCOMPARE(child<QLineEdit>("TxtLote")->text(), QString::number(CurrentProduct.LotSize));
    QCOMPARE(child<QComboBox>("ComboUnit")->currentText(), QStringLiteral("km"));
    QCOMPARE(child<QGroupBox>("FrameData(1)")->title(),
             QStringLiteral("X1: Tempo de vida do produto em km de uso contínuo"));
    auto *grid = child<QTableWidget>("GridUsers");
    // Five rows: header, the product's three groups, and TOTAL on row 4.
    QCOMPARE(grid->rowCount(), 5);
    QCOMPARE(Cell(grid, 1, 1), QStringLiteral("Urbano"));
    QCOMPARE(Cell(grid, 2, 2), QStringLiteral("30"));
    QCOMPARE(Cell(grid, 4, 1), QStringLiteral("TOTAL"));
    QCOMPARE(child<QComboBox>("ComboGrupo")->count(), 3);
    // After a load the group selector lists all three groups but shows none of them.
    QCOMPARE(child<QComboBox>("ComboGrupo")->currentIndex(), -1);
    QCOMPARE(child<QLineEdit>("TxtPar1(2)")->text(), QStringLiteral("180000"));
    QCOMPARE(child<QLineEdit>("TxtNMeses")->text(), QString::number(CurrentProduct.SalesMonths));
    QCOMPARE(child<QTableWidget>("GridVendas")->rowCount(), CurrentProduct.SalesMonths + 1);
    QVERIFY(menu("MenuFile(3)")->isEnabled());
    QVERIFY(!IsBusyPointer());
    // A freshly loaded product counts as saved, so closing it at once asks nothing.
    QVERIFY(!UnsavedChanges);
}

void TestShell::openAsksToSaveBeforeLoading()
{
    startProgram();
    newProduct();
    QTest::keyClicks(child<QLineEdit>("TxtName"), QStringLiteral("Rascunho"));
    acceptGroups({"G"}, {""});
    QVERIFY(UnsavedChanges);
    m_messages->queueAnswer(Answer::Yes);
    // The first Yes agrees to save the draft before opening; the second answers the warning about
    // a group without a use model.
    m_messages->queueAnswer(Answer::Yes); // saved without a use model
    bool storedWhenListShown = false;
    WhenModal([&](QWidget *dialog) {
        // Checked from inside the list dialog: the draft must be stored before the list is shown.
        storedWhenListShown = storedNames().contains(QStringLiteral("Rascunho"));
        auto *list = dialog->findChild<QListWidget *>("ListProduto");
        list->setCurrentItem(list->item(0));
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
    });
    menu("MenuFile(2)")->trigger();
    QVERIFY(storedWhenListShown);
    QCOMPARE(m_messages->messages().size(), std::size_t(2)); // asked before the load
    QCOMPARE(m_messages->messages()[0].title, QStringLiteral("Ombrisk"));
    QVERIFY(input());
    // The first listed product replaces the draft in the data entry window.
    QVERIFY(child<QLineEdit>("TxtName")->text() != QStringLiteral("Rascunho"));
}

void TestShell::openWithEmptyDatabase()
{
    startProgram();
    // Every stored product is removed so the database is empty before Abrir is triggered.
    QVERIFY(RemoveProducts(storedNames(), m_dir->path()).ok);
    // The hook closes any modal dialog and records that it ran; since Abrir must only show a
    // warning, ran() has to stay false.
    ModalHook hook([](QWidget *dialog) { dialog->close(); });
    menu("MenuFile(2)")->trigger(); // a dialog would have shown, modal, before this returns
    hook.cancel();
    QVERIFY(!hook.ran());
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text, QStringLiteral("Banco de Dados Vazio"));
    QCOMPARE(m_messages->messages()[0].title, QStringLiteral("Aviso do Veltrio 2000"));
    QCOMPARE(m_messages->messages()[0].icon, MessageIcon::Warning);

    // Removal still shows the dialog, empty; OK there asks nothing.
    m_messages->clear();
    int listed = -1;
    WhenModal([&](QWidget *dialog) {
        listed = dialog->findChild<QListWidget *>("ListProduto")->count();
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        // OK on an empty list asks nothing, so a single message, the empty database warning shown
        // before the dialog, is recorded; Cancel then closes the dialog.
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
    });
    menu("MenuTools(0)")->trigger();
    QCOMPARE(listed, 0);
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text, QStringLiteral("Banco de Dados Vazio"));
}

void TestShell::listsSortAlphabetically()
{
    startProgram();
    QVERIFY(RemoveProducts(storedNames(), m_dir->path()).ok);
    // Mixed case and accents test the order: names sort by their letters, ignoring case and
    // accents, as the expected list shows.
    for (const char *name : {"Zeta", "ábaco", "beta", "Álamo"}) {
        ProductData product;
        product.Name = name;
        // A product needs at least one group to be inserted; the group takes the whole 100 per
        // cent with neutral factors.
        product.GroupCount = 1; // a product has at least one user group
        UserGroup &group = product.Groups.emplace_back();
        group.Name = "Grupo 1";
        group.Percent = 100;
        group.AccelFactor = group.ReductionFactor = 1;
        QVERIFY(InsertProduct({product, QString()}, BackupPath).ok);
    }
    QStringList listed;
    WhenModal([&](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>("ListProduto");
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
    });
    menu("MenuFile(2)")->trigger();
    QCOMPARE(listed, QStringList({"ábaco", "Álamo", "beta", "Zeta"}));

    // The unit list too, and a new product takes its second unit in that order.
    {
        // A second named connection is used so the program's own connection is untouched; the
        // block ends first, closing the query and the connection before removeDatabase drops the
        // name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "units");
        db.setDatabaseName(DatabasePath);
        QVERIFY(db.open());
        QSqlQuery insert(db);
        QVERIFY(insert.exec(QStringLiteral("INSERT INTO unidades (unidade) VALUES ('Dias')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("units"));
    newProduct();
    auto *unit = child<QComboBox>("ComboUnit");
    // After the insert the unit list holds six entries, sorted, and a new product picks the entry
    // at index 1, which is now "Dias".
    QCOMPARE(unit->count(), 6);
    QCOMPARE(unit->itemText(0), QStringLiteral("ciclos"));
    QCOMPARE(unit->currentText(), QStringLiteral("Dias"));
    QCOMPARE(FailureUnit, QStringLiteral("Dias"));
}

void TestShell::failedSaveIsReported()
{
    startProgram();
    const QStringList before = storedNames();
    newProduct();
    // The name is left empty, so the save fails with a warning and the stored names stay as they
    // were.
    acceptGroups({"G"}, {""}); // no product name
    m_messages->clear();
    menu("MenuFile(3)")->trigger();
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].title, QStringLiteral("Aviso do Veltrio 2000"));
    QCOMPARE(m_messages->messages()[0].icon, MessageIcon::Warning);
    QCOMPARE(storedNames(), before);
}

void TestShell::removalOfOneAndOfSeveral()
{
    startProgram();
    const QStringList before = storedNames();
    // Three products are needed: one is removed alone, then two at once.
    QVERIFY(before.size() >= 3);
    QString caption;
    int leftAfterOne = -1;
    int leftAfterTwo = -1;
    bool oneBackup = false;
    WhenModal([&](QWidget *dialog) {
        caption = dialog->windowTitle();
        auto *list = dialog->findChild<QListWidget *>("ListProduto");
        auto *ok = dialog->findChild<QPushButton *>("cmdOK");
        list->clearSelection();
        // Each removal takes the first item in the list, so the three removed are the first three
        // by name, leaving before.mid(3).
        list->item(0)->setSelected(true);
        m_messages->queueAnswer(Answer::Yes);
        QTest::mouseClick(ok, Qt::LeftButton);
        leftAfterOne = list->count();
        // Checked between the two removals: the first confirmed removal has already written a
        // backup in the case's directory.
        oneBackup = QFile::exists(m_dir->filePath("Backup_of_Produtos.mdb"));
        list->clearSelection();
        list->item(0)->setSelected(true);
        list->item(1)->setSelected(true);
        m_messages->queueAnswer(Answer::Yes);
        QTest::mouseClick(ok, Qt::LeftButton);
        leftAfterTwo = list->count();
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
    });
    menu("MenuTools(0)")->trigger();
    QCOMPARE(caption, QStringLiteral("Remover Produto"));
    QCOMPARE(leftAfterOne, int(before.size()) - 1);
    QCOMPARE(leftAfterTwo, int(before.size()) - 3);
    QVERIFY(oneBackup);
    QVERIFY(QFile::exists(m_dir->filePath("Backup_of_Produto.mdb")));
    QCOMPARE(BackupPath, m_dir->filePath("Backup_of_Produto.mdb"));
    QCOMPARE(storedNames(), before.mid(3));
    // One confirmation per removal; both carry the irreversible-operation text.
    QCOMPARE(m_messages->messages().size(), std::size_t(2));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Esta operação é irreversível. Deseja continuar?"));
    QCOMPARE(m_messages->messages()[0].title, QStringLiteral("Atenção"));
    // The removal mode is cleared once the dialog closes, so the next list opened for loading does
    // not remove.
    QVERIFY(!ListRemoveMode);
}

void TestShell::removalAnsweredNoKeepsEverything()
{
    startProgram();
    const QStringList before = storedNames();
    int count = -1;
    bool stillSelected = false;
    bool questionOnDoubleClick = false;
    bool nothingAsked = false;
    WhenModal([&](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>("ListProduto");
        list->clearSelection();
        // With No answered, the count stays the same and the selected item keeps its selection.
        list->item(1)->setSelected(true);
        m_messages->queueAnswer(Answer::No);
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        count = list->count();
        stillSelected = list->item(1)->isSelected();
        // Nothing selected: nothing asked.
        list->clearSelection();
        const std::size_t asked = m_messages->messages().size();
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        nothingAsked = m_messages->messages().size() == asked;
        // A double-click removes at once, with its question (answered No).
        m_messages->queueAnswer(Answer::No);
        // The first click selects the item under the point; the double-click then asks to remove
        // it right away.
        const QPoint item = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
        questionOnDoubleClick = m_messages->messages().size() == asked + 1;
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
    });
    menu("MenuTools(0)")->trigger();
    QCOMPARE(count, int(before.size()));
    QVERIFY(stillSelected);
    QVERIFY(nothingAsked);
    QVERIFY(questionOnDoubleClick);
    QCOMPARE(storedNames(), before);
    // No backup is written when every removal is answered No.
    QVERIFY(!QFile::exists(m_dir->filePath("Backup_of_Produtos.mdb")));
}

void TestShell::closingWithUnsavedChangesAsks()
{
    startProgram();
    newProduct();
    QTest::keyClicks(child<QLineEdit>("TxtName"), QStringLiteral("Nao salvar"));
    acceptGroups({"G"}, {""});
    m_messages->clear();
    m_messages->queueAnswer(Answer::No);
    // Closing the sub-window, not the form, goes through the same question as a user closing the
    // frame.
    auto *sub = qobject_cast<QMdiSubWindow *>(input()->parentWidget());
    sub->close();
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Você deseja salvar as últimas alterações realizadas?"));
    QCOMPARE(m_messages->messages()[0].title, QStringLiteral("Ombrisk"));
    QCOMPARE(m_messages->messages()[0].icon, MessageIcon::Question);
    QVERIFY(!input());
    // Answering No drops the changes: the window closes, UnsavedChanges is cleared and nothing is
    // stored.
    QVERIFY(!UnsavedChanges);
    QVERIFY(!storedNames().contains(QStringLiteral("Nao salvar")));
    QCOMPARE(CurrentProduct.Groups.size(), std::size_t(1)); // series emptied
    // With no product open, the parameter, analysis and save entries are all disabled and
    // unchecked again.
    for (const char *name : {"MenuParameters(0)", "MenuParameters(4)", "MenuUnico(1)",
                             "MenuVarios(3)", "MenuFile(3)", "Save"}) {
        QVERIFY2(!menu(name)->isEnabled(), name);
        QVERIFY2(!menu(name)->isChecked(), name);
    }
}

void TestShell::novoCancelChangesNothing()
{
    startProgram();
    FrmInput *first = newProduct();
    QTest::keyClicks(child<QLineEdit>("TxtName"), QStringLiteral("Em edicao"));
    m_messages->clear();
    // Cancel to the save question keeps the same data entry window with its changes.
    m_messages->queueAnswer(Answer::Cancel);
    menu("MenuFile(0)")->trigger();
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(input(), first);
    QVERIFY(UnsavedChanges);

    // Yes or No: that one answer decides; the close that follows asks nothing more.
    m_messages->clear();
    m_messages->queueAnswer(Answer::No);
    menu("MenuFile(0)")->trigger();
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].buttons, Buttons::YesNoCancel);
    // A new window replaces the first once the close is processed, so the check waits for it.
    QTRY_VERIFY(input() && input() != first);
    QCOMPARE(child<QLineEdit>("TxtName")->text(), QString());
    QVERIFY(CurrentProduct.Name.empty()); // a new product starts from an emptied record
}

void TestShell::tabRuleRefusesUseTab()
{
    startProgram();
    FrmInput *window = newProduct();
    auto *tabs = child<QTabWidget>("TabStrip");
    // selectedTab counts from 1 while the tab widget counts from 0: index 2 of the strip is tab 3,
    // the use tab.
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->tabText(2), QStringLiteral("Tempo de Uso"));
    QCOMPARE(tabs->tabBar()->tabData(3).toString(), QStringLiteral("Vendas"));
    QCOMPARE(tabs->tabText(4), QStringLiteral("Retornos"));
    QCOMPARE(tabs->tabToolTip(0), QStringLiteral("Dados gerais do produto/grupos de usuários"));

    // The use tab needs accepted groups: the menu leaves tab 1 selected, keeps the general data
    // entry checked and shows the warning.
    menu("MenuParameters(2)")->trigger();
    QCOMPARE(window->selectedTab(), 1);
    QVERIFY(menu("MenuParameters(0)")->isChecked());
    QVERIFY(!menu("MenuParameters(2)")->isChecked());
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Opção disponível somente após o preenchimento dos dados referentes "
                            "aos grupos de usuários. Favor,  informe-os e, após, selecione o "
                            "botão ACEITAR."));
    QCOMPARE(m_messages->messages()[0].icon, MessageIcon::Warning);

    // A click on the tab is refused the same way; tabs 2 and 4 open at once.
    tabs->setCurrentIndex(2);
    QCOMPARE(window->selectedTab(), 1);
    QCOMPARE(m_messages->messages().size(), std::size_t(2));
    menu("MenuParameters(1)")->trigger();
    QCOMPARE(window->selectedTab(), 2);
    QVERIFY(menu("MenuParameters(1)")->isChecked());
    menu("MenuParameters(4)")->trigger();
    QCOMPARE(window->selectedTab(), 4);

    window->selectTab(1);
    acceptGroups({"A", "B"}, {"", ""});
    // Once groups are accepted the use tab opens without a message, and the group selector starts
    // on the first group.
    menu("MenuParameters(2)")->trigger();
    QCOMPARE(window->selectedTab(), 3);
    QVERIFY(menu("MenuParameters(2)")->isChecked());
    QCOMPARE(child<QComboBox>("ComboGrupo")->currentText(), QStringLiteral("A"));
    QCOMPARE(m_messages->messages().size(), std::size_t(2));
}

void TestShell::groupAcceptance_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("warned");
    // One row per case: the shares typed, the cells shown after Accept, and whether the sum
    // warning appears.
    QTest::newRow("one blank") << QStringList{""} << QStringList{"100,00"} << false;
    // Three blanks share 100 evenly at two decimals, and the last takes the rounding remainder:
    // 33.33 + 33.33 + 33.34.
    QTest::newRow("three blanks") << QStringList{"", "", ""}
                                  << QStringList{"33,33", "33,33", "33,34"} << false;
    QTest::newRow("50 and two blanks")
        << QStringList{"50", "", ""} << QStringList{"50,00", "25,00", "25,00"} << false;
    // Typed shares already pass 100, so the blank gets 0 and the warning shows.
    QTest::newRow("over 100 with a blank")
        << QStringList{"60", "60", ""} << QStringList{"60,00", "60,00", "0,00"} << true;
    // 49.996 is shown as 50,00 and the shares are treated as summing to 100, so no warning
    // appears.
    QTest::newRow("rounded to 100")
        << QStringList{"50", "49.996"} << QStringList{"50,00", "50,00"} << false;
    // 50 + 49.9 leaves 0.1 short of 100 with no blank to fill it, so the warning shows.
    QTest::newRow("short of 100") << QStringList{"50", "49.9"} << QStringList{"50,00", "49,90"}
                                  << true;
    QTest::newRow("comma or point")
        << QStringList{"33,5", "66.5"} << QStringList{"33,50", "66,50"} << false;
}

void TestShell::groupAcceptance()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, shown);
    QFETCH(bool, warned);
    startProgram();
    newProduct();
    QStringList names;
    for (int i = 0; i < typed.size(); ++i)
        names << QStringLiteral("G%1").arg(i + 1);
    acceptGroups(names, typed);
    auto *grid = child<QTableWidget>("GridUsers");
    QStringList cells;
    double sum = 0;
    for (int i = 1; i <= typed.size(); ++i) {
        cells << Cell(grid, i, 2);
        // Stored percents are summed; in the rounded case this sum equals 100 within 1e-9, so the
        // stored share has been rounded to 50.00, not kept as 49.996.
        sum += CurrentProduct.Groups[i].Percent;
    }
    QCOMPARE(cells, shown);
    // The total is that of the shares shown.
    QCOMPARE(Cell(grid, typed.size() + 1, 2),
             FormatWithSeparator(sum, QStringLiteral("#0.00"), 44));
    QCOMPARE(m_messages->messages().size(), std::size_t(warned ? 1 : 0));
    if (warned) {
        QCOMPARE(m_messages->messages()[0].text,
                 QStringLiteral("Os percentuais fornecidos não somam 100%. Favor, verifique-os e, "
                                "se necessário, corrija-os."));
        QCOMPARE(m_messages->messages()[0].title, QStringLiteral("Atenção"));
    } else {
        VERIFY_APPROX(sum, 100.0, 1e-9);
    }
    // Groups are accepted even when the sum warning shows.
    QVERIFY(GroupsAccepted);
}

void TestShell::emptyAndEqualNamesAreRenamed()
{
    startProgram();
    newProduct();
    // The first "Casa" keeps its name; later copies become "Renomear n" and the empty name becomes
    // "Grupo n", n being the group's row.
    acceptGroups({"Casa", "Casa", "", "Casa"}, {"", "", "", ""});
    auto *grid = child<QTableWidget>("GridUsers");
    QCOMPARE(Cell(grid, 2, 1), QStringLiteral("Renomear 2"));
    QCOMPARE(Cell(grid, 3, 1), QStringLiteral("Grupo 3"));
    QCOMPARE(Cell(grid, 4, 1), QStringLiteral("Renomear 4"));
    QCOMPARE(QString::fromStdString(CurrentProduct.Groups[4].Name), QStringLiteral("Renomear 4"));
    auto *selector = child<QComboBox>("ComboGrupo");
    QCOMPARE(selector->count(), 4);
    QCOMPARE(selector->itemText(1), QStringLiteral("Renomear 2"));
    // The selector lists the renamed groups and starts on the first.
    QCOMPARE(selector->currentIndex(), 0);
}

void TestShell::warrantyNormalisation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // An empty or zero warranty becomes 1, a decimal keeps its integer part, a minus sign is
    // dropped and letters become 1.
    QTest::newRow("emptied") << ""
                             << "1";
    QTest::newRow("zero") << "0"
                          << "1";
    QTest::newRow("leading zero") << "036"
                                  << "36";
    QTest::newRow("decimal") << "12.7"
                             << "12";
    QTest::newRow("negative") << "-5"
                              << "5";
    QTest::newRow("letter") << "abc"
                            << "1";
}

void TestShell::warrantyNormalisation()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    startProgram();
    newProduct();
    auto *box = child<QLineEdit>("TxtVar(0)");
    box->setFocus();
    box->selectAll(); // Ctrl+A is "&Abrir" everywhere
    QTest::keyClick(box, Qt::Key_Delete);
    // Deleting the whole text at once leaves "1" in the box, not an empty field.
    QCOMPARE(box->text(), QStringLiteral("1"));
    // setText goes through the same normalisation as typing, so the box shows the cleaned value at
    // once.
    box->setText(typed);
    QCOMPARE(box->text(), shown);
}

void TestShell::groupCountEnter()
{
    startProgram();
    newProduct();
    // Two groups at 50 each are accepted first, so growing the count has rows to keep.
    acceptGroups({"Um", "Dois"}, {"50", "50"});
    auto *count = child<QLineEdit>("TxtVar(1)");
    auto *grid = child<QTableWidget>("GridUsers");
    count->clear();
    QTest::keyClicks(count, QStringLiteral("3"));
    QTest::keyClick(count, Qt::Key_Return);
    // Any change in the group count withdraws the acceptance until Accept is pressed again.
    QVERIFY(!GroupsAccepted);
    QCOMPARE(grid->rowCount(), 5);
    QCOMPARE(Cell(grid, 1, 1), QStringLiteral("Um"));
    QCOMPARE(Cell(grid, 2, 2), QStringLiteral("50,00"));
    // The added group's row holds its number in column 0 and empty name and share.
    QCOMPARE(Cell(grid, 3, 0), QStringLiteral("3"));
    QCOMPARE(Cell(grid, 3, 1), QString());
    QCOMPARE(Cell(grid, 3, 2), QString());
    QCOMPARE(Cell(grid, 4, 1), QStringLiteral("TOTAL"));
    QCOMPARE(Cell(grid, 0, 2), QStringLiteral("Percentual"));

    count->clear();
    // An invalid count is refused: the box goes back to 3 and the grid keeps its five rows.
    QTest::keyClicks(count, QStringLiteral("-2.5"));
    QTest::keyClick(count, Qt::Key_Return);
    QCOMPARE(count->text(), QStringLiteral("3"));
    QCOMPARE(grid->rowCount(), 5);
}

void TestShell::loadedProductWithNewGroupCountKeepsTheGroupsThatStay()
{
    startProgram();
    OpenProduct(QStringLiteral("Motor de Partida MP-12"));
    QVERIFY(input());
    // Same count: factors and models are kept by row.
    QTest::mouseClick(child<QPushButton>("cmdAceitar"), Qt::LeftButton);
    QCOMPARE(CurrentProduct.Groups[3].AccelFactor, 1.1f);
    VERIFY_APPROX(CurrentProduct.Groups[2].Location, 20.0, 1e-12);
    QVERIFY(CurrentProduct.Groups[2].GammaGiven);

    // A different count: the groups that keep their row keep their factors and use model.
    const ProductData before = CurrentProduct;
    auto *count = child<QLineEdit>("TxtVar(1)");
    count->clear();
    QTest::keyClicks(count, QStringLiteral("2"));
    // Group 3 holds data, so shrinking to two asks before dropping it; Yes lets it go.
    m_messages->queueAnswer(Answer::Yes); // group 3 holds data: drop it?
    QTest::keyClick(count, Qt::Key_Return);
    QTest::mouseClick(child<QPushButton>("cmdAceitar"), Qt::LeftButton);
    QCOMPARE(CurrentProduct.GroupCount, std::int16_t(2));
    // Groups 1 and 2 keep their factors, gamma flag and theta across the change.
    for (int g = 1; g <= 2; ++g) {
        QCOMPARE(CurrentProduct.Groups[g].AccelFactor, before.Groups[g].AccelFactor);
        QCOMPARE(CurrentProduct.Groups[g].ReductionFactor, before.Groups[g].ReductionFactor);
        QVERIFY(CurrentProduct.Groups[g].GammaGiven);
        QCOMPARE(CurrentProduct.Groups[g].Theta, before.Groups[g].Theta);
    }
    // Back to 3: the new third group starts empty.
    count->clear();
    QTest::keyClicks(count, QStringLiteral("3"));
    QTest::keyClick(count, Qt::Key_Return);
    QTest::mouseClick(child<QPushButton>("cmdAceitar"), Qt::LeftButton);
    // A group added back starts with the defaults: acceleration 1, no gamma given, theta 0.
    QCOMPARE(CurrentProduct.Groups[3].AccelFactor, 1.0f);
    QVERIFY(!CurrentProduct.Groups[3].GammaGiven);
    QCOMPARE(CurrentProduct.Groups[3].Theta, 0.0);
}

void TestShell::windowKeepsItsMinimumSize()
{
    startProgram();
    newProduct();
    auto *sub = qobject_cast<QMdiSubWindow *>(input()->parentWidget());
    // The window opens at the area's top-left with a size set in twips.
    QCOMPARE(sub->pos(), QPoint(0, 0));
    QCOMPARE(sub->size(), QSize(TwipsToPixels(7400 * ScaleX), TwipsToPixels(5300 * ScaleY)));
    // A resize below the minimum is clamped to the minimum width and height.
    sub->resize(50, 50);
    QVERIFY(sub->width() >= TwipsToPixels(5180 * ScaleX));
    QVERIFY(sub->height() >= TwipsToPixels(5194 * ScaleY));
    // The accept button keeps its distance from the bottom of its panel.
    auto *panel = child<QWidget>("FrameData(0)");
    auto *accept = child<QPushButton>("cmdAceitar");
    // The accept button's bottom edge sits 500 twips above the bottom of its panel.
    QCOMPARE(accept->geometry().bottom() + 1, panel->height() - TwipsToPixels(500));
}

void TestShell::unitChoiceRewritesCaptions()
{
    startProgram();
    newProduct();
    auto *unit = child<QComboBox>("ComboUnit");
    unit->setFocus();
    // The unit box is editable; its text is selected and replaced with "ciclos", and each
    // keystroke updates the unit and the captions built from it.
    unit->lineEdit()->selectAll();
    QTest::keyClicks(unit->lineEdit(), QStringLiteral("ciclos"));
    QCOMPARE(FailureUnit, QStringLiteral("ciclos"));
    QCOMPARE(child<QLineEdit>("TxtUnit")->text(), QStringLiteral("ciclos/dia"));
    QCOMPARE(child<QGroupBox>("FrameData(2)")->title(),
             QStringLiteral("X2: Tempo de uso do produto em ciclos/dia"));
    QVERIFY(UnsavedChanges); // the unit is part of the product
    unit->showPopup();       // opening the list reloads it and keeps the text
    // After the list is reloaded it holds every unit read from the database, and the typed text is
    // kept.
    QCOMPARE(unit->count(), int(ReadUnits().size()));
    QCOMPARE(unit->currentText(), QStringLiteral("ciclos"));
    unit->hidePopup();
}

void TestShell::aboutBox()
{
    startProgram();
    QString title;
    QString contact;
    QString rights;
    WhenModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        contact = dialog->findChild<QLabel *>("Label10(1)")->text();
        rights = dialog->findChild<QLabel *>("Label2")->text();
        QTest::mouseClick(dialog->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    });
    menu("MenuHelp(5)")->trigger();
    QCOMPARE(title, QStringLiteral("Sobre o Veltrio"));
    // Two line breaks put the contact details on three lines.
    QCOMPARE(contact.count(QStringLiteral("\r\n")), 2);
    // The program links QCustomPlot (GPL-3.0) and is distributed under GPL-3.0-or-later.
    QVERIFY2(rights.contains(QStringLiteral("GPL versão 3 ou posterior")), qPrintable(rights));
}

void TestShell::printerSetup()
{
    startProgram();
    QString title;
    QString ok;
    WhenModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        // The setup chooses a printer and prints nothing: its button does not say "Imprimir".
        if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
            ok = buttons->button(QDialogButtonBox::Ok)->text();
        // Reject closes the setup without choosing anything.
        static_cast<QDialog *>(dialog)->reject();
    });
    menu("MenuFile(5)")->trigger();
    QCOMPARE(title, QStringLiteral("Configurar Impressão"));
    QCOMPARE(ok, QStringLiteral("OK"));
}

void TestShell::windowMenuArranges()
{
    startProgram();
    newProduct();
    // Tiling and cascading are exclusive: checking one unchecks the other.
    menu("MenuWindow(1)")->trigger();
    QVERIFY(menu("MenuWindow(1)")->isChecked() && !menu("MenuWindow(0)")->isChecked());
    auto *sub = qobject_cast<QMdiSubWindow *>(input()->parentWidget());
    // A single tiled window fills the area's height.
    QCOMPARE(sub->height(), MdiArea()->viewport()->height());
    menu("MenuWindow(0)")->trigger();
    QVERIFY(menu("MenuWindow(0)")->isChecked() && !menu("MenuWindow(1)")->isChecked());
    auto *windowMenu = MainWindow()->findChild<QMenu *>("mnuJanela");
    // The window menu lists open windows only when it is about to show, so the signal is emitted
    // by hand to build the list.
    emit windowMenu->aboutToShow();
    QStringList captions;
    for (QAction *a : windowMenu->actions())
        captions << a->text();
    QVERIFY(captions.contains(QStringLiteral("&1 Entrada de Dados")));

    // A fixed-size window (as the modelling help) and a minimized one stay reachable: restored,
    // inside the client area, after either arrangement.
    auto *fixed = new QWidget;
    fixed->setFixedSize(220, 160);
    AddChildWindow(fixed);
    auto *minimized = new QWidget;
    AddChildWindow(minimized)->showMinimized();
    // Both arrangements are tried in turn, each checked for every sub-window.
    for (const char *entry : {"MenuWindow(1)", "MenuWindow(0)"}) {
        menu(entry)->trigger();
        const QRect area = MdiArea()->viewport()->rect();
        for (QMdiSubWindow *child : MdiArea()->subWindowList()) {
            // Neither arrangement leaves a window minimized or hidden, and each fits the viewport.
            QVERIFY2(!child->isMinimized() && child->isVisible(), entry);
            QVERIFY2(area.contains(child->geometry()), entry);
        }
    }
}

void TestShell::sideBySideKeepsEveryWindowReadable_data()
{
    QTest::addColumn<QSize>("mainSize");
    QTest::addColumn<bool>("allWindows"); // else the data entry, single-lot and comparison ones
    // A wide main window fits three windows side by side; a smaller one with five windows must put
    // them in rows.
    QTest::newRow("three windows side by side") << QSize(1900, 1000) << false;
    QTest::newRow("five windows in rows") << QSize(1024, 700) << true;
}

// Each window keeps the size it needs to be read, inside the client area, side by side or in
// rows; where they cannot all fit, the title of every window stays in sight.
void TestShell::sideBySideKeepsEveryWindowReadable()
{
    QFETCH(QSize, mainSize);
    QFETCH(bool, allWindows);
    startProgram();
    MainWindow()->resize(mainSize);
    OpenProduct(QStringLiteral("Furadeira de Impacto 650 W"));
    // The single-lot run shows its window through a progress step, driven here by RunProgressTick.
    menu("MenuUnico(0)")->trigger();
    RunProgressTick();
    if (allWindows)
        menu("MenuVarios(3)")->trigger();
    menu("MenuPrazos")->trigger();
    if (allWindows) {
        // The analysis menu builds its entries when about to show, so the signal is emitted before
        // the returns entry is triggered.
        emit MainWindow()->findChild<QMenu *>(QStringLiteral("mnuAnalise"))->aboutToShow();
        menu("MenuRetornos")->trigger();
    }
    // Three windows: data entry, single lot and comparison; the five-window case adds the table
    // and returns windows.
    QCOMPARE(MdiArea()->subWindowList().size(), qsizetype(allWindows ? 5 : 3));

    menu("MenuWindow(1)")->trigger();
    const QRect area = MdiArea()->viewport()->rect();
    // In stacking order later windows lie on top, so each window is only checked against those
    // after it.
    const QList<QMdiSubWindow *> stacked = MdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = 0; i < stacked.size(); ++i) {
        const QMdiSubWindow *sub = stacked[i];
        const QString name = sub->widget()->objectName();
        QVERIFY2(area.contains(sub->geometry()), qPrintable(name));
        // Each window is at least as large as both its set minimum and its minimum size hint.
        QVERIFY2(sub->width() >= std::max(sub->minimumWidth(), sub->minimumSizeHint().width()) &&
                     sub->height() >=
                         std::max(sub->minimumHeight(), sub->minimumSizeHint().height()),
                 qPrintable(name));
        // A point 40 pixels into the title bar and 8 down must not be covered by any window on
        // top.
        const QPoint title = sub->geometry().topLeft() + QPoint(40, 8);
        for (qsizetype above = i + 1; above < stacked.size(); ++above) {
            const QRect other = stacked[above]->geometry();
            QVERIFY2(!other.contains(title), qPrintable(name));
            // With three windows there is room for them not to overlap at all.
            if (!allWindows)
                QVERIFY2(!other.intersects(sub->geometry()), qPrintable(name));
        }
    }
}

void TestShell::analysisMenus()
{
    startProgram();
    FrmInput *window = newProduct();
    QCOMPARE(ActiveChildWindow(), window);
    // Gain versus loss needs sales data: it warns and opens the sales tab, checking its own entry.
    menu("MenuVarios(1)")->trigger();
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Para fazer análise de vários lotes, os dados de vendas devem ser "
                            "fornecidos. Favor, preencha a tabela correspondente e, após, "
                            "selecione o botão ACEITAR."));
    QCOMPARE(m_messages->messages()[0].title, QStringLiteral("Aviso do Veltrio 2000"));
    QCOMPARE(m_messages->messages()[0].icon, MessageIcon::Warning);
    QCOMPARE(window->selectedTab(), 4);
    QVERIFY(menu("MenuVarios(1)")->isChecked());
    QVERIFY(!menu("MenuParameters(0)")->isChecked());

    menu("MenuUnico(1)")->trigger();
    // The single-lot view becomes 1, and the single-lot entry takes the check from the multi-lot
    // one.
    QCOMPARE(SingleLotView, std::int16_t(1));
    QVERIFY(menu("MenuUnico(1)")->isChecked() && !menu("MenuVarios(1)")->isChecked());
    // A new product without groups cannot be simulated: the progress window warns.
    RunProgressTick();
    QCOMPARE(
        m_messages->messages().back().text,
        QStringLiteral("Impossível proceder os cálculos. Favor verifique os dados de entrada."));

    // A loaded product with sales: the sample is simulated once and the lots projected.
    m_messages->clear();
    OpenProduct(QStringLiteral("Motor de Partida MP-12"));
    QVERIFY(CurrentProduct.SalesMonths > 0);
    // Loading a product clears the sample, so the table view must simulate it again.
    QVERIFY(!SampleReady);
    menu("MenuVarios(3)")->trigger();
    QVERIFY(m_messages->messages().empty());
    QVERIFY(SampleReady);
    // The table view is view 3; a run without messages leaves a sample and per-period sales.
    QCOMPARE(MultiLotView, std::int16_t(3));
    QVERIFY(FailureSample.size() > 1);
    QVERIFY(CurrentProduct.PeriodSales.size() > 1);
}

// The multi-lot menu's own steps: the months of the stored series, and the refusals of a failed
// simulation and of a failed projection.
void TestShell::multiLotMenuSteps()
{
    startProgram();
    OpenProduct(QStringLiteral("Motor de Partida MP-12"));
    const std::int16_t stored = CurrentProduct.SalesMonths;
    QVERIFY(stored > 0);
    m_messages->clear();

    // A month count typed but not accepted: the run takes the stored series and shows its length.
    auto *months = child<QLineEdit>("TxtNMeses");
    months->clear();
    QTest::keyClicks(months, QString::number(stored + 5));
    QTest::keyClick(months, Qt::Key_Return);
    // Return stores the typed month count in the record without accepting the sales grid.
    QCOMPARE(CurrentProduct.SalesMonths, std::int16_t(stored + 5));
    menu("MenuVarios(0)")->trigger();
    QVERIFY(m_messages->messages().empty());
    // The run goes back to the stored series: the count, the box and the period sales, one longer
    // than the months, all follow it.
    QCOMPARE(CurrentProduct.SalesMonths, stored);
    QCOMPARE(months->text(), QString::number(stored));
    QCOMPARE(int(CurrentProduct.PeriodSales.size()), stored + 1);
    QCOMPARE(MultiLotView, std::int16_t(0));

    // Checks that exactly one calculation warning was shown and no multi-lot view was set, then
    // clears the messages for the next part.
    const auto refusal = [&] {
        QCOMPARE(m_messages->messages().size(), std::size_t(1));
        const RecordedMessage &m = m_messages->messages()[0];
        QCOMPARE(m.text, QStringLiteral("Impossível proceder os cálculos. Favor verifique os dados "
                                        "de entrada."));
        QCOMPARE(m.title, QStringLiteral("Aviso do Veltrio 2000"));
        QCOMPARE(m.icon, MessageIcon::Warning);
        QCOMPARE(MultiLotView, std::int16_t(0));
        m_messages->clear();
    };
    // A lot whose sample leaves the 16-bit range: nothing is projected.
    SampleReady = false;
    const std::int16_t lotSize = CurrentProduct.LotSize;
    // With a lot of 1700 the simulated sample leaves the 16-bit range, so the sample is never
    // marked ready.
    CurrentProduct.LotSize = 1700;
    // A one-value series stands before the run; it has the same length after the refusal, so
    // nothing was projected.
    CurrentProduct.PeriodSales.assign(1, 0.0);
    menu("MenuVarios(2)")->trigger();
    refusal();
    QVERIFY(!SampleReady);
    QCOMPARE(int(CurrentProduct.PeriodSales.size()), 1);

    // Sales so large that the expected failures leave 32 bits: the projection fails and the
    // window is not shown with the figures it could not compute.
    CurrentProduct.LotSize = lotSize;
    for (std::size_t i = 1; i < CurrentProduct.SalesVolume.size(); ++i)
        CurrentProduct.SalesVolume[i] = 1e15;
    menu("MenuVarios(2)")->trigger();
    // The sample is drawn before the projection fails, so SampleReady stays set next to the
    // refusal.
    QVERIFY(SampleReady);
    refusal();
}

// A run that fails after its first steps have computed something: the results of the last good
// run stay in the record whole, next to the warning.
void TestShell::failedRunLeavesEarlierResultsWhole_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("single lot: the period curves fail") << "MenuUnico(0)";
    QTest::newRow("multi lot: the projection fails") << "MenuVarios(0)";
}

void TestShell::failedRunLeavesEarlierResultsWhole()
{
    QFETCH(QString, entry);
    startProgram();
    OpenProduct(QStringLiteral("Motor de Partida MP-12"));
    // A good multi-lot run first fills every result the later comparisons use.
    menu("MenuVarios(0)")->trigger();
    QVERIFY(SampleReady);
    const ProductData before = CurrentProduct;
    const std::vector<double> sample = FailureSample;
    QVERIFY(sample.size() > 1 && before.PeriodSales.size() > 2);
    m_messages->clear();

    if (entry == QLatin1String("MenuUnico(0)")) {
        // The sample is drawn, then the mean reduction factor cannot be computed.
        CurrentProduct.LotSize = static_cast<std::int16_t>(before.LotSize + 100);
        CurrentProduct.Groups[1].ReductionFactor = std::numeric_limits<float>::infinity();
        menu(entry)->trigger();
        RunProgressTick();
        // The failed run clears SampleReady, but the sample and results from the good run stay in
        // place.
        QVERIFY(!SampleReady);
    } else {
        // The periods are summed, then the expected failures of the later lots leave 32 bits.
        for (std::size_t i = CurrentProduct.SalesVolume.size() / 2;
             i < CurrentProduct.SalesVolume.size(); ++i)
            CurrentProduct.SalesVolume[i] = 1e15;
        menu(entry)->trigger();
    }
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(
        m_messages->messages()[0].text,
        QStringLiteral("Impossível proceder os cálculos. Favor verifique os dados de entrada."));

    const ProductData &after = CurrentProduct;
    // Every result vector and scalar is compared with the copy from the good run, showing that the
    // failed run wrote nothing partial.
    QVERIFY(FailureSample == sample);
    QCOMPARE(after.HorizonDays, before.HorizonDays);
    QCOMPARE(after.MeanReductionFactor, before.MeanReductionFactor);
    QCOMPARE(after.StepDays, before.StepDays);
    QCOMPARE(after.PeriodCount, before.PeriodCount);
    QVERIFY(after.LotCumFailures == before.LotCumFailures);
    QVERIFY(after.LotPeriodShares == before.LotPeriodShares);
    QVERIFY(after.WarrantyCumFailures == before.WarrantyCumFailures);
    QVERIFY(after.IntervalProb == before.IntervalProb);
    QVERIFY(after.PeriodSales == before.PeriodSales);
    QVERIFY(after.FailuresPerPeriod == before.FailuresPerPeriod);
    QVERIFY(after.ClaimsPerPeriod == before.ClaimsPerPeriod);
}

// The main window's table from child windows' tabs to menu entries: a tab shown checks its entry
// alone; an analysis window's marks go when another child window is activated and when it closes.
void TestShell::childWindowTabsCheckTheirEntries()
{
    startProgram();
    FrmInput *input = newProduct();
    // Bare child windows are given the object names of the single-lot and comparison windows,
    // which is what the shell maps to menu entries.
    auto *single = new ChildWindow;
    single->setObjectName(QStringLiteral("frmLoteUn"));
    QMdiSubWindow *singleFrame = AddChildWindow(single);
    auto *multi = new ChildWindow;
    multi->setObjectName(QStringLiteral("frmCusto"));
    AddChildWindow(multi);

    // Tab 2 of the single-lot window checks the second single-lot entry and unchecks the first.
    emit single->tabShown(2);
    QVERIFY(menu("MenuUnico(1)")->isChecked() && !menu("MenuUnico(0)")->isChecked());
    emit multi->tabShown(4);
    QVERIFY(menu("MenuVarios(3)")->isChecked());
    emit multi->tabShown(1);
    QVERIFY(menu("MenuVarios(0)")->isChecked() && !menu("MenuVarios(3)")->isChecked());
    // Each window's marks are kept apart: a tab shown in the comparison window leaves the
    // single-lot mark alone.
    QVERIFY(menu("MenuUnico(1)")->isChecked()); // another window's marks stay

    // Activating another window clears the marks of the one that lost focus but keeps the marks of
    // the one activated.
    MdiArea()->setActiveSubWindow(singleFrame); // the multi-lot window loses the focus
    QVERIFY(!menu("MenuVarios(0)")->isChecked());
    QVERIFY(menu("MenuUnico(1)")->isChecked());
    // Closing a window clears its marks.
    singleFrame->close();
    QVERIFY(!menu("MenuUnico(1)")->isChecked());
    QVERIFY(menu("MenuUnico(0)")->isEnabled()); // enabled while the data entry window is open

    // The data entry window keeps its mark when it loses the focus.
    MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(input->parentWidget()));
    // Tab 4 of the data entry window is the sales tab, marked by the fourth parameter entry.
    input->selectTab(4);
    MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(multi->parentWidget()));
    QCOMPARE(ActiveChildWindow(), multi);
    // The data entry window's mark survives the switch to another window.
    QVERIFY(menu("MenuParameters(4)")->isChecked());
}

void TestShell::closingTheMainWindowAsksToSave()
{
    startProgram();
    newProduct();
    QTest::keyClicks(child<QLineEdit>("TxtName"), QStringLiteral("Pela moldura"));
    // The first Yes saves before closing; the second answers the warning about groups without a
    // use model.
    m_messages->queueAnswer(Answer::Yes);
    m_messages->queueAnswer(Answer::Yes); // saved without a use model
    // Closing the main window runs the same save question as closing the data entry window, and
    // the product is stored before the program ends.
    MainWindow()->close();
    QCOMPARE(m_messages->messages().size(), std::size_t(2));
    QCOMPARE(m_messages->messages()[0].title, QStringLiteral("Ombrisk"));
    QVERIFY(storedNames().contains(QStringLiteral("Pela moldura")));
}

// Builds the test program's main function for this class.
VELTRIO_GUI_TEST_MAIN(TestShell)
#include "tst_shell.moc"
