#pragma once

// The program's entry: the shared state, the database, the splash and the main window.

#include <QString>

// Sets the scale factors and paths for the program in appFolder, opens the database (the one
// chosen in "Banco de Dados…", else the file beside the program or in the user's data folder;
// see OpenStartDatabase) and shows the splash window, which opens the main window. A database
// that cannot be opened, or is not a product database, is reported (naming it and the reason);
// when the program's own file cannot be used either, false comes back: the program then ends
// without touching the file.
bool StartUp(const QString &appFolder);

// Deletes the main window and the splash and closes the database (the end of a run or a test).
void ShutDown();
