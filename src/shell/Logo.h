#pragma once

// The program's logo, drawn in code: a density curve on a blue tile.

#include <QPixmap>

QPixmap ProgramLogo(int size);
