#pragma once

// Helpers for driving the program's windows in tests: starting the program, menus, modal dialogs,
// opening a product, finding controls of the child windows, grid cells.

#include "shell/Platform.h"
#include "windows/GridCells.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <Qt>

#include <functional>
#include <memory>

class ChartControl;
class QAction;
class QTableWidget;
class QWidget;

// Runs the action on the next modal dialog as soon as it shows (modal loops block the test).
// The hook keeps looking until a dialog shows or it is cancelled (or destroyed), so a test that
// expects no dialog cancels it after the command instead of waiting for it to run out.
class ModalHook
{
public:
    explicit ModalHook(std::function<void(QWidget *)> action);
    ~ModalHook();
    ModalHook(const ModalHook &) = delete;
    ModalHook &operator=(const ModalHook &) = delete;

    void cancel();
    bool ran() const { return m_ran; }

private:
    QPointer<QTimer> m_timer;
    bool m_ran = false;
};

// The fire-and-forget form, for a dialog that the command is certain to show.
void WhenModal(std::function<void(QWidget *)> action);

// Starts the program in the folder (its database there) and runs the splash's two ticks at once,
// so that the main window shows. Fails the test when it does not.
void StartProgram(const QString &folder);

// What a test of the whole program sets up for each case, in its init() and cleanup(): the pinned
// environment, a temporary folder for the program's database (a copy of ExampleDatabase() when
// the case put none there before the launch), the message recorder and the program started there;
// at the end the program shut down, the file question's answer removed and the recorder and the
// folder gone. A test class derives from it after QObject.
class ProgramFixture
{
protected:
    // Active: the main window shown and active (the focus moves only inside the active window);
    // Shown: shown only; Later: the case starts it.
    enum class Launch { Active, Shown, Later };
    void beginCase(Launch launch = Launch::Active);
    void launch(Launch launch = Launch::Active);
    void endCase();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MessageRecorder> m_messages;
};

// The progress window's tick, waited for as a test would wait: the window is there with its
// half-second single-shot timer running, whatever the command queued before the tick runs
// first, then the tick runs the work at once. Fails the test when the window is missing or its
// timer is not that tick.
void RunProgressTick();

// A menu entry or tool-bar button of the main window, by objectName ("MenuFile(2)", "Save").
QAction *MenuAction(const QString &objectName);

// "&Abrir", choosing the product in the list and pressing OK.
void OpenProduct(const QString &name);

// A control of the open child window (the data entry window unless named otherwise), else of the
// main window; warns and gives null when there is none.
QWidget *FindControl(const QString &name, const char *className,
                     const QString &window = QStringLiteral("frmInput"));
template <typename T>
T *Control(const QString &name, const QString &window = QStringLiteral("frmInput"))
{
    return qobject_cast<T *>(FindControl(name, T::staticMetaObject.className(), window));
}

// Grid cells through the program's own accessors.
inline QString Cell(const QTableWidget *grid, int row, int column)
{
    return CellText(grid, row, column);
}
inline void SetCell(QTableWidget *grid, int row, int column, const QString &text)
{
    SetCellText(grid, row, column, text);
}
QPoint CellCentre(const QTableWidget *grid, int row, int column);
void ClickCell(QTableWidget *grid, int row, int column, Qt::KeyboardModifiers mods = {});

// A click on a chart, as the user marks it (left) or asks for its axis scales (right).
void ClickChart(ChartControl *chart, Qt::MouseButton button = Qt::LeftButton);

// "&Imprimir" into a PDF file through the shared printer; the number of pages written, -1 when no
// file was written.
int PrintToPdf(const QString &file);

// What a PDF file draws with, read by poppler's tools: the vector paths of its pages and the
// images it holds with the lowest resolution among them (0 when it holds none).
struct PdfGraphics
{
    bool read = false; // the tools ran on the file
    int paths = 0;
    int images = 0;
    double lowestImageDpi = 0;
};
PdfGraphics InspectPdf(const QString &file);
