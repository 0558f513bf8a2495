// A save killed part way leaves the product wholly as it was or wholly as it was being saved.

#include "SaveLoop.h"
#include "TestSupport.h"
#include "database/ProductDatabase.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

namespace {

// Compares the unit, the product's header fields, its whole sales series, and each group's name,
// share, gamma, theta and reduction factor. Groups are compared from index 1, skipping slot 0.
bool SameProduct(const StoredProduct &a, const StoredProduct &b)
{
    const ProductData &p = a.product;
    const ProductData &q = b.product;
    if (a.unit != b.unit || p.Name != q.Name || p.GroupCount != q.GroupCount ||
        p.LotSize != q.LotSize || p.WarrantyDays != q.WarrantyDays || p.Gamma != q.Gamma ||
        p.Theta != q.Theta || p.SalesMonths != q.SalesMonths || p.SalesMonth != q.SalesMonth ||
        p.SalesYear != q.SalesYear || p.SalesVolume != q.SalesVolume ||
        p.Groups.size() != q.Groups.size())
        return false;
    for (std::size_t g = 1; g < p.Groups.size(); ++g) {
        const UserGroup &x = p.Groups[g];
        const UserGroup &y = q.Groups[g];
        if (x.Name != y.Name || x.Percent != y.Percent || x.Gamma != y.Gamma ||
            x.Theta != y.Theta || x.ReductionFactor != y.ReductionFactor)
            return false;
    }
    return true;
}

QString IntegrityCheck(const QString &path)
{
    QString result;
    {
        // Opens a separate named connection so the check does not go through the product
        // database's own one. The inner block destroys db and query before removeDatabase, which
        // Qt expects for a connection that is no longer referenced.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "check");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            // The first row reads "ok" for a sound file. A failed open or query leaves the result
            // empty, and the comparison below then fails.
            if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
                result = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return result;
}

} // namespace

class TestInterruptedSave : public QObject
{
    Q_OBJECT

private slots:
    void killedSaveLeavesOldOrNew();
};

void TestInterruptedSave::killedSaveLeavesOldOrNew()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Produtos.MDB"));
    QVERIFY(OpenProductDatabase(path).ok);
    // Version 0 is stored before any run, so both versions the loop alternates between have a
    // starting point.
    QVERIFY(InsertProduct(SaveLoopVersion(0), QString()).ok);
    CloseProductDatabase();

    QRandomGenerator random(20261213);
    for (int run = 0; run < 50; ++run) {
        QProcess loop;
        loop.start(QStringLiteral(VELTRIO_SAVE_LOOP), {path});
        QVERIFY2(loop.waitForStarted(), qPrintable(loop.errorString()));
        // Past the first whole save, then a random moment of the following ones.
        QVERIFY(loop.waitForReadyRead(30000));
        // A pause of 0 to 40 ms before the kill spreads its moment over the loop's saves. The
        // fixed seed repeats the same pauses each time the test runs.
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(40000)));
        loop.kill();
        QVERIFY(loop.waitForFinished(30000));

        // The file must pass SQLite's own check before the product is read. The product must then
        // match one version entirely, never a mix of the two.
        QCOMPARE(IntegrityCheck(path), QStringLiteral("ok"));
        QVERIFY(OpenProductDatabase(path).ok);
        const ProductLoad load = LoadProduct(QStringLiteral("Interrompido"));
        CloseProductDatabase();
        QVERIFY2(load.result.ok, qPrintable(load.result.message));
        QVERIFY(load.product);
        QVERIFY2(SameProduct(*load.product, SaveLoopVersion(0)) ||
                     SameProduct(*load.product, SaveLoopVersion(1)),
                 qPrintable(QStringLiteral("run %1: a mixed product").arg(run)));
    }
}

VELTRIO_TEST_MAIN(TestInterruptedSave)
#include "tst_interruptedsave.moc"
