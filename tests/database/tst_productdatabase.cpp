#include "TestSupport.h"

#include "database/ProductDatabase.h"
#include "model/AppState.h"

#include <QDir>
#include <QTemporaryDir>

class TestProductDatabase : public QObject
{
    Q_OBJECT
private slots:
    void smoke()
    {
        QTemporaryDir dir;
        InitialiseAppState(dir.path());
        const DbResult r = OpenProductDatabase();
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(ReadProductNames());
        qDebug() << ProductNames << ReadUnits();
    }
};
VELTRIO_TEST_MAIN(TestProductDatabase)
#include "tst_productdatabase.moc"
