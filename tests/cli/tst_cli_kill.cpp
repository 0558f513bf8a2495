#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

#include <signal.h>

// veltrio-cli killed at random moments of imports, replaces and removals: every product stays
// whole, the file passes SQLite's integrity check and the newest backup is a readable database.

namespace {

QByteArray ProductFile(const QString &name, int groups, int months)
{
    QByteArray json = R"({"name": ")" + name.toUtf8() +
                      R"(", "unit": "horas", "warranty_days": 360, "lot_size": 100,
 "life": {"location": 0, "gamma": 1.5, "theta": 1000}, "groups": [)";
    for (int g = 0; g < groups; ++g)
        json += (g ? ", " : "") + QByteArray(R"({"name": "G)") + QByteArray::number(g) +
                R"(", "percent": 1, "accel_factor": 1, "reduction_factor": 1, "use": )"
                R"({"location": 0, "gamma": 2, "theta": 1}})";
    json += R"(], "sales": [)";
    for (int m = 0; m < months; ++m)
        json += (m ? ", " : "") + QByteArray(R"({"year": "2000", "month": ")") +
                QByteArray::number(m % 12 + 1) + R"(", "volume": 10})";
    return json + "]}";
}

// The database looked at from outside; an empty text when all is well.
QString Inspect(const QString &path, bool checkProducts)
{
    const QString name = QStringLiteral("look_%1").arg(QRandomGenerator::global()->generate());
    QString fault;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QSqlQuery q(db);
        if (!db.open() || !q.exec("PRAGMA integrity_check") || !q.next() ||
            q.value(0).toString() != QLatin1String("ok")) {
            fault = path + QStringLiteral(": integrity check failed: ") + q.lastError().text() +
                    q.value(0).toString();
        } else if (!q.exec("SELECT count(*) FROM Tabela_Produtos") || !q.next()) {
            fault = path + QStringLiteral(": no product table");
        } else if (checkProducts) {
            // Each product is one of the two whole forms written: 2 groups and 3 months, or
            // 1 group and 5 months.
            q.exec(R"(SELECT p.Produto, p.N_Grupos,
                        (SELECT count(*) FROM Tabela_Grupos g WHERE g.Produto = p.Produto),
                        (SELECT count(*) FROM Tabela_Vendas v WHERE v.Produto = p.Produto)
                      FROM Tabela_Produtos p WHERE p.Produto LIKE 'Kill %')");
            while (q.next()) {
                const int declared = q.value(1).toInt(), groups = q.value(2).toInt(),
                          months = q.value(3).toInt();
                if (!(declared == groups &&
                      ((groups == 2 && months == 3) || (groups == 1 && months == 5))))
                    fault = q.value(0).toString() + QStringLiteral(" is not whole");
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return fault;
}

} // namespace

class TestCliKill : public QObject
{
    Q_OBJECT

private slots:
    void killsLeaveEverythingWhole()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("Produtos.MDB");
        const QString bin = qEnvironmentVariable("VELTRIO_BIN") + QStringLiteral("/veltrio-cli");
        const QString first = dir.filePath("first.json"), second = dir.filePath("second.json");
        const auto write = [](const QString &path, const QByteArray &data) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
        };

        // How long one import, a process, takes here sets the window the kills fall in: timed on
        // the examples' database already there (making it would stretch the window by far more
        // than a run lasts, and most kills would find their run finished), and doubled, so that
        // the kills reach the end of runs slower than the timed one.
        CopyExampleDatabase(db);
        QVERIFY(write(first, ProductFile("Kill 0", 2, 3)));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(RunCliProcess({"import", first, "--db", db}).status, 0);
        const int window = std::max<int>(20, 2 * int(clock.elapsed()));

        QRandomGenerator random(20261213);
        int kills = 0, finished = 0;
        for (int run = 0; kills < 50 && run < 400; ++run) {
            const QString name = QStringLiteral("Kill %1").arg(random.bounded(8));
            QStringList args;
            switch (random.bounded(3)) {
            case 0:
                QVERIFY(write(first, ProductFile(name, 2, 3)));
                args = {"import", first, "--replace"};
                break;
            case 1:
                QVERIFY(write(second, ProductFile(name, 1, 5)));
                args = {"import", second, "--replace"};
                break;
            default:
                args = {"remove", name};
            }
            QProcess process;
            process.start(bin, args + QStringList{"--db", db});
            QVERIFY(process.waitForStarted());
            if (process.waitForFinished(random.bounded(window))) {
                ++finished;
                continue;
            }
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            QVERIFY(process.waitForFinished());
            ++kills;

            const QString fault = Inspect(db, true);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            QFileInfo newest;
            for (const QFileInfo &backup : QDir(dir.path()).entryInfoList({"Backup_of_*"}))
                if (!newest.exists() || backup.lastModified() > newest.lastModified())
                    newest = backup;
            if (newest.exists()) {
                const QString backupFault = Inspect(newest.absoluteFilePath(), false);
                QVERIFY2(backupFault.isEmpty(), qPrintable(backupFault));
            }
        }
        qInfo("%d kills, %d runs finished before their kill", kills, finished);
        QCOMPARE(kills, 50);

        // The next run clears what the killed ones left.
        QCOMPARE(RunCli({"list", "--db", db}).status, 0);
        const QStringList leftovers =
            QDir(dir.path()).entryList({".Produtos.MDB.*.novo*"}, QDir::Files | QDir::Hidden);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(' ')));
    }
};

VELTRIO_TEST_MAIN(TestCliKill)
#include "tst_cli_kill.moc"
