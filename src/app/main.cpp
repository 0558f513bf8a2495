// veltrio: the desktop program.

#include "StartUp.h"
#include "database/DataFolder.h"
#include "shell/Translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrio 2000"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.veltrio.Veltrio"));
    InstallQtTranslations();
    if (!StartUp(DatabaseFolder(QCoreApplication::applicationDirPath())))
        return 1;
    const int status = QApplication::exec();
    ShutDown();
    return status;
}
