#include "DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

const char *const DatabaseFolderHelp =
    "The product database is Produtos.MDB in the user's data folder,\n"
    "$XDG_DATA_HOME/Veltrio (usually ~/.local/share/Veltrio), created with the example\n"
    "products when missing. A program run from its build tree (scripts/run), or one whose\n"
    "folder already holds a Produtos.MDB, uses the database beside it instead.\n";

namespace {

// CMake writes the executables to <build>/bin, beside the build's CMakeCache.txt.
bool IsBuildOutputFolder(const QString &folder)
{
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("../CMakeCache.txt")));
}

} // namespace

QString DatabaseFolder(const QString &appFolder)
{
    // access() and not QFileInfo::isWritable(): it answers for the real user, as the open will.
    const bool writable = ::access(QFile::encodeName(appFolder).constData(), W_OK) == 0;
    const bool beside = QFileInfo::exists(QDir(appFolder).filePath(QStringLiteral("Produtos.MDB")));
    if (writable && (beside || IsBuildOutputFolder(appFolder)))
        return appFolder;
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = QDir(userData).filePath(QStringLiteral("Veltrio"));
    QDir().mkpath(folder);
    return folder;
}
