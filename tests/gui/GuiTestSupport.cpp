/*
 * Test helpers that drive the running program through its windows: they start it on a temporary
 * folder, answer modal dialogs, trigger menu actions by object name, find and click controls, and
 * print to PDF, then inspect the PDF with the external pdfimages and pdftocairo tools. Dialogs are
 * answered by polling QApplication::activeModalWidget every 10 ms. The hook must be armed before
 * the step that opens the dialog, because that dialog's own event loop is what runs the poll.
 * ProgramFixture frames each case: beginCase makes the folder and a message recorder and then
 * launches, and endCase shuts the program down and releases them.
 */
#include "GuiTestSupport.h"

#include "TestSupport.h"

#include "app/StartUp.h"
#include "shell/ChartControl.h"
#include "shell/FrmMensagem.h"
#include "shell/OpenForm.h"
#include "shell/Shell.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <qcustomplot.h>

#include <algorithm>
#include <memory>

// Unlike WhenModal, this hook keeps polling until it fires, is cancelled or is destroyed. m_ran
// records whether the action ran.
ModalHook::ModalHook(std::function<void(QWidget *)> action) : m_timer(new QTimer)
{
    m_timer->setInterval(10);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopping before the action keeps a later tick from answering a second dialog that the
        // action opens.
        m_timer->stop();
        m_ran = true;
        action(modal);
    });
    m_timer->start();
}

ModalHook::~ModalHook()
{
    cancel();
}

void ModalHook::cancel()
{
    if (m_timer) {
        m_timer->stop();
        // The timer has no parent, so it is released here, with its deletion deferred to the event
        // loop.
        m_timer->deleteLater();
    }
}

void WhenModal(std::function<void(QWidget *)> action)
{
    // Gives up after two seconds, so that a test that failed before its dialog showed does not
    // leave the hook to answer the next test's dialogs.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // 200 attempts at 10 ms make the two seconds. The count is held in a shared pointer so that
    // the copied lambda can count it down between ticks.
    auto attempts = std::make_shared<int>(200);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, attempts] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (--*attempts == 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void StartProgram(const QString &folder)
{
    QVERIFY(StartUp(folder));
    OpenForm *splash = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<OpenForm *>(w))
            splash = found;
    QVERIFY(splash);
    splash->TimerOpening_Timer(); // the two ticks, without waiting
    splash->TimerOpening_Timer();
    QVERIFY(MainWindow() && MainWindow()->isVisible());
}

void ProgramFixture::beginCase(Launch how)
{
    PinTestEnvironment();
    // Each case gets a fresh folder, so no database or settings carry over from the case before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_messages = std::make_unique<MessageRecorder>();
    launch(how);
}

void ProgramFixture::launch(Launch how)
{
    if (how == Launch::Later)
        return;
    // The database the program would make at its first start, copied: a case that prepared none
    // starts on the examples without paying for making them.
    const QString database = QDir(m_dir->path()).filePath(QStringLiteral("Produtos.MDB"));
    if (!QFileInfo::exists(database))
        CopyExampleDatabase(database);
    StartProgram(m_dir->path());
    // Launch::Shown stops once the window is visible. The other launches also wait until the main
    // window is active, so that simulated keys and clicks reach it.
    if (QTest::currentTestFailed() || how == Launch::Shown)
        return;
    MainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
}

void ProgramFixture::endCase()
{
    // The program is shut down before the folder that holds its database is removed.
    ShutDown();
    SetFileQuestion({});
    m_messages.reset();
    m_dir.reset();
}

void RunProgressTick()
{
    // Checks that the progress window armed its 500 ms single-shot timer, then fires the tick
    // directly instead of waiting. After the tick the window must be gone.
    const FrmMensagem *progress = FrmMensagem::Instance();
    QVERIFY2(progress, "no progress window");
    QVERIFY(progress->timer()->isSingleShot());
    QCOMPARE(progress->timer()->interval(), 500);
    QVERIFY(progress->timer()->isActive());
    // What the command queued runs before the tick, as it does within the half second.
    QCoreApplication::processEvents();
    if (FrmMensagem *waiting = FrmMensagem::Instance())
        waiting->Timer1_Timer();
    QVERIFY(!FrmMensagem::Instance());
}

QAction *MenuAction(const QString &objectName)
{
    QMainWindow *main = MainWindow();
    return main ? main->findChild<QAction *>(objectName) : nullptr;
}

void OpenProduct(const QString &name)
{
    bool chosen = false;
    WhenModal([&](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("ListProduto"));
        // If no item matches the name, value(0) yields null, so chosen stays false, yet OK is
        // still clicked to close the dialog.
        list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
        chosen = list->currentItem() != nullptr;
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")),
                          Qt::LeftButton);
    });
    // The hook above must already be armed, since this trigger opens the modal list.
    MenuAction(QStringLiteral("MenuFile(2)"))->trigger();
    QVERIFY2(chosen, qPrintable(QStringLiteral("no product %1 in the list").arg(name)));
}

QWidget *FindControl(const QString &name, const char *className, const QString &window)
{
    // Returns the first widget with that object name that inherits className. A null parent yields
    // null.
    const auto find = [&](QObject *parent) -> QWidget * {
        if (!parent)
            return nullptr;
        for (QWidget *w : parent->findChildren<QWidget *>(name))
            if (w->inherits(className))
                return w;
        return nullptr;
    };
    // The open child window first: a closed one may still wait for its deletion.
    QWidget *found = find(FindChildWindow(window));
    if (!found)
        found = find(MainWindow());
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}

QPoint CellCentre(const QTableWidget *grid, int row, int column)
{
    return grid->visualRect(grid->model()->index(row, column)).center();
}

void ClickCell(QTableWidget *grid, int row, int column, Qt::KeyboardModifiers mods)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, CellCentre(grid, row, column));
}

void ClickChart(ChartControl *chart, Qt::MouseButton button)
{
    QTest::mouseClick(chart->plot(), button, {}, chart->plot()->rect().center());
}

int PrintToPdf(const QString &file)
{
    QPrinter &printer = SharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    MenuAction(QStringLiteral("MenuFile(6)"))->trigger();
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(pdf.readAll());
    // The lookahead excludes the /Pages tree node, so only page objects count. The result is -1
    // when the file was not written.
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

PdfGraphics InspectPdf(const QString &file)
{
    PdfGraphics graphics;
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    if (!list.waitForFinished(30000) || list.exitCode() != 0)
        return graphics;
    // Two heading lines, then one line per image; x-ppi and y-ppi are the 13th and 14th columns.
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n');
    // Starting at 2 skips the headings, and lines with fewer than 14 columns, such as the trailing
    // empty line, are passed over.
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].simplified().split(u' ');
        if (columns.size() < 14)
            continue;
        // Each image counts at the lower of its two resolutions. The first image seeds
        // lowestImageDpi, and every later one can only lower it.
        const double dpi = std::min(columns[12].toDouble(), columns[13].toDouble());
        graphics.lowestImageDpi =
            graphics.images == 0 ? dpi : std::min(graphics.lowestImageDpi, dpi);
        ++graphics.images;
    }
    QTemporaryDir folder;
    const QString svg = folder.filePath(QStringLiteral("page.svg"));
    QProcess convert;
    convert.start(QStringLiteral("pdftocairo"), {QStringLiteral("-svg"), file, svg});
    QFile drawn(svg);
    if (!convert.waitForFinished(30000) || convert.exitCode() != 0 ||
        !drawn.open(QIODevice::ReadOnly))
        return graphics;
    graphics.paths = int(drawn.readAll().count("<path"));
    // read stays false when either tool fails, so callers can tell a failed inspection from a PDF
    // without graphics.
    graphics.read = true;
    return graphics;
}
