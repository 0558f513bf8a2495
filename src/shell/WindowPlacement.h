#pragma once

// Placing windows on the screen.

class QWidget;

enum class ScreenArea { Available, Whole }; // without or with the task bar's part
enum class VerticalPlace { Centre, UpperThird };

// Centres the window horizontally on the primary screen; vertically in the middle, or a third of
// the free height from the top (the dialogs).
void CentreOnScreen(QWidget *window, VerticalPlace vertical = VerticalPlace::Centre,
                    ScreenArea area = ScreenArea::Available);
