#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Moves the window to a point on the primary screen, inside either its whole rectangle or its
// available rectangle; without a primary screen it does nothing.
void CentreOnScreen(QWidget *window, VerticalPlace vertical, ScreenArea area)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = area == ScreenArea::Whole ? screen->geometry() : screen->availableGeometry();
    // With a free height of 1040 and a 400-pixel window, divisor 3 gives top + 213, because the
    // division is on integers.
    const int divisor = vertical == VerticalPlace::Centre ? 2 : 3;
    window->move(free.left() + (free.width() - window->width()) / 2,
                 free.top() + (free.height() - window->height()) / divisor);
}
