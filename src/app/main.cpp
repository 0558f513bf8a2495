// veltrio: the desktop program.

#include "Report.h"
#include "StartUp.h"
#include "database/DataFolder.h"
#include "shell/Translations.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char *argv[])
{
    // The report needs no window: without a display it draws offscreen.
    const bool report = IsReportCommand(argc, argv);
    // A script reads one line of error on stderr: the toolkit's own notices are left out.
    if (report)
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
            if (type == QtFatalMsg)
                std::abort();
        });
    if (report && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallQtTranslations();
    if (report)
        return RunReportCommand(QApplication::arguments().mid(1));
    QApplication::setApplicationName(QStringLiteral("Veltrio 2000"));
    QApplication::setOrganizationName(QStringLiteral("Veltrio")); // the settings file's folder
    QApplication::setDesktopFileName(QStringLiteral("io.github.veltrio.Veltrio"));
    if (!StartUp(DatabaseFolder(QCoreApplication::applicationDirPath())))
        return 1;
    const int status = QApplication::exec();
    ShutDown();
    return status;
}
