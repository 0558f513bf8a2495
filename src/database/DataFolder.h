#pragma once

#include <QString>

// The folder that holds the product database and its backups. The user's data folder
// ($XDG_DATA_HOME/Veltrio, usually ~/.local/share/Veltrio, created when missing) unless the
// program's own folder is writable and either is a build tree's output folder (the program run
// as scripts/run starts it) or already holds a "Produtos.MDB": an installed program keeps the
// user's products in one place whatever prefix it was installed to, even a writable one.
QString DatabaseFolder(const QString &appFolder);

// The same rule in words, for the batch interface's help.
extern const char *const DatabaseFolderHelp;
