// The example-filled product database, made once per test executable and copied where a case
// needs one: making it (a side file filled in one transaction, written to the disk, moved into
// place) costs far more than a copy.

#include "TestSupport.h"

#include "database/DatabaseBackend.h"
#include "database/ProductDatabase.h"

#include <QFile>
#include <QTemporaryDir>

QString ExampleDatabase()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("Exemplos.MDB"));
        // A connection of its own, so that a product database the test has open stays open.
        const DbResult made =
            MakeBackend(file, QStringLiteral("veltrio_test_examples"))->open(DefaultBusyTimeout);
        if (!folder.isValid() || !made)
            qFatal("the example database cannot be made: %s", qPrintable(made.userText()));
        return file;
    }();
    return path;
}

void CopyExampleDatabase(const QString &path)
{
    QVERIFY2(!QFile::exists(path), qPrintable(path));
    QVERIFY2(QFile::copy(ExampleDatabase(), path), qPrintable(path));
}
