#include "ChildWindow.h"

#include <QEvent>

bool ChildWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event); // runs closeEvent
    if (event->type() == QEvent::Close && event->isAccepted())
        emit closed();
    return handled;
}
