// What is on screen is what is saved: a save takes what the tabs show, fewer groups or months
// drop rows only after a question, Sair and Abrir ask before the typed data go, a product removed
// while open is not put back unasked, blocks paste into the grids, and the messages say what
// happened in the user's words. Every flow looks at the database through a connection of its own
// and at the window.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/MDIGarantia.h"
#include "app/StartUp.h"
#include "model/AppState.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "shell/TextBoxMenu.h"
#include "windows/FrmInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// A Qt Test suite that drives the program's product window through its named controls and menu
// actions, then reads the SQLite file back through StoredRows, a second connection, to compare
// what was stored with what the window shows. Each case starts from init, which launches the
// program shown and empties the clipboard. Any answer a question needs is queued on the
// MessageRecorder before the action that asks, and the queued answers are taken in the order the
// questions come. Data-driven cases pass typing steps and checks as Flow and Check lambdas in
// their test data.
const QString Drill = QStringLiteral("Furadeira de Impacto 650 W"); // 2 groups, 24 months
const QString Washer = QStringLiteral("Lavadora de Roupas 8 kg");   // 3 groups, 36 months
const QString Motor = QStringLiteral("Motor de Partida MP-12");

// The database file as another program sees it: a connection of its own.
class StoredRows
{
public:
    // Registers the connection under a fixed name, so only one StoredRows may exist at a time. The
    // scoped blocks below end one before the next check builds another.
    StoredRows()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(DatabasePath);
        db.open();
    }
    ~StoredRows()
    {
        // The temporary handle from database() is gone before removeDatabase runs, so Qt drops the
        // connection without the warning that it is still in use.
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    StoredRows(const StoredRows &) = delete;
    StoredRows &operator=(const StoredRows &) = delete;

    // Passing false looks up the existing connection without reopening it.
    QSqlDatabase db() const { return QSqlDatabase::database(Name, false); }
    // One column of each row, in stored order.
    QVariantList column(const QString &table, const QString &column, const QString &product) const
    {
        QSqlQuery q(db());
        // The column name is double-quoted because stored names such as "Prazo de Garantia"
        // contain spaces. The first arg fills %1 with the column and %2 with the table.
        q.prepare(QStringLiteral("SELECT \"%1\" FROM %2 WHERE Produto = ? ORDER BY rowid")
                      .arg(column, table));
        q.addBindValue(product);
        QVariantList values;
        // A failed query yields an empty list, so callers see an invalid QVariant rather than an
        // error.
        if (q.exec())
            while (q.next())
                values << q.value(0);
        return values;
    }
    QVariant product(const QString &name, const QString &field) const
    {
        // value(0) on an empty list gives an invalid QVariant, which is how a missing product
        // shows.
        return column(QStringLiteral("Tabela_Produtos"), field, name).value(0);
    }
    bool has(const QString &name) const
    {
        // The name column of the product's own row is read, so validity means the row exists.
        return product(name, QStringLiteral("Produto")).isValid();
    }
    QVariant group(const QString &name, int row, const QString &field) const
    {
        // The row is 1-based, matching the group rows of the grid (row 0 there is the title). Row
        // 3 of a two-group product comes back invalid.
        return column(QStringLiteral("Tabela_Grupos"), field, name).value(row - 1);
    }
    qsizetype months(const QString &name) const
    {
        // Counts the stored sales rows, one per month. The Drill starts with 24.
        return column(QStringLiteral("Tabela_Vendas"), QStringLiteral("Volume"), name).size();
    }

private:
    static inline const QString Name = QStringLiteral("second_connection");
};

FrmInput *Input()
{
    // Gives null when no product window is open, which the checks use to see that Fechar closed
    // it.
    return qobject_cast<FrmInput *>(FindChildWindow(QStringLiteral("frmInput")));
}

QLineEdit *Box(const QString &name)
{
    return Control<QLineEdit>(name);
}

QTableWidget *Grid(const QString &name)
{
    return Control<QTableWidget>(name);
}

void Type(const QString &name, const QString &text)
{
    QLineEdit *box = Box(name);
    // Focus and select-all make the keys replace the whole text, as a user retyping does. No
    // Return is sent, so the value is typed but not accepted.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void Enter(const QString &name)
{
    QTest::keyClick(Box(name), Qt::Key_Return);
}

void Press(const QString &button)
{
    QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton);
}

// Types into a grid cell as the user does: a click on it, the keys.
void TypeInCell(QTableWidget *grid, int row, int column, const QString &text)
{
    grid->setFocus();
    // The keys go to the grid itself, not to setItem, so the grid's own editing and the TOTAL
    // update run as they do for a user.
    grid->setCurrentCell(row, column);
    QTest::keyClicks(grid, text);
}

void Menu(const char *name)
{
    // Finds the action by object name and triggers it synchronously, so every question it asks is
    // recorded before this returns.
    MenuAction(QString::fromLatin1(name))->trigger();
}

int Questions(const MessageRecorder &m, const QString &text)
{
    // Counts only exact matches, so a question asked twice shows as 2 and a reworded one as 0.
    int n = 0;
    for (const RecordedMessage &message : m.messages())
        n += message.text == text ? 1 : 0;
    return n;
}

const QString SaveQuestion = QStringLiteral("Você deseja salvar as últimas alterações realizadas?");
const QString Overwrite =
    QStringLiteral("Já existe registro para esse produto. Você deseja atualizar os dados?");

using Flow = std::function<void(MessageRecorder &)>;
using Check = std::function<void(const StoredRows &)>;

} // namespace

// Lets the std::function aliases be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(Flow)
Q_DECLARE_METATYPE(Check)

class TestSaveWhatIsShown : public QObject, public ProgramFixture
{
    Q_OBJECT

private slots:
    // Runs before each test function and each of its data rows, so every case starts from a
    // freshly launched program.
    void init();
    void cleanup();

    void saveTakesWhatTheTabsShow_data();
    void saveTakesWhatTheTabsShow();
    void refusedValueStopsTheSave();
    void moreGroupsKeepTheGroupsThatStay();
    void groupWithoutUseModelIsNamed_data();
    void groupWithoutUseModelIsNamed();
    void totalFollowsTheTypedShares();
    void cutFromBoxesAndGrids();
    void fewerGroupsAskFirst_data();
    void fewerGroupsAskFirst();
    void fewerMonthsAskFirst_data();
    void fewerMonthsAskFirst();
    void exitAsksTheSaveQuestion_data();
    void exitAsksTheSaveQuestion();
    void openAsksTheSaveQuestion_data();
    void openAsksTheSaveQuestion();
    void newAsksOnce_data();
    void newAsksOnce();
    void removedWhileOpen_data();
    void removedWhileOpen();
    void newNameCreatesANewProduct();
    void pasteIntoTheGrids_data();
    void pasteIntoTheGrids();
    void pasteEntryOnlyWherePossible();
    void multiLineNameKeepsTheFirstLine();
    void databaseErrorsInPortuguese();
    void nothingToPrintSaysWhatToMark();
    void productPanelForgetsTheName();
    void textBoxMenuWithoutCtrlA();

private:
};

// The clipboard is emptied so a paste case never sees text left by an earlier case.
void TestSaveWhatIsShown::init()
{
    beginCase(Launch::Shown);
    SetClipboardText(QString());
}

void TestSaveWhatIsShown::cleanup()
{
    endCase();
}

void TestSaveWhatIsShown::saveTakesWhatTheTabsShow_data()
{
    // Three columns: the steps that type, the check of the stored rows, and the check of what the
    // window shows. The last runs both after the save and after reopening.
    QTest::addColumn<Flow>("typed");
    QTest::addColumn<Check>("stored");
    QTest::addColumn<Flow>("shown");

    QTest::newRow("warranty") << Flow([](auto &) {
        Type("TxtVar(0)", QStringLiteral("500"));
    }) << Check([](const StoredRows &db) {
        QCOMPARE(db.product(Drill, "Prazo de Garantia").toInt(), 500);
    }) << Flow([](auto &) { QCOMPARE(Box("TxtVar(0)")->text(), QStringLiteral("500")); });
    QTest::newRow("lot size") << Flow([](auto &) {
        Type("TxtLote", QStringLiteral("250"));
    }) << Check([](const StoredRows &db) {
        QCOMPARE(db.product(Drill, "Tamanho do Lote").toInt(), 250);
    }) << Flow([](auto &) { QCOMPARE(Box("TxtLote")->text(), QStringLiteral("250")); });
    QTest::newRow("a group's row") << Flow([](auto &) {
        auto *grid = Grid("GridUsers");
        // The grid's row 2 is the Drill's second group. Column 1 holds its name and column 2 its
        // share; 65 plus 35 keeps the total at 100.
        TypeInCell(grid, 2, 1, QStringLiteral("Oficinas"));
        TypeInCell(grid, 2, 2, QStringLiteral("35"));
        TypeInCell(grid, 1, 2, QStringLiteral("65"));
    }) << Check([](const StoredRows &db) {
        QCOMPARE(db.group(Drill, 2, "Nome_Grupo").toString(), QStringLiteral("Oficinas"));
        QCOMPARE(db.group(Drill, 2, "Percentual").toDouble(), 35.0);
        QCOMPARE(db.group(Drill, 1, "Percentual").toDouble(), 65.0);
        // The group's own use model and factors stay with it.
        QCOMPARE(db.group(Drill, 2, "Gamma").toDouble(), 2.2);
        // Fator_Red is compared with the float 0.95 widened to double, because the stored value
        // carries single precision.
        QCOMPARE(db.group(Drill, 2, "Fator_Red").toDouble(), double(0.95f));
    }) << Flow([](auto &) {
        QCOMPARE(Cell(Grid("GridUsers"), 2, 1), QStringLiteral("Oficinas"));
        QVERIFY(Cell(Grid("GridUsers"), 2, 2).startsWith(QStringLiteral("35")));
    });
    QTest::newRow("a sales row") << Flow([](auto &) {
        Input()->selectTab(4);
        // Grid row 5 is the fifth month, volumes[4] below, since the grid's row 0 is the title.
        TypeInCell(Grid("GridVendas"), 5, 2, QStringLiteral("123456"));
    }) << Check([](const StoredRows &db) {
        const QVariantList volumes =
            db.column(QStringLiteral("Tabela_Vendas"), QStringLiteral("Volume"), Drill);
        QCOMPARE(volumes.size(), 24);
        // 123456 kept to five significant digits is 1.2346e5, which is 123460.
        QCOMPARE(volumes[4].toDouble(), 123460.0); // five significant digits
    }) << Flow([](auto &) { QCOMPARE(Cell(Grid("GridVendas"), 5, 2), QStringLiteral("123460")); });
    QTest::newRow("a fill-down") << Flow([](MessageRecorder &m) {
        // The returns of the sales months 01/2000 to 06/2000, which go, go too.
        m.queueAnswer(Answer::Yes);
        Input()->selectTab(4);
        auto *grid = Grid("GridVendas");
        TypeInCell(grid, 1, 1, QStringLiteral("1999"));
        ClickCell(grid, 1, 1);
        // A shift-click from row 1 to row 6, then the release, copies 1999 from row 1 down to row
        // 6. Row 7 keeps its year.
        ClickCell(grid, 6, 1, Qt::ShiftModifier);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                            CellCentre(grid, 6, 1));
    }) << Check([](const StoredRows &db) {
        const QVariantList years =
            db.column(QStringLiteral("Tabela_Vendas"), QStringLiteral("Ano"), Drill);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(years[i].toString(), QStringLiteral("1999"));
        QVERIFY(years[6].toString() != QLatin1String("1999"));
    }) << Flow([](auto &) { QCOMPARE(Cell(Grid("GridVendas"), 6, 1), QStringLiteral("1999")); });
    QTest::newRow("a month count typed without Enter") << Flow([](auto &) {
        Input()->selectTab(4);
        // 30 is more than the Drill's 24 months, so no question comes. The grid has 31 rows,
        // counting the title.
        Type("TxtNMeses", QStringLiteral("30")); // more months: nothing to drop
    }) << Check([](const StoredRows &db) {
        QCOMPARE(db.months(Drill), 30);
    }) << Flow([](auto &) { QCOMPARE(Grid("GridVendas")->rowCount(), 31); });
}

// Typed, not accepted, saved with Salvar: stored as shown, and nothing is left to ask for.
void TestSaveWhatIsShown::saveTakesWhatTheTabsShow()
{
    QFETCH(Flow, typed);
    QFETCH(Check, stored);
    QFETCH(Flow, shown);
    OpenProduct(Drill);
    typed(*m_messages);
    QVERIFY(UnsavedChanges);
    // Cleared so that Questions counts only what the save asks.
    m_messages->clear();
    m_messages->queueAnswer(Answer::Yes); // overwrite?
    Menu("MenuFile(3)");
    QCOMPARE(Questions(*m_messages, Overwrite), 1);
    QVERIFY(!UnsavedChanges);
    {
        const StoredRows db;
        stored(db);
    }
    shown(*m_messages);
    m_messages->clear();
    // With no answer queued, any question here would leave a message, so the empty list shows
    // nothing was left unsaved.
    Menu("MenuFile(1)"); // Fechar: nothing unsaved, nothing asked
    QVERIFY(m_messages->messages().empty());
    QVERIFY(!Input());
    // Opened again, the window shows what it showed.
    OpenProduct(Drill);
    shown(*m_messages);
}

void TestSaveWhatIsShown::refusedValueStopsTheSave()
{
    OpenProduct(Drill);
    // A comma value is not a whole number, so the lot-size check refuses it.
    Type("TxtLote", QStringLiteral("50,7"));
    m_messages->clear();
    // The Yes answers Fechar's save question. The refusal then stops the save before any overwrite
    // question.
    m_messages->queueAnswer(Answer::Yes); // save? (Fechar)
    Menu("MenuFile(1)");
    QCOMPARE(m_messages->messages().back().text,
             QStringLiteral("O tamanho do lote deve ser um número inteiro entre 1 e 32767."));
    QCOMPARE(Questions(*m_messages, Overwrite), 0);
    QVERIFY(Input());
    QCOMPARE(Box("TxtLote")->text(), QStringLiteral("50,7"));
    QVERIFY(UnsavedChanges);
    const StoredRows db;
    // 1000 is the lot size stored for the Drill before the case, still unchanged.
    QCOMPARE(db.product(Drill, "Tamanho do Lote").toInt(), 1000);
}

// 2 groups to 3, Enter, Aceitar, saved: the two groups keep name, share, factors and use model.
void TestSaveWhatIsShown::moreGroupsKeepTheGroupsThatStay()
{
    OpenProduct(Drill);
    Type("TxtVar(1)", QStringLiteral("3"));
    Enter("TxtVar(1)");
    Press(QStringLiteral("cmdAceitar"));
    // Two answers in the order the save asks: overwrite first, then whether to keep "Grupo 3"
    // without a use model.
    m_messages->queueAnswer(Answer::Yes); // overwrite?
    m_messages->queueAnswer(Answer::Yes); // "Grupo 3" without a use model
    Menu("MenuFile(3)");
    const StoredRows db;
    QCOMPARE(db.product(Drill, "N_Grupos").toInt(), 3);
    const QVariantList names =
        db.column(QStringLiteral("Tabela_Grupos"), QStringLiteral("Nome_Grupo"), Drill);
    QCOMPARE(names, (QVariantList{QStringLiteral("Doméstico"), QStringLiteral("Profissional"),
                                  QStringLiteral("Grupo 3")}));
    QCOMPARE(db.group(Drill, 1, "Percentual").toDouble(), 70.0);
    QCOMPARE(db.group(Drill, 1, "Fator_Red").toDouble(), double(0.8f));
    QCOMPARE(db.group(Drill, 1, "Gamma").toDouble(), 1.5);
    QCOMPARE(db.group(Drill, 2, "Fator_Acel").toDouble(), double(1.2f));
    QCOMPARE(db.group(Drill, 2, "Theta").toDouble(), 3.0);
    // The new group starts empty: factors 1 and no use model.
    QCOMPARE(db.group(Drill, 3, "Fator_Acel").toDouble(), 1.0);
    QCOMPARE(db.group(Drill, 3, "Gamma").toDouble(), 0.0);

    // Tab 3 shows one group's factors and use-model parameters at a time. ComboGrupo selects the
    // group, index 0 being the first.
    Input()->selectTab(3);
    QCOMPARE(Box("TxtPar2(1)")->text(), QStringLiteral("1,5"));
    Control<QComboBox>(QStringLiteral("ComboGrupo"))->setCurrentIndex(1);
    QCOMPARE(Box("TxtFact(0)")->text(), QStringLiteral("1,2"));
    QCOMPARE(Box("TxtPar2(2)")->text(), QStringLiteral("3"));
    Control<QComboBox>(QStringLiteral("ComboGrupo"))->setCurrentIndex(2);
    // The new group's parameter box is empty, matching the Gamma of 0 stored for it.
    QCOMPARE(Box("TxtPar2(1)")->text(), QString());
}

void TestSaveWhatIsShown::groupWithoutUseModelIsNamed_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("saved as it is") << Answer::Yes;
    QTest::newRow("back to the models") << Answer::No;
}

// A third group, accepted without a use model: the save names it and stores it only when told to,
// its missing parameters then 0.
void TestSaveWhatIsShown::groupWithoutUseModelIsNamed()
{
    QFETCH(Answer, answer);
    OpenProduct(Drill);
    Type("TxtVar(1)", QStringLiteral("3"));
    Enter("TxtVar(1)");
    auto *grid = Grid("GridUsers");
    // Shares 60, 30 and 10 come to 100, so Aceitar accepts without a warning.
    TypeInCell(grid, 3, 1, QStringLiteral("Aluguel"));
    TypeInCell(grid, 3, 2, QStringLiteral("10"));
    TypeInCell(grid, 1, 2, QStringLiteral("60"));
    Press(QStringLiteral("cmdAceitar"));
    m_messages->clear();
    m_messages->queueAnswer(Answer::Yes); // overwrite?
    m_messages->queueAnswer(answer);
    Menu("MenuFile(3)");
    // Exactly two messages: the overwrite question and the use-model question, in that order.
    QCOMPARE(m_messages->messages().size(), std::size_t(2));
    const RecordedMessage &asked = m_messages->messages()[1];
    QVERIFY2(asked.text.startsWith(QStringLiteral("O grupo \"Aluguel\" não tem modelo de uso")),
             qPrintable(asked.text));
    QCOMPARE(asked.buttons, Buttons::YesNo);

    const StoredRows db;
    if (answer == Answer::Yes) {
        QCOMPARE(db.product(Drill, "N_Grupos").toInt(), 3);
        QCOMPARE(db.group(Drill, 3, "Nome_Grupo").toString(), QStringLiteral("Aluguel"));
        // With Yes, the group's missing use-model parameters are stored as 0.
        for (const char *parameter : {"Location", "Gamma", "Theta"})
            QCOMPARE(db.group(Drill, 3, QLatin1String(parameter)).toDouble(), 0.0);
        QVERIFY(!UnsavedChanges);
        return;
    }
    // Nothing written; the window keeps what was typed.
    QCOMPARE(db.product(Drill, "N_Grupos").toInt(), 2);
    QCOMPARE(db.group(Drill, 1, "Percentual").toDouble(), 70.0);
    QVERIFY(UnsavedChanges);
    QCOMPARE(Cell(grid, 3, 1), QStringLiteral("Aluguel"));
}

// The TOTAL row sums the shares while they are typed, and what it summed is what is saved.
void TestSaveWhatIsShown::totalFollowsTheTypedShares()
{
    OpenProduct(Drill);
    auto *grid = Grid("GridUsers");
    // With two groups, row 3 is TOTAL (title at row 0, groups at rows 1 and 2). 70 plus 30 gives
    // 100,00.
    QCOMPARE(Cell(grid, 3, 1), QStringLiteral("TOTAL"));
    QCOMPARE(Cell(grid, 3, 2), QStringLiteral("100,00"));
    // Typing 6 replaces 70, so the total is 6 plus 30, which is 36.
    TypeInCell(grid, 1, 2, QStringLiteral("6"));
    QCOMPARE(Cell(grid, 3, 2), QStringLiteral("36,00"));
    // The cell is still being edited, so "2,5" is appended: 62,5 plus 30 gives 92,50.
    QTest::keyClicks(grid, QStringLiteral("2,5"));
    QCOMPARE(Cell(grid, 3, 2), QStringLiteral("92,50"));
    grid->setCurrentCell(2, 2);
    // Delete empties the 30, leaving 62,5 alone.
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(Cell(grid, 3, 2), QStringLiteral("62,50"));
    QTest::keyClicks(grid, QStringLiteral("37,5"));
    QCOMPARE(Cell(grid, 3, 2), QStringLiteral("100,00"));
    // Backspace leaves "37,", read as 37, so the total is 62,5 plus 37, which is 99,50. The final
    // 5 brings it back to 37,5.
    QTest::keyClick(grid, Qt::Key_Backspace);
    QCOMPARE(Cell(grid, 3, 2), QStringLiteral("99,50"));
    QTest::keyClicks(grid, QStringLiteral("5"));

    Press(QStringLiteral("cmdAceitar"));
    // The shares sum to 100, so Aceitar asks nothing.
    QVERIFY(m_messages->messages().empty()); // they come to 100
    m_messages->queueAnswer(Answer::Yes);    // overwrite?
    Menu("MenuFile(3)");
    const StoredRows db;
    QCOMPARE(db.group(Drill, 1, "Percentual").toDouble(), 62.5);
    QCOMPARE(db.group(Drill, 2, "Percentual").toDouble(), 37.5);
    QCOMPARE(Cell(grid, 3, 2), QStringLiteral("100,00"));
}

// "Editar > Recortar" and Ctrl+X take the selected text of a box or the selected cells of a grid
// to the clipboard and leave them empty; where nothing can be cut the entry is disabled.
void TestSaveWhatIsShown::cutFromBoxesAndGrids()
{
    QAction *cut = MenuAction(QStringLiteral("MenuEdit(0)"));
    // Emitting aboutToShow runs the same update the Editar menu runs when it opens, so isEnabled
    // reflects that moment.
    const auto enabled = [cut] {
        emit MainWindow()->findChild<QMenu *>(QStringLiteral("mnuEditar"))->aboutToShow();
        return cut->isEnabled();
    };
    QCOMPARE(cut->text(), QStringLiteral("&Recortar"));
    QVERIFY(!enabled()); // no window
    OpenProduct(Drill);
    MainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));

    QLineEdit *name = Box("TxtName");
    name->setFocus();
    name->deselect();
    QVERIFY(!enabled()); // nothing selected
    // The first ten characters of the name are "Furadeira ", trailing space included.
    name->setSelection(0, 10);
    QVERIFY(enabled());
    cut->trigger();
    QCOMPARE(ClipboardText(), QStringLiteral("Furadeira "));
    QCOMPARE(name->text(), QStringLiteral("de Impacto 650 W"));
    QVERIFY(UnsavedChanges);

    auto *grid = Grid("GridUsers");
    grid->setFocus();
    grid->setCurrentCell(3, 2);
    // The TOTAL cell is computed, so cut is disabled there and Ctrl+X leaves both it and the
    // clipboard as they were.
    QVERIFY(!enabled()); // the total
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Cell(grid, 3, 2), QStringLiteral("100,00"));
    QCOMPARE(ClipboardText(), QStringLiteral("Furadeira "));

    grid->setCurrentCell(1, 1);
    // Rows 1 to 2, columns 1 to 2 select both groups' names and shares. Cutting them drops the
    // total to 0,00.
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 2), true);
    QVERIFY(enabled());
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    for (int row = 1; row <= 2; ++row)
        for (int column = 1; column <= 2; ++column)
            QVERIFY(Cell(grid, row, column).isEmpty());
    QCOMPARE(Cell(grid, 3, 2), QStringLiteral("0,00"));
    // The grid copies cells tab-separated, the name first, then the share.
    QVERIFY(ClipboardText().contains(QStringLiteral("Doméstico\t70")));

    // Pasted back where they were, and saved under the name the box now shows.
    grid->setCurrentCell(1, 1);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Cell(grid, 2, 1), QStringLiteral("Profissional"));
    QCOMPARE(Cell(grid, 3, 2), QStringLiteral("100,00"));
    // No answer is queued: the box now shows a new name, so the save creates that product instead
    // of asking to overwrite.
    Menu("MenuFile(3)");
    const StoredRows db;
    QVERIFY(db.has(QStringLiteral("de Impacto 650 W")));
    QCOMPARE(db.group(QStringLiteral("de Impacto 650 W"), 2, "Nome_Grupo").toString(),
             QStringLiteral("Profissional"));
    QCOMPARE(db.group(QStringLiteral("de Impacto 650 W"), 1, "Percentual").toDouble(), 70.0);
}

void TestSaveWhatIsShown::fewerGroupsAskFirst_data()
{
    QTest::addColumn<bool>("withEnter");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Enter, Sim") << true << Answer::Yes;
    QTest::newRow("Enter, Não") << true << Answer::No;
    QTest::newRow("Aceitar alone, Sim") << false << Answer::Yes;
    QTest::newRow("Aceitar alone, Não") << false << Answer::No;
}

// 3 groups to 2: the third holds data, so the user is asked; Não keeps all three.
void TestSaveWhatIsShown::fewerGroupsAskFirst()
{
    QFETCH(bool, withEnter);
    QFETCH(Answer, answer);
    OpenProduct(Washer);
    m_messages->clear();
    Type("TxtVar(1)", QStringLiteral("2"));
    // Queued before Enter and Aceitar because either one can be the step that asks. In every row
    // the question comes first, at index 0.
    m_messages->queueAnswer(answer);
    if (withEnter)
        Enter("TxtVar(1)");
    Press(QStringLiteral("cmdAceitar"));
    QCOMPARE(m_messages->messages().at(0).text,
             QStringLiteral("Com 2 grupos, os dados do grupo 3 (nome, percentual, fatores e "
                            "modelo de uso) serão descartados. Deseja continuar?"));
    const int groups = answer == Answer::Yes ? 2 : 3;
    QCOMPARE(Box("TxtVar(1)")->text(), QString::number(groups));
    // The grid has the title row and the TOTAL row besides the groups, so two groups give 4 rows
    // and three give 5.
    QCOMPARE(Grid("GridUsers")->rowCount(), groups + 2);
    QCOMPARE(Cell(Grid("GridUsers"), 2, 1), QStringLiteral("Família grande"));

    m_messages->queueAnswer(Answer::Yes); // overwrite?
    Menu("MenuFile(3)");
    const StoredRows db;
    QCOMPARE(db.product(Washer, "N_Grupos").toInt(), groups);
    QCOMPARE(
        db.column(QStringLiteral("Tabela_Grupos"), QStringLiteral("Nome_Grupo"), Washer).size(),
        groups);
    // Group 2 keeps its own use model whichever answer is given.
    QCOMPARE(db.group(Washer, 2, "Gamma").toDouble(), 2.1); // kept by the group that stays
}

void TestSaveWhatIsShown::fewerMonthsAskFirst_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Sim") << Answer::Yes;
    QTest::newRow("Não") << Answer::No;
}

// The typo 36 → 3 → 36: the 33 months go only after "Sim".
void TestSaveWhatIsShown::fewerMonthsAskFirst()
{
    QFETCH(Answer, answer);
    OpenProduct(Washer);
    Input()->selectTab(4);
    auto *grid = Grid("GridVendas");
    // Taken before the change so that the "Não" row can show month 36 survived the round trip.
    const QString month36 = Cell(grid, 36, 2);
    m_messages->clear();
    Type("TxtNMeses", QStringLiteral("3"));
    m_messages->queueAnswer(answer);
    Enter("TxtNMeses");
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Com 3 meses, as vendas dos meses 4 a 36 serão descartadas. Deseja "
                            "continuar?"));
    const bool dropped = answer == Answer::Yes;
    QCOMPARE(Box("TxtNMeses")->text(), dropped ? QStringLiteral("3") : QStringLiteral("36"));
    // Grid rows are months plus the title row: 3 gives 4 and 36 gives 37.
    QCOMPARE(grid->rowCount(), dropped ? 4 : 37);

    // Going back to 36 after "Sim" brings the rows back empty. Month 36 is then stored as 0 and
    // its old volume is gone.
    Type("TxtNMeses", QStringLiteral("36"));
    Enter("TxtNMeses");
    QCOMPARE(Cell(grid, 36, 2), dropped ? QString() : month36);
    m_messages->queueAnswer(Answer::Yes); // overwrite?
    Menu("MenuFile(3)");
    const StoredRows db;
    const QVariantList volumes =
        db.column(QStringLiteral("Tabela_Vendas"), QStringLiteral("Volume"), Washer);
    QCOMPARE(volumes.size(), 36);
    QCOMPARE(volumes[35].toDouble(), dropped ? 0.0 : month36.toDouble());
}

void TestSaveWhatIsShown::exitAsksTheSaveQuestion_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Sim") << Answer::Yes;
    QTest::newRow("Não") << Answer::No;
    QTest::newRow("Cancelar") << Answer::Cancel;
}

void TestSaveWhatIsShown::exitAsksTheSaveQuestion()
{
    QFETCH(Answer, answer);
    OpenProduct(Drill);
    Type("TxtLote", QStringLiteral("444"));
    m_messages->clear();
    m_messages->queueAnswer(answer);
    // Only used when the answer is Sim, since only a save asks whether to overwrite.
    m_messages->queueAnswer(Answer::Yes); // overwrite?
    // The QPointer goes null if the main window is deleted, so the check below holds whether Sair
    // hides the window or destroys it.
    QPointer<QMainWindow> main = MainWindow();
    Menu("MenuFile(8)");
    QCOMPARE(Questions(*m_messages, SaveQuestion), 1);
    QCOMPARE(m_messages->messages()[0].buttons, Buttons::YesNoCancel);
    const bool stays = answer == Answer::Cancel;
    QCOMPARE(main && main->isVisible(), stays);
    if (stays)
        QCOMPARE(Box("TxtLote")->text(), QStringLiteral("444"));
    const StoredRows db;
    QCOMPARE(db.product(Drill, "Tamanho do Lote").toInt(), answer == Answer::Yes ? 444 : 1000);
}

void TestSaveWhatIsShown::openAsksTheSaveQuestion_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Sim") << Answer::Yes;
    QTest::newRow("Não") << Answer::No;
    QTest::newRow("Cancelar") << Answer::Cancel;
}

// Abrir with a change: Sim stores it, Não leaves it for the product chosen, Cancelar stays put
// (no list, where picking a product would discard the change).
void TestSaveWhatIsShown::openAsksTheSaveQuestion()
{
    QFETCH(Answer, answer);
    OpenProduct(Drill);
    Type("TxtLote", QStringLiteral("555"));
    m_messages->clear();
    m_messages->queueAnswer(answer);
    m_messages->queueAnswer(Answer::Yes); // overwrite?
    bool listShown = false;
    // The hook handles the product list only if it opens: it picks the Motor and confirms with OK.
    ModalHook hook([&](QWidget *dialog) {
        listShown = true;
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("ListProduto"));
        list->setCurrentItem(list->findItems(Motor, Qt::MatchExactly).value(0));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")),
                          Qt::LeftButton);
    });
    Menu("MenuFile(2)");
    // Removed right after the menu action so a later dialog in the case is not answered by it.
    hook.cancel();
    QCOMPARE(Questions(*m_messages, SaveQuestion), 1);
    // Cancelar must stop before the list, since picking a product there would replace the unsaved
    // window.
    QCOMPARE(listShown, answer != Answer::Cancel);
    const StoredRows db;
    QCOMPARE(db.product(Drill, "Tamanho do Lote").toInt(), answer == Answer::Yes ? 555 : 1000);
    if (answer == Answer::Cancel) {
        QCOMPARE(Box("TxtName")->text(), Drill);
        QCOMPARE(Box("TxtLote")->text(), QStringLiteral("555"));
        QVERIFY(UnsavedChanges);
    } else {
        QCOMPARE(Box("TxtName")->text(), Motor);
        QVERIFY(!UnsavedChanges);
    }
}

void TestSaveWhatIsShown::newAsksOnce_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Sim") << Answer::Yes;
    QTest::newRow("Não") << Answer::No;
    QTest::newRow("Cancelar") << Answer::Cancel;
}

void TestSaveWhatIsShown::newAsksOnce()
{
    QFETCH(Answer, answer);
    OpenProduct(Drill);
    Type("TxtLote", QStringLiteral("666"));
    m_messages->clear();
    m_messages->queueAnswer(answer);
    m_messages->queueAnswer(Answer::Yes); // overwrite?
    // Novo asks the save question once, then clears the window.
    Menu("MenuFile(0)");
    QCOMPARE(Questions(*m_messages, SaveQuestion), 1);
    const StoredRows db;
    QCOMPARE(db.product(Drill, "Tamanho do Lote").toInt(), answer == Answer::Yes ? 666 : 1000);
    QCOMPARE(Box("TxtName")->text(), answer == Answer::Cancel ? Drill : QString());
    QCOMPARE(Box("TxtLote")->text(),
             answer == Answer::Cancel ? QStringLiteral("666") : QStringLiteral("100"));
}

void TestSaveWhatIsShown::removedWhileOpen_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("stored again") << Answer::Yes;
    QTest::newRow("left removed") << Answer::No;
}

// Removed from the database while its window is open: the user is told, the window keeps the
// data, and Salvar asks before storing the product again.
void TestSaveWhatIsShown::removedWhileOpen()
{
    QFETCH(Answer, answer);
    OpenProduct(Drill);
    m_messages->clear();
    m_messages->queueAnswer(Answer::Yes); // irreversible: go on?
    // Selects the Drill in the removal list, confirms with OK, then closes the list with Cancelar.
    // The Yes queued above answers the question confirming the removal.
    WhenModal([](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("ListProduto"));
        list->findItems(Drill, Qt::MatchExactly).value(0)->setSelected(true);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")),
                          Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel")),
                          Qt::LeftButton);
    });
    Menu("MenuTools(0)");
    {
        const StoredRows db;
        QVERIFY(!db.has(Drill));
    }
    QVERIFY(m_messages->messages().back().text.contains(QStringLiteral("foi removido")));
    QVERIFY(Input());
    QCOMPARE(Box("TxtName")->text(), Drill);

    m_messages->clear();
    m_messages->queueAnswer(answer);
    Menu("MenuFile(3)");
    // A single message: the question about storing again replaces the overwrite question.
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("O produto \"%1\" não está mais no banco de dados: foi removido. "
                            "Deseja salvá-lo de novo, como um novo produto?")
                 .arg(Drill));
    const StoredRows db;
    QCOMPARE(db.has(Drill), answer == Answer::Yes);
    // The window is clean in both rows, stored again or not, since nothing was typed after
    // opening.
    QCOMPARE(UnsavedChanges, false); // nothing typed since it was opened
}

void TestSaveWhatIsShown::newNameCreatesANewProduct()
{
    OpenProduct(Drill);
    const QString copy = Drill + QStringLiteral(" (copia)");
    // Only the name changes, so the copy gets the Drill's other values, as the lot-size comparison
    // below shows.
    Type("TxtName", copy);
    m_messages->clear();
    // No answer is queued: a new name asks nothing and ends in one informing message.
    Menu("MenuFile(3)");
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Foi criado o novo produto \"%1\". O produto \"%2\" continua no banco "
                            "de dados, como estava.")
                 .arg(copy, Drill));
    const StoredRows db;
    QVERIFY(db.has(copy));
    QVERIFY(db.has(Drill));
    QCOMPARE(db.product(Drill, "Tamanho do Lote"), db.product(copy, "Tamanho do Lote"));
    // Saved again under the same new name: an update of the new product, no new message.
    m_messages->clear();
    m_messages->queueAnswer(Answer::Yes);
    Menu("MenuFile(3)");
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text, Overwrite);
}

void TestSaveWhatIsShown::pasteIntoTheGrids_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("grid");
    // A QPoint is used for its two numbers: x is the row, y the column.
    QTest::addColumn<QPoint>("from"); // row, column of the current cell
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("refusal"); // empty: pasted
    QTest::addColumn<int>("rows");        // the grid's rows afterwards

    QString months;
    // 120 rows of month, year and volume in CRLF lines, as a spreadsheet copies them. The month is
    // i%12+1 padded to two digits, the year is 2001+i/12, and the volume is 100+i with ",5". The
    // last row, i=119, is "12", 2010, 219,5.
    for (int i = 0; i < 120; ++i)
        months += QStringLiteral("%1\t%2\t%3,5\r\n")
                      .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                      .arg(2001 + i / 12)
                      .arg(100 + i);
    QTest::newRow("120 months from a spreadsheet, the grid grows")
        << 4 << "GridVendas" << QPoint(1, 0) << months << QString() << 121;
    // The third volume uses a dot as a thousands separator, which the column refuses. The whole
    // block is dropped and the grid keeps its 25 rows (24 months plus the title).
    QTest::newRow("a volume the column refuses: nothing pasted")
        << 4 << "GridVendas" << QPoint(1, 0)
        << QStringLiteral("01\t2001\t10\n02\t2001\t20\n03\t2001\t1.234,5\n")
        << QStringLiteral("Não foi possível colar: a célula da linha 3, coluna \"Vendas\", aceita "
                          "só números, e o texto copiado para ela é \"1.234,5\". Nada foi colado.")
        << 25;
    // Two lines from group row 1 fill both groups. The grid stays at 4 rows: title, two groups and
    // TOTAL.
    QTest::newRow("groups: names and shares")
        << 1 << "GridUsers" << QPoint(1, 1) << QStringLiteral("Casa\t40\nObra\t60\n") << QString()
        << 4;
    // From row 2 only one group row is left for two lines, so the paste is refused.
    QTest::newRow("groups: more rows than groups")
        << 1 << "GridUsers" << QPoint(2, 1) << QStringLiteral("Casa\t40\nObra\t60\n")
        << QStringLiteral("Não foi possível colar: o bloco copiado tem 2 linhas e não cabe nos "
                          "grupos a partir da linha 2. Aumente o número de grupos e cole de novo. "
                          "Nada foi colado.")
        << 4;
}

void TestSaveWhatIsShown::pasteIntoTheGrids()
{
    QFETCH(int, tab);
    QFETCH(QString, grid);
    QFETCH(QPoint, from);
    QFETCH(QString, block);
    QFETCH(QString, refusal);
    QFETCH(int, rows);
    MainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    OpenProduct(Drill);
    Input()->selectTab(tab);
    auto *table = Grid(grid);
    // The cell right of the current one, read before the paste, shows after a refusal that not
    // even the block's first row was pasted.
    const QString before = Cell(table, from.x(), from.y() + 1);
    table->setFocus();
    table->setCurrentCell(from.x(), from.y());
    SetClipboardText(block);
    m_messages->clear();
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(table->rowCount(), rows);
    if (!refusal.isEmpty()) {
        QCOMPARE(m_messages->messages().size(), std::size_t(1));
        QCOMPARE(m_messages->messages()[0].text, refusal);
        QCOMPARE(Cell(table, from.x(), from.y() + 1), before);
        return;
    }
    QVERIFY(m_messages->messages().empty());
    // A Sales paste from 01/2001 replaces the months of 2000, and the save asks about their
    // returns before asking to overwrite.
    if (tab == 4)
        m_messages->queueAnswer(Answer::Yes); // the returns of the sales of 2000, which go, too
    m_messages->queueAnswer(Answer::Yes);     // overwrite?
    Menu("MenuFile(3)");
    const StoredRows db;
    if (tab == 4) {
        QCOMPARE(Box("TxtNMeses")->text(), QStringLiteral("120"));
        QCOMPARE(Cell(table, 120, 2), QStringLiteral("219,5"));
        const QVariantList volumes =
            db.column(QStringLiteral("Tabela_Vendas"), QStringLiteral("Volume"), Drill);
        QCOMPARE(volumes.size(), 120);
        QCOMPARE(volumes[119].toDouble(), 219.5);
        // Index 12 is the thirteenth pasted row, i=12, whose month is "01".
        QCOMPARE(db.column(QStringLiteral("Tabela_Vendas"), QStringLiteral("Mes"), Drill)[12],
                 QVariant(QStringLiteral("01")));
    } else {
        QCOMPARE(Cell(table, 2, 1), QStringLiteral("Obra"));
        QCOMPARE(db.group(Drill, 2, "Nome_Grupo").toString(), QStringLiteral("Obra"));
        QCOMPARE(db.group(Drill, 2, "Percentual").toDouble(), 60.0);
    }
}

void TestSaveWhatIsShown::pasteEntryOnlyWherePossible()
{
    QAction *paste = MenuAction(QStringLiteral("MenuEdit(2)"));
    // As the "&Editar" menu opens.
    const auto enabled = [paste] {
        // Called directly; it is the update the Editar menu runs as it opens.
        static_cast<MDIGarantia *>(MainWindow())->updateEditEntries();
        return paste->isEnabled();
    };
    SetClipboardText(QStringLiteral("01\t2001\t10"));
    QVERIFY(!enabled()); // no window
    OpenProduct(Drill);
    Input()->selectTab(4);
    auto *grid = Grid("GridVendas");
    // Column 0 of a sales row: the pasted line fills the month and, to its right, year and volume.
    grid->setCurrentCell(3, 0);
    QVERIFY(enabled()); // the sales grid shown
    paste->trigger();   // "Editar > Colar"
    QCOMPARE(Cell(grid, 3, 1), QStringLiteral("2001"));
    QCOMPARE(Cell(grid, 3, 2), QStringLiteral("10"));
    grid->setCurrentCell(0, 0);
    // Row 0 is the title row, which takes no paste.
    QVERIFY(!enabled()); // the title row takes nothing
    grid->setCurrentCell(3, 0);
    SetClipboardText(QString());
    QVERIFY(!enabled()); // nothing to paste
    SetClipboardText(QStringLiteral("x"));
    // Clipboard text is set again, so the refusals below come from the place, not from an empty
    // clipboard.
    Input()->selectTab(2);
    QVERIFY(!enabled()); // a tab without a grid
    Input()->selectTab(1);
    Grid("GridUsers")->setCurrentCell(3, 2);
    // Row 3 is TOTAL for the Drill's two groups.
    QVERIFY(!enabled()); // the total row
    Grid("GridUsers")->setCurrentCell(1, 1);
    QVERIFY(enabled());
}

// A block pasted into the name box keeps its first line; the status bar stays one line high.
void TestSaveWhatIsShown::multiLineNameKeepsTheFirstLine()
{
    MainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    // Novo gives an empty window to paste a name into.
    Menu("MenuFile(0)");
    QLineEdit *name = Box("TxtName");
    name->setFocus();
    SetClipboardText(QStringLiteral("Secador 1200 W\nlinha 2\r\nlinha 3\n"));
    // The pasted text has LF and CRLF line ends. Only the text before the first one stays.
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(name->text(), QStringLiteral("Secador 1200 W"));
    // Both the current product's stored name and the status panel take the same single line.
    QCOMPARE(CurrentProduct.Name, std::string("Secador 1200 W"));
    auto *main = static_cast<MDIGarantia *>(MainWindow());
    QCOMPARE(main->panelText(6), QStringLiteral("Secador 1200 W"));
    // A new product's save asks first whether to save, then about the group without a use model.
    m_messages->queueAnswer(Answer::Yes); // save? (a new product's Salvar waits for Aceitar)
    m_messages->queueAnswer(Answer::Yes); // without a use model
    Menu("MenuFile(1)");
    const StoredRows db;
    QVERIFY(db.has(QStringLiteral("Secador 1200 W")));
}

void TestSaveWhatIsShown::databaseErrorsInPortuguese()
{
    OpenProduct(Drill);
    Type("TxtLote", QStringLiteral("321"));
    const StoredRows db;
    // BEGIN IMMEDIATE on the second connection takes SQLite's write lock, so the program's save
    // fails with "database is locked". The lock is released right after the save returns.
    QSqlQuery lock(db.db());
    QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
    m_messages->clear();
    m_messages->queueAnswer(Answer::Yes); // overwrite?
    Menu("MenuFile(3)");
    lock.exec(QStringLiteral("ROLLBACK"));
    const QString text = m_messages->messages().back().text;
    QVERIFY2(text.startsWith(QStringLiteral("Não foi possível salvar o produto \"%1\": o banco de "
                                            "dados está em uso por outro programa")
                                 .arg(Drill)),
             qPrintable(text));
    // SQLite's own English text is appended after a blank line as the detail of the Portuguese
    // message.
    QVERIFY2(text.endsWith(QStringLiteral("\n\nDetalhe: database is locked")), qPrintable(text));
    QVERIFY(UnsavedChanges);
    QCOMPARE(Box("TxtLote")->text(), QStringLiteral("321"));
    // Read after the rollback: the failed save left the stored lot size at 1000.
    QCOMPARE(db.product(Drill, "Tamanho do Lote").toInt(), 1000);
}

void TestSaveWhatIsShown::nothingToPrintSaysWhatToMark()
{
    const QString nothing = QStringLiteral(
        "Não há gráfico para imprimir na janela ativa. Mostre um gráfico (\"Plotar\" nas abas "
        "Tempo de Vida e Tempo de Uso, \"Aceitar\" na aba Vendas, ou uma análise do menu "
        "Análise); para imprimir só um gráfico, clique nele para marcá-lo.");
    // With no window open there is nothing to print, and the message names the ways to show a
    // chart.
    Menu("MenuFile(6)"); // no window
    QCOMPARE(m_messages->messages().back().text, nothing);
    m_messages->clear();
    Menu("MenuFile(0)"); // the general data tab has no chart
    Menu("MenuFile(6)");
    QCOMPARE(m_messages->messages().back().text, nothing);
}

void TestSaveWhatIsShown::productPanelForgetsTheName()
{
    // Panel 6 of the status bar holds the product name.
    auto *main = static_cast<MDIGarantia *>(MainWindow());
    OpenProduct(Drill);
    QCOMPARE(main->panelText(6), Drill);
    Menu("MenuFile(1)");
    // After Fechar the panel returns to its bare label.
    QCOMPARE(main->panelText(6), QStringLiteral("Produto:  "));
}

void TestSaveWhatIsShown::textBoxMenuWithoutCtrlA()
{
    Menu("MenuFile(0)");
    const auto entries = [](QMenu *menu) {
        QStringList texts;
        for (const QAction *entry : menu->actions())
            texts << entry->text();
        return texts.join(u'|');
    };
    // The native text of the Select All shortcut, as it appears in a context menu entry.
    const QString ctrlA = QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText);
    // Qt's standard menu for the box, owned by the caller. It lists the Select All shortcut.
    std::unique_ptr<QMenu> plain(Box("TxtName")->createStandardContextMenu());
    QVERIFY2(entries(plain.get()).contains(ctrlA), qPrintable(entries(plain.get())));
    std::unique_ptr<QMenu> menu(TextBoxMenu(Box("TxtName")));
    QVERIFY2(!entries(menu.get()).contains(ctrlA), qPrintable(entries(menu.get())));
    // TextBoxMenu has as many entries as the standard menu, only without the shortcut text.
    QCOMPARE(menu->actions().size(), plain->actions().size());
}

VELTRIO_GUI_TEST_MAIN(TestSaveWhatIsShown)
#include "tst_savewhatisshown.moc"
