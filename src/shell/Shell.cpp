#include "Shell.h"

#include "Platform.h"
#include "model/AppState.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QVariant>

namespace {

MainWindowHost *g_host = nullptr;

const char *const ClosingProperty = "veltrioClosing";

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
    if (!area)
        return nullptr;
    for (QMdiSubWindow *sub : area->subWindowList()) {
        QWidget *window = sub->widget();
        if (window && window->objectName() == objectName &&
            !window->property(ClosingProperty).toBool() && !sub->property(ClosingProperty).toBool())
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
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(MainWindow()->windowIcon());
    sub->resize(TwipsToPixels(7400 * ScaleX), TwipsToPixels(5300 * ScaleY));
    sub->move(0, 0);
    g_host->adoptChildWindow(window);
    sub->show();
    area->setActiveSubWindow(sub);
    return sub;
}

void MarkChildWindowClosing(QWidget *window, bool closing)
{
    if (window)
        window->setProperty(ClosingProperty, closing);
}

void CloseChildWindow(const QString &objectName)
{
    QWidget *window = FindChildWindow(objectName);
    if (!window)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        sub->setProperty(ClosingProperty, true);
        if (!sub->close())
            sub->setProperty(ClosingProperty, false); // the window refused: it stays findable
    } else {
        window->close();
    }
}

QPrinter &SharedPrinter()
{
    static QPrinter fallback;
    return g_host ? g_host->printer() : fallback;
}
