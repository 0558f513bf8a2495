#include "DataFolder.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

QString DatabaseFolder(const QString &appFolder)
{
    // access() and not QFileInfo::isWritable(): it answers for the real user, as the open will.
    if (::access(QFile::encodeName(appFolder).constData(), W_OK) == 0)
        return appFolder;
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = QDir(userData).filePath(QStringLiteral("Veltrio"));
    QDir().mkpath(folder);
    return folder;
}
