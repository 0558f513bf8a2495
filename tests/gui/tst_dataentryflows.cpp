// Nothing a user types is lost: the data entry flows end with the data in the database or still
// on screen, a save that did not happen keeps the window open, and the series comes back as typed.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/StartUp.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// Name of a product the flows open and look up in the store. It must already be stored, because
// saving it asks the overwrite question and the other-case flow expects exactly one stored name
// matching it.
const QString Example = QStringLiteral("Motor de Partida MP-12");
// The last message expected when a new product without a name is saved. failedSaveStopsTheCommand
// compares it only with the final recorded message, so other messages may come before it.
const QString NoName = QStringLiteral("O produto precisa de um nome para ser salvo.");

// Looks the data entry window up by object name on every call and casts it, so it returns null
// once the window has closed. Flows test that null to prove Fechar finished.
FrmInput *Input()
{
    return qobject_cast<FrmInput *>(FindChildWindow(QStringLiteral("frmInput")));
}

// Line edit of the data entry window, found by object name through Control.
QLineEdit *Box(const QString &name)
{
    return Control<QLineEdit>(name);
}

// Replaces a box's text as the user does: select all, type.
void Type(const QString &name, const QString &text)
{
    QLineEdit *box = Box(name);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// A real mouse click rather than click(), so the box just typed in loses the focus to the button
// before its action runs, as it does for a user.
void Press(const QString &button)
{
    QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton);
}

// Reads the named product back from the database and keeps only the product part of the result.
// The optional is empty when nothing was read, so callers check it, except where a save has just
// stored the product.
std::optional<StoredProduct> Stored(const QString &name)
{
    return LoadProduct(name).product;
}

using Flow = std::function<void(MessageRecorder &)>;

} // namespace

// Lets std::function values travel through QTest data columns, since addColumn<Flow> and QFETCH
// need the type known to the meta-type system.
Q_DECLARE_METATYPE(Flow)

class TestDataEntryFlows : public QObject, public ProgramFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Each row of flows_data is a whole user flow written as a lambda. flows() runs it against the
    // fixture's message recorder, which records messages and hands out the answers queued on it.
    void flows_data();
    void flows();
    void acceptanceRefusals_data();
    void acceptanceRefusals();
    void failedSaveStopsTheCommand_data();
    void failedSaveStopsTheCommand();
    void shortcutsFromTextBoxes();
    void tabLeavesEachGrid_data();
    void tabLeavesEachGrid();

private:
};

// Each test row runs between this beginCase, with the Shown launch, and the endCase in cleanup.
void TestDataEntryFlows::init()
{
    beginCase(Launch::Shown);
}

void TestDataEntryFlows::cleanup()
{
    endCase();
}

// Rows are named by what the user does and what must follow. The recorder m is cleared inside a
// row wherever a count of messages must cover only the command being checked.
void TestDataEntryFlows::flows_data()
{
    QTest::addColumn<Flow>("flow");

    // Lot 999 accepted marks the product changed. Fechar then asks to save and, because the name
    // is stored, to overwrite, so both queued Yes answers are taken and two messages are recorded,
    // the first titled Ombrisk. The window closes and the store holds 999.
    QTest::newRow("lot size changed, Aceitar, closed: asked and stored") << Flow([](auto &m) {
        OpenProduct(Example);
        Type("TxtLote", QStringLiteral("999"));
        Press(QStringLiteral("cmdAceitar"));
        QVERIFY(UnsavedChanges);
        // Cleared so the count of two below covers only the questions Fechar asks, not messages
        // from opening or from Aceitar.
        m.clear();
        m.queueAnswer(Answer::Yes); // save?
        m.queueAnswer(Answer::Yes); // overwrite?
        // MenuFile(1) is Fechar, as the row names and the close checks show.
        MenuAction(QStringLiteral("MenuFile(1)"))->trigger();
        QCOMPARE(m.messages().size(), std::size_t(2));
        QCOMPARE(m.messages()[0].title, QStringLiteral("Ombrisk"));
        QVERIFY(!Input());
        QCOMPARE(Stored(Example)->product.LotSize, std::int16_t(999));
    });
    // Parameters fitted by the modelling help reach the product through AceitarParametros, called
    // here as that help's Aceitar would call it. Nothing is typed, yet the product must count as
    // changed and Fechar must store the new Gamma, 2.25.
    QTest::newRow("model from the modelling help, Fechar: asked and stored") << Flow([](auto &m) {
        OpenProduct(Example);
        // Checked first, so the flag seen set after AceitarParametros comes from that call and not
        // from opening the product.
        QVERIFY(!UnsavedChanges);
        Input()->selectTab(2);
        FittedParameters.Location = 12;
        FittedParameters.Gamma = 2.25;
        FittedParameters.Theta = 4321;
        Input()->AceitarParametros(true); // the modelling help's Aceitar
        QVERIFY(UnsavedChanges);
        m.queueAnswer(Answer::Yes); // save?
        m.queueAnswer(Answer::Yes); // overwrite?
        MenuAction(QStringLiteral("MenuFile(1)"))->trigger();
        QVERIFY(!Input());
        QCOMPARE(Stored(Example)->product.Gamma, 2.25);
    });
    // The unit is an editable combo box; keys typed into its line edit must set the changed flag
    // just as the text boxes do.
    QTest::newRow("unit typed counts as a change") << Flow([](auto &) {
        OpenProduct(Example);
        auto *unit = Control<QComboBox>(QStringLiteral("ComboUnit"));
        unit->lineEdit()->setFocus();
        unit->lineEdit()->selectAll();
        QTest::keyClicks(unit->lineEdit(), QStringLiteral("ciclos"));
        QVERIFY(UnsavedChanges);
    });
    // Saving with MenuFile(3) clears the flag. A second change then makes Abrir (MenuFile(2)) ask
    // to save, and the Yes must store the product before the list opens, so the list already shows
    // the name ending in C and the flag is clear while the list is read.
    QTest::newRow("a successful save clears the flag, also from Abrir") << Flow([](auto &m) {
        OpenProduct(Example);
        Type("TxtName", Example + QStringLiteral(" B"));
        QVERIFY(UnsavedChanges);
        MenuAction(QStringLiteral("MenuFile(3)"))->trigger();
        QVERIFY(!UnsavedChanges);
        Type("TxtName", Example + QStringLiteral(" C"));
        m.queueAnswer(Answer::Yes);
        bool listed = false;
        // Runs while the product list is open; reject closes it, so Abrir returns without opening
        // anything.
        WhenModal([&](QWidget *dialog) {
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("ListProduto"));
            listed = !list->findItems(Example + QStringLiteral(" C"), Qt::MatchExactly).isEmpty();
            QVERIFY(!UnsavedChanges);
            static_cast<QDialog *>(dialog)->reject();
        });
        MenuAction(QStringLiteral("MenuFile(2)"))->trigger();
        QVERIFY(listed); // the list is read after the save
    });
    // A new product saved straight from Fechar, with no Aceitar, must store the values the window
    // shows by default: a warranty of 360 days, a lot of 100 and one user group holding 100
    // percent. Opening it again must show 360 and give no warning about Gamma or Theta.
    QTest::newRow("new product saved without Aceitar holds what the window shows")
        << Flow([](auto &m) {
               MenuAction(QStringLiteral("MenuFile(0)"))->trigger();
               Type("TxtName", QStringLiteral("Sem aceitar"));
               m.queueAnswer(Answer::Yes);
               m.queueAnswer(Answer::Yes); // saved without a use model
               MenuAction(QStringLiteral("MenuFile(1)"))->trigger();
               const auto stored = Stored(QStringLiteral("Sem aceitar"));
               QVERIFY(stored);
               QCOMPARE(stored->product.WarrantyDays, std::int16_t(360));
               QCOMPARE(stored->product.LotSize, std::int16_t(100));
               QCOMPARE(stored->product.GroupCount, std::int16_t(1));
               // Groups is read from index 1, so Groups[1] is the single group.
               QCOMPARE(stored->product.Groups[1].Percent, 100.0);
               // Cleared so the empty check after reopening covers only the opening.
               m.clear();
               OpenProduct(QStringLiteral("Sem aceitar"));
               QCOMPARE(Box(QStringLiteral("TxtVar(0)"))->text(), QStringLiteral("360"));
               QVERIFY(m.messages().empty()); // no Gamma/Theta warning at opening
           });
    // OK pressed with a current item but nothing selected must leave the product list open. The
    // dialog is then rejected, and no data entry window may appear.
    QTest::newRow("OK with no product chosen leaves the list open") << Flow([](auto &) {
        bool stayed = false;
        WhenModal([&](QWidget *dialog) {
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("ListProduto"));
            // NoUpdate makes item 0 current without selecting it, and clearSelection makes sure
            // nothing is selected, so OK has no product to open.
            list->setCurrentItem(list->item(0), QItemSelectionModel::NoUpdate);
            list->clearSelection();
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")),
                              Qt::LeftButton);
            // Read right after the click and before reject, so it tells whether OK itself closed
            // the dialog.
            stayed = dialog->isVisible();
            static_cast<QDialog *>(dialog)->reject();
        });
        MenuAction(QStringLiteral("MenuFile(2)"))->trigger();
        QVERIFY(stayed);
        QVERIFY(!Input());
    });
    // Months given as text names across a year end, each with its year, must come back from the
    // store exactly as typed. The stored vectors start with an unused entry 0, so five months give
    // six entries, with "" and 0 first.
    QTest::newRow("sales typed as text and across December come back as typed")
        << Flow([](auto &m) {
               MenuAction(QStringLiteral("MenuFile(0)"))->trigger();
               Type("TxtName", QStringLiteral("Vendas digitadas"));
               Press(QStringLiteral("cmdAceitar"));
               Input()->selectTab(4);
               Type("TxtNMeses", QStringLiteral("5"));
               // Return applies the count of five at once, so the grid has its five data rows
               // before the cells are filled.
               QTest::keyClick(Box(QStringLiteral("TxtNMeses")), Qt::Key_Return);
               auto *grid = Control<QTableWidget>(QStringLiteral("GridVendas"));
               const QStringList months{"Nov", "Dez", "Jan", "Fev", "Mar"};
               const QStringList years{"2000", "2000", "2001", "2001", "2001"};
               // Data rows run from 1 to 5, and row r gets the volume 10 × r: 10, 20, 30, 40 and
               // 50, which the stored vector repeats after its entry 0.
               for (int r = 1; r <= 5; ++r) {
                   SetCell(grid, r, 0, months[r - 1]);
                   SetCell(grid, r, 1, years[r - 1]);
                   SetCell(grid, r, 2, QString::number(10 * r));
               }
               // cmdVendas is the sales tab's Aceitar; it stores the grid into the product and
               // must set the changed flag.
               Press(QStringLiteral("cmdVendas"));
               QVERIFY(UnsavedChanges);
               m.queueAnswer(Answer::Yes);
               m.queueAnswer(Answer::Yes); // saved without a use model
               MenuAction(QStringLiteral("MenuFile(1)"))->trigger();
               const auto stored = Stored(QStringLiteral("Vendas digitadas"));
               QVERIFY(stored);
               QCOMPARE(stored->product.SalesMonth,
                        (std::vector<std::string>{"", "Nov", "Dez", "Jan", "Fev", "Mar"}));
               QCOMPARE(stored->product.SalesVolume, (std::vector<double>{0, 10, 20, 30, 40, 50}));
           });
    // Typing 3 without Return and then pressing cmdVendas must still apply the count. SalesMonths
    // becomes 3, and the grid keeps one row more than the months, 4, because data rows start at 1.
    QTest::newRow("a smaller month count accepted without Enter shrinks the grid")
        << Flow([](auto &m) {
               OpenProduct(Example);
               Input()->selectTab(4);
               Type("TxtNMeses", QStringLiteral("3"));
               m.queueAnswer(Answer::Yes); // the months dropped hold data: go on?
               Press(QStringLiteral("cmdVendas"));
               QCOMPARE(CurrentProduct.SalesMonths, std::int16_t(3));
               QCOMPARE(Control<QTableWidget>(QStringLiteral("GridVendas"))->rowCount(), 4);
           });
    // TxtVar(1) holds the group count. The value 2, typed without Return and accepted by
    // cmdAceitar, must be applied, leaving GridUsers with 4 rows.
    QTest::newRow("a smaller group count accepted without Enter shrinks the grid")
        << Flow([](auto &m) {
               OpenProduct(Example);
               Type("TxtVar(1)", QStringLiteral("2"));
               m.queueAnswer(Answer::Yes); // the group dropped holds data: go on?
               Press(QStringLiteral("cmdAceitar"));
               QCOMPARE(CurrentProduct.GroupCount, std::int16_t(2));
               QCOMPARE(Control<QTableWidget>(QStringLiteral("GridUsers"))->rowCount(), 4);
           });
    // The comma is a decimal separator, so 50,7 reads as 50.7 and is refused as not an integer,
    // with the 1 to 32767 message. The stored lot stays as it was and the box keeps the typed
    // text.
    QTest::newRow("lot size with a comma is read as a decimal and refused") << Flow([](auto &m) {
        OpenProduct(Example);
        const std::int16_t lot = CurrentProduct.LotSize;
        Type("TxtLote", QStringLiteral("50,7"));
        Press(QStringLiteral("cmdAceitar"));
        QCOMPARE(m.messages().back().text,
                 QStringLiteral("O tamanho do lote deve ser um número inteiro entre 1 e "
                                "32767."));
        QCOMPARE(CurrentProduct.LotSize, lot);
        QCOMPARE(Box(QStringLiteral("TxtLote"))->text(), QStringLiteral("50,7"));
    });
    // 1639 is accepted and stored, but with a warning that names 1638, while 1638 passes silently;
    // 1638 is the largest lot taken without the warning.
    QTest::newRow("a lot too large to sample is stored with a warning") << Flow([](auto &m) {
        OpenProduct(Example);
        Type("TxtLote", QStringLiteral("1639"));
        Press(QStringLiteral("cmdAceitar"));
        QCOMPARE(CurrentProduct.LotSize, std::int16_t(1639));
        QVERIFY(m.messages().back().text.contains(QStringLiteral("1638")));
        m.clear();
        Type("TxtLote", QStringLiteral("1638"));
        Press(QStringLiteral("cmdAceitar"));
        QVERIFY(m.messages().empty());
    });
    // A new product named like the stored one, in lower case and with two leading spaces, must
    // still be matched on saving, so MenuFile(3) asks the overwrite question once. Answering No
    // keeps the changed flag set and leaves a single stored name matching the example without
    // regard to case.
    QTest::newRow("a name in other case asks the overwrite question") << Flow([](auto &m) {
        MenuAction(QStringLiteral("MenuFile(0)"))->trigger();
        Type("TxtName", QStringLiteral("  ") + Example.toLower());
        Press(QStringLiteral("cmdAceitar"));
        // Cleared after Aceitar, so the single message counted below is the overwrite question.
        m.clear();
        m.queueAnswer(Answer::No);
        MenuAction(QStringLiteral("MenuFile(3)"))->trigger();
        QCOMPARE(m.messages().size(), std::size_t(1));
        QCOMPARE(m.messages()[0].text, QStringLiteral("Já existe registro para esse produto. Você "
                                                      "deseja atualizar os dados?"));
        QVERIFY(UnsavedChanges); // not stored: the changes still count
        QCOMPARE(ReadProductNames().names.filter(Example, Qt::CaseInsensitive).size(), 1);
    });
    // Dragging with Shift from a cell holding month 12 down two rows fills 01 and 02, because
    // months wrap after 12 and keep two digits. The fill must set the changed flag.
    QTest::newRow("fill-down from month 12 gives 01, 02 and counts as a change")
        << Flow([](auto &) {
               MenuAction(QStringLiteral("MenuFile(0)"))->trigger();
               Input()->selectTab(4);
               auto *grid = Control<QTableWidget>(QStringLiteral("GridVendas"));
               SetCell(grid, 1, 0, QStringLiteral("12"));
               // Reset after SetCell, so the flag seen set at the end comes from the fill alone.
               UnsavedChanges = false;
               ClickCell(grid, 1, 0);
               ClickCell(grid, 3, 0, Qt::ShiftModifier);
               QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                                   CellCentre(grid, 3, 0));
               QCOMPARE(Cell(grid, 2, 0), QStringLiteral("01"));
               QCOMPARE(Cell(grid, 3, 0), QStringLiteral("02"));
               QVERIFY(UnsavedChanges);
           });
    // Choosing tab 4 of the data entry window must check MenuParameters(4) and uncheck
    // MenuParameters(0).
    QTest::newRow("the Vendas mark follows tab 4") << Flow([](auto &) {
        MenuAction(QStringLiteral("MenuFile(0)"))->trigger();
        Input()->selectTab(4);
        QVERIFY(MenuAction(QStringLiteral("MenuParameters(4)"))->isChecked());
        QVERIFY(!MenuAction(QStringLiteral("MenuParameters(0)"))->isChecked());
    });
}

// A failed QCOMPARE or QVERIFY inside the lambda returns from the lambda only; the failure is
// already recorded, and this slot ends right after.
void TestDataEntryFlows::flows()
{
    QFETCH(Flow, flow);
    flow(*m_messages);
}

// One row per box and per value outside 1 to 32767. An empty message means the value is expected
// to be taken without any message.
void TestDataEntryFlows::acceptanceRefusals_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString groups = QStringLiteral(
        "O número de grupos de usuários deve ser um número inteiro entre 1 e 32767.");
    const QString warranty =
        QStringLiteral("O prazo de garantia (em dias) deve ser um número inteiro entre 1 e 32767.");
    const QString lot =
        QStringLiteral("O tamanho do lote deve ser um número inteiro entre 1 e 32767.");
    QTest::newRow("groups 0") << "TxtVar(1)"
                              << "0" << groups;
    QTest::newRow("groups 40000") << "TxtVar(1)"
                                  << "40000" << groups;
    // The warranty box turns 0 into 1 as it is typed: nothing to refuse.
    QTest::newRow("warranty 0") << "TxtVar(0)"
                                << "0" << QString();
    QTest::newRow("warranty 40000") << "TxtVar(0)"
                                    << "40000" << warranty;
    QTest::newRow("lot 0") << "TxtLote"
                           << "0" << lot;
    QTest::newRow("lot 40000") << "TxtLote"
                               << "40000" << lot;
}

// Each refused value must give exactly one warning with its own text and leave every field Aceitar
// stores as it was, not only the one typed. The accepted row expects no message at all.
void TestDataEntryFlows::acceptanceRefusals()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    OpenProduct(Example);
    // A copy taken before typing, so every field can be compared after the refusal.
    const ProductData before = CurrentProduct;
    // Cleared so the single message counted comes from Aceitar.
    m_messages->clear();
    Type(box, typed);
    Press(QStringLiteral("cmdAceitar"));
    if (message.isEmpty()) {
        QVERIFY(m_messages->messages().empty());
        QCOMPARE(CurrentProduct.WarrantyDays, std::int16_t(1));
        return;
    }
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text, message);
    QCOMPARE(m_messages->messages()[0].title, QStringLiteral("Aviso do Veltrio 2000"));
    // All four are compared, so a refusal of one box may not store the other boxes' values either.
    QCOMPARE(CurrentProduct.GroupCount, before.GroupCount);
    QCOMPARE(CurrentProduct.WarrantyDays, before.WarrantyDays);
    QCOMPARE(CurrentProduct.LotSize, before.LotSize);
    QCOMPARE(CurrentProduct.Groups.size(), before.Groups.size());
}

// Five ways to leave a product: the subwindow's close box, Fechar, Novo, Abrir and closing the
// main window.
void TestDataEntryFlows::failedSaveStopsTheCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("the window's close box") << "close";
    QTest::newRow("Fechar") << "MenuFile(1)";
    QTest::newRow("Novo") << "MenuFile(0)";
    QTest::newRow("Abrir") << "MenuFile(2)";
    QTest::newRow("the main window's frame") << "frame";
}

// A new product without a name cannot be stored: answering Yes to the save question must leave
// the window open with what was typed.
void TestDataEntryFlows::failedSaveStopsTheCommand()
{
    QFETCH(QString, command);
    // A new product has no name, so a later save of it must fail with the NoName message.
    MenuAction(QStringLiteral("MenuFile(0)"))->trigger();
    Type("TxtLote", QStringLiteral("777"));
    // Aceitar stores 777 in the product, which makes it count as changed, so each command below
    // asks the save question first.
    Press(QStringLiteral("cmdAceitar"));
    QVERIFY(UnsavedChanges);
    m_messages->clear();
    m_messages->queueAnswer(Answer::Yes); // save? (asked once by every command)
    FrmInput *window = Input();
    bool listShown = false;
    // Any modal window opened during the command counts as the product list, because Abrir must
    // not reach its list after the failed save. The dialog is rejected so the command can return.
    ModalHook hook([&](QWidget *dialog) {
        listShown = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    // The subwindow holding the data entry window is its parent, and closing it is what the close
    // box does.
    if (command == QLatin1String("close"))
        qobject_cast<QMdiSubWindow *>(window->parentWidget())->close();
    else if (command == QLatin1String("frame"))
        MainWindow()->close();
    else
        MenuAction(command)->trigger();
    hook.cancel();
    QVERIFY(!listShown);
    QCOMPARE(m_messages->messages().back().text, NoName);
    // The same window object, still visible, shows that no command closed it and opened another.
    // The main window must still be up, 777 must still be in the box and in the product, the flag
    // must still be set and the product's menu entries must still be enabled.
    QCOMPARE(Input(), window);
    QVERIFY(window->isVisible());
    QVERIFY(MainWindow()->isVisible());
    QCOMPARE(Box(QStringLiteral("TxtLote"))->text(), QStringLiteral("777"));
    QCOMPARE(CurrentProduct.LotSize, std::int16_t(777));
    QVERIFY(UnsavedChanges);
    QVERIFY(MenuAction(QStringLiteral("MenuParameters(0)"))->isEnabled());
}

// Keyboard shortcuts must work from a text box without taking the box's own keys from it.
void TestDataEntryFlows::shortcutsFromTextBoxes()
{
    MenuAction(QStringLiteral("MenuFile(0)"))->trigger();
    QLineEdit *name = Box(QStringLiteral("TxtName"));
    name->setFocus();
    // Typing the name makes the new product count as changed, so Ctrl+A below first asks to save.
    QTest::keyClicks(name, QStringLiteral("Abc"));

    // Ctrl+C with selected text copies the text; without, it runs "&Copiar".
    QSignalSpy copy(MenuAction(QStringLiteral("MenuEdit(1)")), &QAction::triggered);
    name->selectAll();
    // With text selected, Ctrl+C copies it to the clipboard and leaves the menu entry untouched.
    // After deselect, the same keys run the entry once.
    QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardText(), QStringLiteral("Abc"));
    QCOMPARE(copy.count(), 0);
    name->deselect();
    QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copy.count(), 1);

    // Ctrl+A opens the product list, even from a text box.
    bool listShown = false;
    WhenModal([&](QWidget *dialog) {
        listShown = dialog->objectName() == QLatin1String("frmList");
        static_cast<QDialog *>(dialog)->reject();
    });
    // No answers the save question that the changed product raises before the list opens.
    m_messages->queueAnswer(Answer::No);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(listShown);
    // The name is unchanged: neither the shortcut nor the list altered what was typed.
    QCOMPARE(name->text(), QStringLiteral("Abc"));
}

// For each row: the tab to show, the grid on it, and the control that Tab must move the focus to.
void TestDataEntryFlows::tabLeavesEachGrid_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("next");
    QTest::newRow("group grid") << 1 << "GridUsers"
                                << "cmdAceitar";
    QTest::newRow("sales grid") << 4 << "GridVendas"
                                << "cmdVendas";
}

void TestDataEntryFlows::tabLeavesEachGrid()
{
    QFETCH(int, tab);
    QFETCH(QString, grid);
    QFETCH(QString, next);
    // Keyboard focus only lands in the active window, so the main window is activated and awaited
    // before the focus is checked.
    MainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    MenuAction(QStringLiteral("MenuFile(0)"))->trigger();
    Input()->selectTab(tab);
    auto *table = Control<QTableWidget>(grid);
    table->setFocus();
    // Tab pressed from a cell inside the grid must leave the grid for the next control rather than
    // step to the next cell.
    table->setCurrentCell(1, 1);
    QTest::keyClick(table, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(next));
}

VELTRIO_GUI_TEST_MAIN(TestDataEntryFlows)
#include "tst_dataentryflows.moc"
