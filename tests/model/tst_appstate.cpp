/*
 * Checks the program's global state: ResetAppState returns every global to its start values,
 * InitialiseAppState sets the database and backup paths from a program folder and also resets, and
 * ResetRecordOnClose clears the open record in a way that depends on ProductLoaded. All slots work
 * on the same globals and run in declared order. Each slot sets the values it checks before making
 * its call, so none relies on what an earlier slot left behind.
 */
#include "TestSupport.h"

#include "model/AppState.h"

#include <QDir>

class TestAppState : public QObject
{
    Q_OBJECT

private slots:
    void startValues()
    {
        ResetAppState();
        QCOMPARE(ChartCopyFormat, ChartCopyMetafile);
        QVERIFY(!ProductLoaded && !UnsavedChanges && !SampleReady && !ListRemoveMode);
        QCOMPARE(FailureSample.size(), std::size_t(1));
        QCOMPARE(CurrentProduct.Groups.size(), std::size_t(1)); // element 0 only
        QCOMPARE(CurrentProduct.SalesMonths, std::int16_t(0));
        QCOMPARE(ProductNames.size(), 1);
    }

    void resetClearsEverything()
    {
        CurrentProduct.Name = "Furadeira";
        CurrentProduct.Groups.resize(3);
        // With 2001 values and three groups, the checks below prove that reset shrinks the
        // containers and does not only clear their values.
        FailureSample.assign(2001, 1.0);
        FittedParameters.Gamma = 1.79;
        UnsavedChanges = ProductLoaded = SampleReady = true;
        ChartCopyFormat = ChartCopyBitmap;
        ResetAppState();
        QVERIFY(CurrentProduct.Name.empty());
        QCOMPARE(CurrentProduct.Groups.size(), std::size_t(1));
        QCOMPARE(FailureSample.size(), std::size_t(1));
        QCOMPARE(FittedParameters.Gamma, 0.0);
        QVERIFY(!UnsavedChanges && !ProductLoaded && !SampleReady);
        QCOMPARE(ChartCopyFormat, ChartCopyMetafile);
    }

    void pathsBesideTheProgram()
    {
        ProductLoaded = true;
        ChartCopyFormat = ChartCopyBitmap;
        // Worked case: the folder /opt/veltrio gives /opt/veltrio/Produtos.MDB with the backup
        // file beside it, and the loaded flag and copy format set above are reset as well.
        InitialiseAppState(QStringLiteral("/opt/veltrio"));
        QCOMPARE(DatabasePath, QStringLiteral("/opt/veltrio/Produtos.MDB"));
        QCOMPARE(BackupPath, QStringLiteral("/opt/veltrio/Backup_of_Produtos.MDB"));
        // PathInAppFolder joins any file name onto the folder given to InitialiseAppState.
        QCOMPARE(PathInAppFolder(QStringLiteral("Backup_of_Produto.mdb")),
                 QStringLiteral("/opt/veltrio/Backup_of_Produto.mdb"));
        QVERIFY(!ProductLoaded);
        QCOMPARE(ChartCopyFormat, ChartCopyMetafile);
    }

    void closeResetsTheRecord_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::newRow("new product") << false;
        QTest::newRow("loaded product") << true;
    }
    void closeResetsTheRecord()
    {
        QFETCH(bool, loaded);
        // Starting from a default record keeps leftovers from earlier slots out of the sizes
        // compared below.
        CurrentProduct = ProductData{};
        CurrentProduct.Name = "Aberto";
        CurrentProduct.GroupCount = 2;
        CurrentProduct.Groups.resize(3);
        CurrentProduct.SalesMonths = 6;
        CurrentProduct.SalesVolume.assign(7, 1);
        CurrentProduct.SalesMonth.assign(7, "01");
        CurrentProduct.SalesYear.assign(7, "2000");
        CurrentProduct.LotCumFailures.assign(5, 0.5);
        CurrentProduct.GainCurve.assign(5, 1);
        FailureSample.assign(10, 1);
        UnsavedChanges = ListRemoveMode = true;
        ProductLoaded = loaded;

        // A loaded product keeps its sales, groups and curves, while a new one is cut back to
        // element 0 with zero sales months. In both rows the name and group count stay and the
        // flags are cleared.
        ResetRecordOnClose();

        QVERIFY(!UnsavedChanges);
        QVERIFY(!ListRemoveMode);
        QCOMPARE(FailureSample.size(), std::size_t(1));
        QCOMPARE(CurrentProduct.SalesMonths, loaded ? 6 : 0);
        QCOMPARE(CurrentProduct.Groups.size(), std::size_t(loaded ? 3 : 1));
        QCOMPARE(CurrentProduct.SalesVolume.size(), std::size_t(loaded ? 7 : 1));
        QCOMPARE(CurrentProduct.LotCumFailures.size(), std::size_t(loaded ? 5 : 1));
        QCOMPARE(CurrentProduct.GainCurve.size(), std::size_t(loaded ? 5 : 1));
        QCOMPARE(CurrentProduct.Name, std::string("Aberto"));
        QCOMPARE(CurrentProduct.GroupCount, 2);
    }
};

VELTRIO_TEST_MAIN(TestAppState)
#include "tst_appstate.moc"
