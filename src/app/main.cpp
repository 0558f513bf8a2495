// veltrio: the desktop program.

#include "StartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrio 2000"));
    if (!StartUp(QCoreApplication::applicationDirPath()))
        return 1;
    const int status = QApplication::exec();
    ShutDown();
    return status;
}
