/*
 * Starts and stops the application. StartUp sets the screen scale factors, initialises the
 * application state and opens the start database. Only if the database opens does it create the
 * main window and show the splash form as that window's child. ShutDown deletes both windows, with
 * the child first, then resets the busy pointer and closes the database. The QPointers become null
 * when a window closes and deletes itself, so the deletes never touch freed memory.
 */
#include "StartUp.h"

#include "DatabaseCommands.h"
#include "MDIGarantia.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "shell/Logo.h"
#include "shell/OpenForm.h"
#include "shell/Platform.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QScreen>

namespace {
QPointer<MDIGarantia> g_mainWindow;
QPointer<OpenForm> g_splash;
} // namespace

bool StartUp(const QString &appFolder)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen ? screen->geometry().size() : QSize(640, 480);
    // The width in twips over 9600; a screen whose width converts to 9600 twips gives exactly 1.
    // Without a primary screen, 640 by 480 pixels is used.
    ScaleX = static_cast<float>(PixelsToTwips(pixels.width()) / 9600.0);
    ScaleY = static_cast<float>(PixelsToTwips(pixels.height()) / 7200.0);

    InitialiseAppState(appFolder); // ProductLoaded, the paths, the copy format

    if (!OpenStartDatabase())
        return false;

    QApplication::setWindowIcon(QIcon(ProgramLogo(32)));
    g_mainWindow = new MDIGarantia;
    g_mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    InstallEnterPressesFocusedButton();
    g_splash = new OpenForm(g_mainWindow);
    g_splash->setAttribute(Qt::WA_DeleteOnClose);
    g_splash->show();
    return true;
}

void ShutDown()
{
    delete g_splash.data();
    delete g_mainWindow.data();
    SetBusyPointer(false);
    CloseProductDatabase();
}
