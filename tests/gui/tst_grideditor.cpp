/*
 * Tests GridEditor on bare QTableWidget grids shaped like the group grid (UsersGrid) and the sales
 * grid (SalesGrid), driving it with simulated keys, clicks and drags. They read back the cell
 * text, the clipboard, the global UnsavedChanges and GridSelected flags, and the beeps and
 * messages a MessageRecorder collects. Each case builds a fresh grid, attaches a GridEditor of the
 * matching Kind, and sets the current cell before typing, because the editor's rules depend on
 * which row and column is current. Mouse cases call Show first so that cell rectangles, and hence
 * click points, are real.
 */
#include "TestSupport.h"

#include "model/AppState.h"
#include "shell/Platform.h"
#include "windows/GridCells.h"
#include "windows/GridEditor.h"

#include <QApplication>
#include <QTableWidget>

#include <memory>
#include <stdexcept>

namespace {

// A group grid as the window builds it: titles, row numbers, n group rows and the total row.
std::unique_ptr<QTableWidget> UsersGrid(int groups)
{
    // Row 0 holds the titles, rows 1..groups the groups, and row groups+1 the total; column 0
    // numbers every row from 1, the total row included. For example, UsersGrid(2) has 4 rows with
    // TOTAL and 100,00 on row 3, and row 0, column 0 has no item.
    auto grid = std::make_unique<QTableWidget>(groups + 2, 3);
    grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Grupos")));
    grid->setItem(0, 2, new QTableWidgetItem(QStringLiteral("Percentual")));
    for (int r = 1; r <= groups + 1; ++r)
        grid->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
    grid->setItem(groups + 1, 1, new QTableWidgetItem(QStringLiteral("TOTAL")));
    grid->setItem(groups + 1, 2, new QTableWidgetItem(QStringLiteral("100,00")));
    return grid;
}

std::unique_ptr<QTableWidget> SalesGrid(int months)
{
    // Only row 0 gets items, so every data row 1..months starts without text; the fill-down cases
    // expect untouched cells to read as an empty string.
    auto grid = std::make_unique<QTableWidget>(months + 1, 3);
    grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Mês")));
    grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Ano")));
    grid->setItem(0, 2, new QTableWidgetItem(QStringLiteral("Vendas")));
    return grid;
}

QString Text(const QTableWidget &grid, int row, int column)
{
    return CellText(&grid, row, column);
}

void SetText(QTableWidget &grid, int row, int column, const QString &text)
{
    SetCellText(&grid, row, column, text);
}

// The fixed size keeps the rows that SalesGrid(12) drags reach on screen. QVERIFY returns only
// from Show, so a caller goes on after a failed exposure, with the failure already recorded by
// QtTest.
void Show(QTableWidget &grid)
{
    grid.resize(420, 600);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
}

// visualRect is in viewport coordinates, which is why Click and Drag send their events to
// viewport() rather than to the grid.
QPoint CellCentre(const QTableWidget &grid, int row, int column)
{
    return grid.visualRect(grid.model()->index(row, column)).center();
}

void Click(QTableWidget &grid, int row, int column, Qt::KeyboardModifiers mods = {})
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, CellCentre(grid, row, column));
}

// Mouse press on one cell, drag to another, release there.
void Drag(QTableWidget &grid, int row0, int column0, int row1, int column1)
{
    // Press, move and release are sent as separate events so the editor sees a drag from the first
    // cell, not two clicks.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, row0, column0));
    QTest::mouseMove(grid.viewport(), CellCentre(grid, row1, column1));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, row1, column1));
}

} // namespace

class TestGridEditor : public QObject
{
    Q_OBJECT

private slots:
    // Cases that expect UnsavedChanges or GridSelected to be false depend on this reset running
    // before each case.
    void init() { ResetAppState(); }

    void firstDigitReplacesAndEscRestores_data()
    {
        QTest::addColumn<bool>("users");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("group share") << true << 1 << 2;
        QTest::newRow("sales volume") << false << 2 << 2;
        QTest::newRow("sales year") << false << 1 << 1;
    }
    // On a freshly entered cell the first typed character is expected to replace the content, so
    // "25" followed by typing "30" gives "30" and not "2530"; Escape brings back "25".
    void firstDigitReplacesAndEscRestores()
    {
        QFETCH(bool, users);
        QFETCH(int, row);
        QFETCH(int, column);
        auto grid = users ? UsersGrid(2) : SalesGrid(3);
        GridEditor editor(grid.get(), users ? GridEditor::Kind::Users : GridEditor::Kind::Sales);
        SetText(*grid, row, column, QStringLiteral("25"));
        grid->setCurrentCell(row, column);

        QTest::keyClicks(grid.get(), QStringLiteral("30"));
        QCOMPARE(Text(*grid, row, column), QStringLiteral("30"));
        QVERIFY(UnsavedChanges);
        QTest::keyClick(grid.get(), Qt::Key_Escape);
        QCOMPARE(Text(*grid, row, column), QStringLiteral("25"));

        // After a key that does not type, a digit no longer replaces the content.
        QTest::keyClick(grid.get(), Qt::Key_Shift);
        // The Shift press disarmed replacement, so the 5 appends: "25" becomes "255".
        QTest::keyClick(grid.get(), Qt::Key_5);
        QCOMPARE(Text(*grid, row, column), QStringLiteral("255"));

        // Nor after a copy: Ctrl+C also types a control character into the cell just entered.
        grid->setCurrentCell(row + 1, column);
        grid->setCurrentCell(row, column);
        QTest::keyClick(grid.get(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(grid.get(), Qt::Key_1);
        QCOMPARE(Text(*grid, row, column), QStringLiteral("2551"));
    }

    void escRestoresTheTextTheCellWasEnteredWith()
    {
        auto grid = SalesGrid(2);
        GridEditor editor(grid.get(), GridEditor::Kind::Sales);
        SetText(*grid, 1, 2, QStringLiteral("25"));
        SetText(*grid, 2, 2, QStringLiteral("600"));
        grid->setCurrentCell(1, 2);
        QTest::keyClicks(grid.get(), QStringLiteral("7"));
        // The Escape below must restore 600, the text row 2 had when it was entered, and must
        // leave row 1's "7" in place.
        grid->setCurrentCell(2, 2);
        // Two backspaces chop one character each: "600", then "60", then "6".
        QTest::keyClick(grid.get(), Qt::Key_Backspace);
        QTest::keyClick(grid.get(), Qt::Key_Backspace);
        QCOMPARE(Text(*grid, 2, 2), QStringLiteral("6"));
        QTest::keyClick(grid.get(), Qt::Key_Escape);
        QCOMPARE(Text(*grid, 2, 2), QStringLiteral("600"));
        QCOMPARE(Text(*grid, 1, 2), QStringLiteral("7"));
    }

    void charactersFilteredByColumn_data()
    {
        QTest::addColumn<bool>("users");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("beeps");
        // The leading blank is dropped while the inner one stays, and no beep is expected.
        QTest::newRow("group name keeps inner blanks") << true << 1 << " Sul b"
                                                       << "Sul b" << 0;
        QTest::newRow("group name, comma as point") << true << 1 << "a,1"
                                                    << "a.1" << 0;
        QTest::newRow("share refuses letters") << true << 2 << "3x3"
                                               << "33" << 1;
        QTest::newRow("share, comma as point") << true << 2 << "33,5"
                                               << "33.5" << 0;
        QTest::newRow("month takes letters") << false << 0 << "jan"
                                             << "jan" << 0;
        // Only the refused "a" beeps; the digits on either side are kept, so "20a0" becomes "200".
        QTest::newRow("year refuses letters") << false << 1 << "20a0"
                                              << "200" << 1;
        QTest::newRow("volume refuses blank") << false << 2 << "1 2"
                                              << "12" << 1;
        QTest::newRow("volume, comma as point") << false << 2 << "1234,5"
                                                << "1234.5" << 0;
    }
    // The recorder is built before the grid and editor so that it catches every beep the typing
    // causes.
    void charactersFilteredByColumn()
    {
        QFETCH(bool, users);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(int, beeps);
        MessageRecorder recorder;
        auto grid = users ? UsersGrid(2) : SalesGrid(3);
        GridEditor editor(grid.get(), users ? GridEditor::Kind::Users : GridEditor::Kind::Sales);
        grid->setCurrentCell(1, column);
        QTest::keyClicks(grid.get(), typed);
        QCOMPARE(Text(*grid, 1, column), expected);
        QCOMPARE(recorder.beeps(), beeps);
    }

    void totalRowAndTitlesAreNotEdited()
    {
        MessageRecorder recorder;
        auto grid = UsersGrid(2);
        GridEditor editor(grid.get(), GridEditor::Kind::Users);
        // On the total row and the row numbers digits, Delete and Backspace pass silently;
        // other characters beep.
        grid->setCurrentCell(3, 2);
        QTest::keyClicks(grid.get(), QStringLiteral("5,"));
        QTest::keyClick(grid.get(), Qt::Key_Delete);
        QTest::keyClick(grid.get(), Qt::Key_Backspace);
        QCOMPARE(recorder.beeps(), 0);
        QTest::keyClicks(grid.get(), QStringLiteral("a"));
        QCOMPARE(recorder.beeps(), 1);
        QCOMPARE(Text(*grid, 3, 2), QStringLiteral("100,00"));
        grid->setCurrentCell(1, 0);
        // A digit in the row-number column is also expected to pass silently, so the count stays
        // at 1 and the text stays "1".
        QTest::keyClicks(grid.get(), QStringLiteral("7"));
        QCOMPARE(Text(*grid, 1, 0), QStringLiteral("1"));
        QCOMPARE(recorder.beeps(), 1);
        grid->setCurrentCell(0, 1);
        // On the title row both characters beep, the digit included, taking the count from 1 to 3.
        // None of these keys sets UnsavedChanges.
        QTest::keyClicks(grid.get(), QStringLiteral("7x"));
        QCOMPARE(Text(*grid, 0, 1), QStringLiteral("Grupos"));
        QVERIFY(!UnsavedChanges);
        QCOMPARE(recorder.beeps(), 3);
    }

    void deleteAndBackspace_data()
    {
        QTest::addColumn<bool>("users");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("beeps");
        QTest::newRow("delete empties") << true << int(Qt::Key_Delete) << "25"
                                        << "" << 0;
        QTest::newRow("delete on empty beeps") << false << int(Qt::Key_Delete) << ""
                                               << "" << 1;
        QTest::newRow("backspace chops") << false << int(Qt::Key_Backspace) << "25"
                                         << "2" << 0;
        QTest::newRow("backspace on empty beeps") << true << int(Qt::Key_Backspace) << ""
                                                  << "" << 1;
    }
    void deleteAndBackspace()
    {
        QFETCH(bool, users);
        QFETCH(int, key);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, beeps);
        MessageRecorder recorder;
        auto grid = users ? UsersGrid(2) : SalesGrid(3);
        GridEditor editor(grid.get(), users ? GridEditor::Kind::Users : GridEditor::Kind::Sales);
        SetText(*grid, 1, 2, before);
        grid->setCurrentCell(1, 2);
        QTest::keyClick(grid.get(), Qt::Key(key));
        QCOMPARE(Text(*grid, 1, 2), after);
        QCOMPARE(recorder.beeps(), beeps);
        // UnsavedChanges is expected exactly when the key changed something: the two rows that
        // beep (keys on an empty cell) leave it false.
        QCOMPARE(UnsavedChanges, beeps == 0);
    }

    void longTextKeepsGrowingWithABeep()
    {
        MessageRecorder recorder;
        auto grid = SalesGrid(1);
        GridEditor editor(grid.get(), GridEditor::Kind::Sales);
        // The stored text starts with a blank and has 20 digits. After the comma, typed as a
        // point, the expected text has lost the blank and has the point appended, with one beep
        // and UnsavedChanges still false.
        SetText(*grid, 1, 2, QStringLiteral(" 12345678901234567890"));
        grid->setCurrentCell(1, 2);
        QTest::keyClicks(grid.get(), QStringLiteral(","));
        QCOMPARE(Text(*grid, 1, 2), QStringLiteral("12345678901234567890."));
        QCOMPARE(recorder.beeps(), 1);
        QVERIFY(!UnsavedChanges);
    }

    void enterMovesOn_data()
    {
        QTest::addColumn<bool>("users");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QList<QPoint>>("path"); // (row, column) after each Enter
        // Group names run down onto the total row, (3,1), then Enter moves to the first share,
        // (1,2), skipping the titles.
        QTest::newRow("group names onto the total row, then shares")
            << true << 2 << 1 << QList<QPoint>{{3, 1}, {1, 2}, {2, 2}};
        QTest::newRow("total row of the shares stays") << true << 3 << 2 << QList<QPoint>{{3, 2}};
        // In the sales grid Enter on the last row, (3,0), wraps to the first data row of the next
        // column, (1,1).
        QTest::newRow("sales wrap to the next column")
            << false << 2 << 0 << QList<QPoint>{{3, 0}, {1, 1}};
        QTest::newRow("last sales cell stays") << false << 3 << 2 << QList<QPoint>{{3, 2}};
    }
    void enterMovesOn()
    {
        QFETCH(bool, users);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QList<QPoint>, path);
        auto grid = users ? UsersGrid(2) : SalesGrid(3);
        GridEditor editor(grid.get(), users ? GridEditor::Kind::Users : GridEditor::Kind::Sales);
        grid->setCurrentCell(row, column);
        for (const QPoint &cell : path) {
            // After each Enter the new current cell must match the next point of the path, with x
            // taken as the row and y as the column.
            QTest::keyClick(grid.get(), Qt::Key_Return);
            QCOMPARE(QPoint(grid->currentRow(), grid->currentColumn()), cell);
        }
    }

    void ctrlCCopiesTheSelection_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("expected");
        // With cells 01 2000 500 on row 1 and 02 2000 600 on row 2, each copied row starts with a
        // tab. A selection made rightward first gives a line of one tab per column; one made
        // leftward gives that line empty.
        QTest::newRow("two rows, three columns, downward")
            << QPoint(1, 0) << QPoint(2, 2) << "\t\t\t\r\n\t01\t2000\t500\r\n\t02\t2000\t600";
        QTest::newRow("made leftward: no column tabs")
            << QPoint(1, 2) << QPoint(2, 0) << "\r\n\t01\t2000\t500\r\n\t02\t2000\t600";
        QTest::newRow("one cell") << QPoint(2, 2) << QPoint(2, 2) << "\t\r\n\t600";
    }
    void ctrlCCopiesTheSelection()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QString, expected);
        auto grid = SalesGrid(2);
        GridEditor editor(grid.get(), GridEditor::Kind::Sales);
        const QStringList cells{"01", "2000", "500", "02", "2000", "600"};
        for (int i = 0; i < 6; ++i)
            SetText(*grid, 1 + i / 3, i % 3, cells[i]);
        Show(*grid);
        // The points are (row, column), so from.x() is passed as the row and from.y() as the
        // column.
        Click(*grid, from.x(), from.y());
        Click(*grid, to.x(), to.y(), Qt::ShiftModifier);
        QVERIFY(GridSelected);
        SetClipboardText(QStringLiteral("before"));

        // Unlike Ctrl+C on a cell merely entered, copying a selection is expected to clear
        // GridSelected and leave the cell text unchanged.
        QTest::keyClick(grid.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(ClipboardText(), expected);
        QVERIFY(!GridSelected);
        QCOMPARE(Text(*grid, 2, 2), QStringLiteral("600"));
    }

    void ctrlCOnTheTotalRowDoesNothing()
    {
        // UsersGrid(1) puts the total row at row 2, where Ctrl+C must leave the clipboard's
        // "before" untouched.
        auto grid = UsersGrid(1);
        GridEditor editor(grid.get(), GridEditor::Kind::Users);
        grid->setCurrentCell(2, 1);
        SetClipboardText(QStringLiteral("before"));
        QTest::keyClick(grid.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(ClipboardText(), QStringLiteral("before"));
        QCOMPARE(Text(*grid, 2, 1), QStringLiteral("TOTAL"));
    }

    void pressMarksTheGridAndUnmarksCharts_data()
    {
        QTest::addColumn<bool>("users");
        QTest::addColumn<bool>("chartMarked");
        QTest::newRow("group grid, chart marked") << true << true;
        QTest::newRow("group grid, none marked") << true << false;
        QTest::newRow("sales grid, chart marked") << false << true;
        QTest::newRow("sales grid, none marked") << false << false;
    }
    void pressMarksTheGridAndUnmarksCharts()
    {
        QFETCH(bool, users);
        QFETCH(bool, chartMarked);
        auto grid = users ? UsersGrid(1) : SalesGrid(1);
        GridEditor editor(grid.get(), users ? GridEditor::Kind::Users : GridEditor::Kind::Sales);
        int unmarkCalls = 0;
        // The callback's return value is varied, yet a click is expected to call it exactly once
        // and to set GridSelected either way.
        editor.setUnmarkCharts([&] {
            ++unmarkCalls;
            return chartMarked;
        });
        Show(*grid);
        Click(*grid, 1, 1);
        QVERIFY(GridSelected);
        QCOMPARE(unmarkCalls, 1); // the window takes the marks from its charts
    }

    void fillDownByMouse_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<QStringList>("filled"); // rows 2..toRow
        // Months continue from the typed one and wrap after 12, always as two digits: 11 dragged
        // to row 4 fills rows 2..4 with 12, 01 and 02. A month outside 1..12, such as 13, fills
        // nothing.
        QTest::newRow("months wrap after December")
            << 0 << "11" << 4 << QStringList{"12", "01", "02"};
        QTest::newRow("months with two digits") << 0 << "1" << 3 << QStringList{"02", "03"};
        QTest::newRow("month out of range: nothing") << 0 << "13" << 3 << QStringList{"", ""};
        QTest::newRow("years copied")
            << 1 << "2000" << 12 << QStringList{"2000", "2000", "2000", "2000", "2000", "2000",
                                                "2000", "2000", "2000", "2000", "2000"};
        QTest::newRow("volumes copied") << 2 << "500" << 3 << QStringList{"500", "500"};
    }
    void fillDownByMouse()
    {
        QFETCH(int, column);
        QFETCH(QString, first);
        QFETCH(int, toRow);
        QFETCH(QStringList, filled);
        auto grid = SalesGrid(12);
        GridEditor editor(grid.get(), GridEditor::Kind::Sales);
        Show(*grid);
        Click(*grid, 1, column);
        QTest::keyClicks(grid.get(), first);
        Drag(*grid, 1, column, toRow, column);
        // Entry filled[r - 2] is the expected text for row r, since filling starts on row 2.
        for (int r = 2; r <= toRow; ++r)
            QCOMPARE(Text(*grid, r, column), filled[r - 2]);
        QCOMPARE(Text(*grid, 1, column), first);
        // When anything was filled, the current cell is expected on the drag's last row, with the
        // selection a single one-row range.
        if (!filled.first().isEmpty()) {
            QCOMPARE(grid->currentRow(), toRow);
            QCOMPARE(grid->selectedRanges().size(), 1);
            QCOMPARE(grid->selectedRanges().first().rowCount(), 1);
        }
    }

    void fillDownNeedsAFreshPressDownward()
    {
        auto grid = SalesGrid(6);
        GridEditor editor(grid.get(), GridEditor::Kind::Sales);
        Show(*grid);
        SetText(*grid, 4, 1, QStringLiteral("2001"));
        // Only a downward drag in a single column fills: dragging up from row 4 to row 2 leaves
        // rows 2 and 3 empty.
        Drag(*grid, 4, 1, 2, 1); // upward
        QCOMPARE(Text(*grid, 3, 1), QString());
        QCOMPARE(Text(*grid, 2, 1), QString());
        Drag(*grid, 4, 1, 5, 2); // a block over two columns is for copying
        QCOMPARE(Text(*grid, 5, 1), QString());

        // A key typed after the press disarms it: extending by keyboard fills nothing.
        Click(*grid, 4, 1);
        // A plain click, press and release, is expected to leave the fill disarmed before any key
        // is typed.
        QVERIFY(!editor.fillDownArmed());
        QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(Text(*grid, 5, 1), QString());
    }

    void failedKeyDownShowsTheError()
    {
        MessageRecorder recorder;
        auto grid = SalesGrid(1);
        GridEditor editor(grid.get(), GridEditor::Kind::Sales);
        SetText(*grid, 1, 2, QStringLiteral("25"));
        grid->setCurrentCell(1, 2);
        // keyDownProbe throws on the C key, so the editor's key handling fails in the middle of
        // Ctrl+C.
        editor.keyDownProbe = [](int key) {
            if (key == Qt::Key_C)
                throw std::runtime_error("clipboard");
        };
        QTest::keyClick(grid.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(recorder.beeps(), 1);
        QCOMPARE(recorder.messages().size(), std::size_t(1));
        const RecordedMessage &m = recorder.messages().front();
        // The expected message carries its own fixed text and not the exception's "clipboard"
        // text. It comes with one beep and the critical icon, and the cell keeps "25".
        QCOMPARE(m.text, QStringLiteral("Um erro ocorreu:  5"));
        QCOMPARE(m.title, QStringLiteral("Aviso do Veltrio 2000"));
        QCOMPARE(m.icon, MessageIcon::Critical);
        QCOMPARE(Text(*grid, 1, 2), QStringLiteral("25"));
    }
};

VELTRIO_GUI_TEST_MAIN(TestGridEditor)
#include "tst_grideditor.moc"
