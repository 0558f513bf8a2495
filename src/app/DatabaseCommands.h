#pragma once

// The product database the desktop program uses: the one remembered at start, the choice of
// another in "Ferramentas > Banco de Dados…", and what the status bar says of it.

#include "database/ProductDatabase.h"

#include <QString>

class QWidget;

// Opens the remembered database (the file in DatabasePath when none was chosen), asking for a
// password when a server wants one. A chosen database that cannot be used is reported and the
// dialog offered; without a new choice the program runs on the file in DatabasePath. False,
// after a message, when that file cannot be opened either: the program then ends.
bool OpenStartDatabase();

// "Ferramentas > Banco de Dados…": the dialog; on OK the open product is closed (the save
// question first) and the chosen database opened and remembered. A database that cannot be used
// is reported and the one in use stays. The status bar's text is the caller's (DatabaseInUseText).
void ChooseDatabase(QWidget *parent);

// Before a command and after a failed one, on a server: a connection the server dropped is made
// again, so that a new attempt succeeds once the server is back. A failure when the connection
// could not be made again (why, for the user).
DbResult RestoreLostConnection();

// The database in use in a few words: the file's path, or user@host:port/database.
QString DatabaseInUseText();
