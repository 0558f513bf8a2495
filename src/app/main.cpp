// veltrio: the desktop program.

#include "model/AppState.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InitialiseAppState(QCoreApplication::applicationDirPath());
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Veltrio 98"));
    window.resize(960, 720);
    window.show();
    return app.exec();
}
