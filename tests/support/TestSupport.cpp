#include "TestSupport.h"

#include "model/AppState.h"
#include "model/NumericText.h"

#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

void RunSqlAsTool(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("tool_%1").arg(QRandomGenerator::global()->generate());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA foreign_keys = ON")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON")));
        for (const QString &sql : statements)
            QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

SqliteInspector::SqliteInspector(const QString &path)
{
    static int counter = 0;
    m_name = QStringLiteral("inspector_%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    db.open();
}

SqliteInspector::~SqliteInspector()
{
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase SqliteInspector::db() const
{
    return QSqlDatabase::database(m_name, false);
}

QVariant SqliteInspector::value(const QString &sql, const QVariantList &binds) const
{
    QSqlQuery q(db());
    q.prepare(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

void VerifyUsageError(const QStringList &args)
{
    const CliRun r = RunCli(args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(r.err.startsWith("veltrio-cli: "));
}
