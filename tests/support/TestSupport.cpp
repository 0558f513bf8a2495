#include "TestSupport.h"

#include "model/AppState.h"
#include "model/NumericText.h"

#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

void PinTestEnvironment()
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    SetRegionalLocale(brazil);
    ResetAppState();
    // The settings of a run of its own: a test never reads the user's choices nor leaves its own.
    static QTemporaryDir settings;
    QCoreApplication::setOrganizationName(QStringLiteral("VeltrioTest"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
}

bool ApproxEqual(double actual, double expected, double tolerance, const char *what)
{
    const double difference = std::fabs(actual - expected);
    if (difference <= tolerance)
        return true;
    qWarning("%s: expected %.17g, actual %.17g, difference %.3g (tolerance %.3g)", what, expected,
             actual, difference, tolerance);
    return false;
}

QJsonObject CliRun::json() const
{
    return QJsonDocument::fromJson(out).object();
}

CliRun RunCli(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("VELTRIO_BIN") + QStringLiteral("/veltrio-cli"), args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}
