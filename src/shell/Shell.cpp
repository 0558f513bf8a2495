/*
 * Routes the child windows' requests to the registered main window host, falling back to top-level
 * windows or the active window when no host is set. A dynamic property on the frame or on the
 * window marks a window as closing. Lookups made while close handlers run therefore skip it, and a
 * refused close makes the window findable again.
 */
#include "Shell.h"

#include "ChildWindow.h"
#include "Platform.h"
#include "model/AppState.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QVariant>

namespace {

// Null until SetMainWindowHost registers the main window; every function here checks it.
MainWindowHost *g_host = nullptr;

const char *const ClosingProperty = "veltrioClosing";

bool IsClosing(const QMdiSubWindow *sub)
{
    return sub->property(ClosingProperty).toBool() || IsChildWindowClosing(sub->widget());
}

// Closes the frame of a child window; false when the window refused (it stays findable).
bool CloseFrame(QMdiSubWindow *sub)
{
    // Marked before close() so that handlers running inside the close do not find this window
    // again.
    sub->setProperty(ClosingProperty, true);
    if (sub->close())
        return true;
    sub->setProperty(ClosingProperty, false);
    return false;
}

} // namespace

void SetMainWindowHost(MainWindowHost *host)
{
    g_host = host;
}

QMainWindow *MainWindow()
{
    return g_host ? g_host->mainWindow() : nullptr;
}

QMdiArea *MdiArea()
{
    return g_host ? g_host->mdiArea() : nullptr;
}

void ShowStatus(const QString &text)
{
    if (g_host)
        g_host->showStatus(text);
}

QWidget *FindChildWindow(const QString &objectName)
{
    QMdiArea *area = MdiArea();
    if (!area) { // without the main window, windows show on their own
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == objectName && !IsChildWindowClosing(window))
                return window;
        return nullptr;
    }
    for (QMdiSubWindow *sub : area->subWindowList()) {
        QWidget *window = sub->widget();
        if (window && window->objectName() == objectName && !IsClosing(sub))
            return window;
    }
    return nullptr;
}

QMdiSubWindow *AddChildWindow(QWidget *window)
{
    QMdiArea *area = MdiArea();
    if (!area)
        return nullptr;
    QMdiSubWindow *sub = area->addSubWindow(window);
    // The frame deletes itself, and the window it holds, when it is closed.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(MainWindow()->windowIcon());
    // At ScaleX and ScaleY of 1, 7400 × 5300 twips at 15 twips a pixel is about 493 × 353 pixels.
    sub->resize(TwipsToPixels(7400 * ScaleX), TwipsToPixels(5300 * ScaleY));
    sub->move(0, 0);
    // The host connects the window's signals here, before the frame is shown.
    g_host->adoptChildWindow(window);
    sub->show();
    area->setActiveSubWindow(sub);
    return sub;
}

QWidget *ActiveChildWindow()
{
    // Without the main window a window shows on its own: the active one is in front.
    return g_host ? g_host->activeChildWindow() : QApplication::activeWindow();
}

void MarkChildWindowClosing(QWidget *window, bool closing)
{
    if (window)
        window->setProperty(ClosingProperty, closing);
}

bool IsChildWindowClosing(const QWidget *window)
{
    return window && window->property(ClosingProperty).toBool();
}

void CloseChildWindow(const QString &objectName)
{
    QWidget *window = FindChildWindow(objectName);
    if (!window)
        return;
    if (QMdiSubWindow *sub = SubWindowOf(window))
        CloseFrame(sub);
    else
        window->close();
}

bool CloseProductWindows()
{
    QMdiArea *area = MdiArea();
    if (!area)
        return true;
    bool closed = true;
    // A window's own close may close others (the data entry window's closes the product).
    QList<QPointer<QMdiSubWindow>> frames;
    for (QMdiSubWindow *sub : area->subWindowList())
        frames.append(sub);
    for (const QPointer<QMdiSubWindow> &sub : frames) {
        if (sub && qobject_cast<ChildWindow *>(sub->widget()) && !IsClosing(sub))
            closed = CloseFrame(sub) && closed;
    }
    return closed;
}

QMdiSubWindow *SubWindowOf(QObject *window)
{
    // Walks up from the window through its parents, so a widget inside a child window also finds
    // its frame.
    for (QObject *o = window; o; o = o->parent()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(o))
            return sub;
    }
    return nullptr;
}

QPrinter &SharedPrinter()
{
    // Used while no host is registered.
    static QPrinter fallback;
    return g_host ? g_host->printer() : fallback;
}
