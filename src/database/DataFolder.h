#pragma once

#include <QString>

// The folder that holds the product database and its backups: the program's own folder when the
// program may write there (a build tree, a copy unpacked by the user), otherwise the user's data
// folder ($XDG_DATA_HOME/Veltrio, usually ~/.local/share/Veltrio), created when missing. An
// installed program's folder (/usr/bin, /usr/local/bin) is not the user's to write.
QString DatabaseFolder(const QString &appFolder);
