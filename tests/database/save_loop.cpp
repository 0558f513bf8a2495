// Saves the two versions of one product in turn, forever, on the database named by the first
// argument; prints a line after each save. A test kills it part way through a save.

#include "SaveLoop.h"
#include "database/ProductDatabase.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (!OpenProductDatabase(path))
        return 1;
    const QString backup = QFileInfo(path).absoluteDir().filePath(QStringLiteral("Backup.mdb"));
    for (int i = 0;; ++i) {
        if (!OverwriteProduct(SaveLoopVersion(i % 2), backup))
            return 1;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
