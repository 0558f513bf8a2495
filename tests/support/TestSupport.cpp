/*
 * Helpers that tests share: pinning the locale and the settings folder, comparing doubles with a
 * logged difference, reading and writing whole files, opening side connections to an SQLite file
 * or a PostgreSQL database, and spoiling one b-tree page of an SQLite file. Each connection is
 * registered in Qt's global connection list under a name of its own and removed by that name.
 * Removal requires every QSqlDatabase and QSqlQuery made from it to be gone first, which is why
 * the inner scopes below exist. Failures go through QTest macros, which return from the helper and
 * mark the running test failed.
 */
#include "TestSupport.h"

#include "model/AppState.h"
#include "model/NumericText.h"

#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

void PinTestEnvironment()
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    SetRegionalLocale(brazil);
    ResetAppState();
    // The settings of a run of its own: a test never reads the user's choices nor leaves its own.
    static QTemporaryDir settings;
    // The static folder is made on the first call and reused by every later one, so every call in
    // the run points QSettings at the same folder.
    QCoreApplication::setOrganizationName(QStringLiteral("VeltrioTest"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
}

bool ApproxEqual(double actual, double expected, double tolerance, const char *what)
{
    // A NaN on either side makes the difference NaN, which fails the comparison and is logged.
    // Example: actual 1.0, expected 1.0001 and tolerance 0.001 give a difference of 0.0001, which
    // passes.
    const double difference = std::fabs(actual - expected);
    if (difference <= tolerance)
        return true;
    qWarning("%s: expected %.17g, actual %.17g, difference %.3g (tolerance %.3g)", what, expected,
             actual, difference, tolerance);
    return false;
}

QJsonObject CliRun::json() const
{
    // Output that is not a JSON object yields an empty object, so a caller sees missing members
    // rather than a parse error.
    return QJsonDocument::fromJson(out).object();
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file and an empty file both give empty bytes.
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
    // A random suffix keeps repeated calls from reusing a connection name.
    const QString name = QStringLiteral("tool_%1").arg(QRandomGenerator::global()->generate());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA foreign_keys = ON")));
        // Foreign keys stay enforced while CHECK constraints are ignored, so statements can store
        // values the schema's checks would refuse.
        QVERIFY(q.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON")));
        for (const QString &sql : statements)
            QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

OtherConnection::OtherConnection(const QString &location)
{
    static int counter = 0;
    // Names run other_1, other_2 and so on through the process, so several connections can be open
    // at once.
    m_name = QStringLiteral("other_%1").arg(++counter);
    QSqlDatabase db;
    if (location.startsWith(QLatin1String("postgresql://"))) {
        // postgresql:///NAME?host=FOLDER&port=PORT&user=USER
        const QUrl url(location);
        const QUrlQuery query(url);
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        // The URI's path is "/NAME"; dropping the slash leaves the database name.
        db.setDatabaseName(url.path().mid(1));
        db.setHostName(query.queryItemValue(QStringLiteral("host")));
        db.setPort(query.queryItemValue(QStringLiteral("port")).toInt());
        db.setUserName(query.queryItemValue(QStringLiteral("user")));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(location);
    }
    // A failed open is only logged; value() then returns null and exec() returns false.
    if (!db.open())
        qWarning() << db.lastError().text();
}

OtherConnection::~OtherConnection()
{
    // Passing false fetches the handle without opening it again.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase OtherConnection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

bool OtherConnection::exec(const QStringList &statements) const
{
    QSqlQuery q(db());
    for (const QString &sql : statements) {
        if (!q.exec(sql)) {
            qWarning() << sql << q.lastError().text();
            return false;
        }
    }
    return true;
}

void DamageBTreePage(const QString &path, const QString &btree)
{
    int root = 0;
    int pageSize = 0;
    {
        // The inspector is closed when this scope ends, before the file is rewritten through
        // QFile.
        const SqliteInspector look(path);
        root =
            look.value(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = ?"), {btree})
                .toInt();
        pageSize = look.value(QStringLiteral("PRAGMA page_size")).toInt();
    }
    QVERIFY2(root > 0 && pageSize > 0, qPrintable(btree));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Pages are numbered from 1: with 4096-byte pages, page 3 starts at byte 8192.
    const auto at = [pageSize](int page) { return qint64(page - 1) * pageSize; };
    QVERIFY(file.seek(at(root)));
    const QByteArray page = file.read(pageSize);
    // Reads a big-endian unsigned integer of the given width from the root page's bytes.
    const auto number = [&page](int offset, int bytes) {
        quint32 n = 0;
        for (int i = 0; i < bytes; ++i)
            n = n << 8 | quint8(page[offset + i]);
        return n;
    };
    // Page 1 begins with the 100-byte database header, so its b-tree header starts after it.
    const int header = root == 1 ? 100 : 0;
    int target = root;
    // An interior page (2: of an index, 5: of a table): the left child of its middle cell.
    if (page[header] == 2 || page[header] == 5) {
        // In an interior page the cell count sits at header offset 3, and the cell pointers follow
        // the 12-byte header. With 5 cells, cell 2's pointer is at header+16. That cell's first 4
        // bytes hold its left child's page number.
        const int cells = int(number(header + 3, 2));
        const int cell = int(number(header + 12 + 2 * (cells / 2), 2));
        target = int(number(cell, 4));
    }
    // The chosen page's own header is overwritten, 100 bytes in when that page is page 1.
    QVERIFY(file.seek(at(target) + (target == 1 ? 100 : 0)));
    QCOMPARE(file.write(QByteArray(8, '\x7f')), qint64(8)); // the b-tree page header, now invalid
}

QVariant OtherConnection::value(const QString &sql, const QVariantList &binds) const
{
    QSqlQuery q(db());
    q.prepare(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}
