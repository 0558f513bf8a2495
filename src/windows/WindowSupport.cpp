#include "WindowSupport.h"

#include "shell/Platform.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QWidget>

void SetTwipsGeometry(QWidget *widget, double left, double top, double width, double height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

void FocusNextControl(QWidget *widget)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &tab);
}

QMdiSubWindow *SubWindowOf(QObject *window)
{
    for (QObject *o = window; o; o = o->parent()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(o))
            return sub;
    }
    return nullptr;
}
