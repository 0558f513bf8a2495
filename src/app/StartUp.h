#pragma once

// The program's entry: the shared state, the database, the splash and the main window.

#include <QString>

// Sets the scale factors and paths for the program in appFolder, opens the database and shows
// the splash window, which opens the main window. A database that cannot be opened, or is not
// a product database, is reported (naming the file and the reason) and false comes back: the
// program then ends without touching the file.
bool StartUp(const QString &appFolder);

// Deletes the main window and the splash and closes the database (the end of a run or a test).
void ShutDown();
