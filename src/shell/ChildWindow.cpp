/*
 * Opens child windows of the main window, brings them forward and runs their activation steps, and
 * reports when they close. OpenNamed finds a window by its object name or makes, names and
 * installs one. install adds it to the main window, runs load() and then activates it if its
 * sub-window is already the active one. m_activations counts the runs of activated(), so an Always
 * opening can tell whether bringing the window forward already ran them. A close marks the window
 * as closing, which stops further activations, and closed() follows only an accepted close.
 */
#include "ChildWindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

void ChildWindow::addToMainWindow()
{
    AddChildWindow(this);
}

ChildWindow *ChildWindow::OpenNamed(const QString &name, const std::function<ChildWindow *()> &make,
                                    Activation activation)
{
    auto *window = qobject_cast<ChildWindow *>(FindChildWindow(name));
    // A new window starts with no activations counted.
    const int before = window ? window->m_activations : 0;
    if (!window) {
        window = make();
        window->setObjectName(name);
        window->install();
    }
    window->bringForward();
    // Example: the window was already active, so setActiveSubWindow changes nothing and the count
    // stays equal; Always then runs activated() here. When bringing forward made it active, the
    // count has grown and this is skipped, so activated() runs only once.
    if (activation == Activation::Always && window->m_activations == before)
        window->runActivation();
    return window;
}

void ChildWindow::install()
{
    // m_loaded is still false here, so runActivation returns early; the check after load() makes
    // up for it.
    addToMainWindow(); // activates it before it is loaded: that activation does not count
    load();
    m_loaded = true;
    QMdiSubWindow *sub = SubWindowOf(this);
    if (sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
        runActivation();
}

void ChildWindow::bringForward()
{
    QMdiSubWindow *sub = SubWindowOf(this);
    if (!sub) { // shown on its own, without the main window
        if (isMinimized())
            showNormal();
        activateWindow();
        raise();
        return;
    }
    if (sub->isMinimized())
        sub->showNormal();
    if (QMdiArea *area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    sub->raise();
}

void ChildWindow::runActivation()
{
    if (!m_loaded || isClosing())
        return;
    ++m_activations;
    activated();
}

bool ChildWindow::isClosing() const
{
    return IsChildWindowClosing(this);
}

void ChildWindow::closeWindow()
{
    if (QMdiSubWindow *sub = SubWindowOf(this))
        sub->close();
    else
        close();
}

void ChildWindow::closeEvent(QCloseEvent *event)
{
    MarkChildWindowClosing(this);
    event->accept();
}

bool ChildWindow::event(QEvent *event)
{
    // Testing isAccepted after closeEvent lets a subclass that ignores the close keep closed()
    // from being emitted.
    const bool handled = QWidget::event(event); // runs closeEvent
    if (event->type() == QEvent::Close && event->isAccepted())
        emit closed();
    return handled;
}
