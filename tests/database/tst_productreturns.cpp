/*
 * Tests the returns of a product: the returns array in product JSON and the Tabela_Retornos table
 * in the product database. The JSON cases parse with Parsed and write with ProductToJson, checking
 * row order, absent returns and refusals that name the row. The database cases save, overwrite,
 * load and remove products in a fresh temporary directory, then look at what was stored through a
 * second connection made with Inspector. init and cleanup run around each test, so every database
 * starts new and is closed before its directory is removed.
 */
#include "TestSupport.h"

#include "database/ProductDatabase.h"
#include "database/ProductJson.h"
#include "model/ReturnRows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace {

// The sales series runs from 01 to 03/2000, with the third month written "3". The third return's
// sale month "03" still matches it, so months are compared as numbers, not texts. The returns are
// out of month order, and one has a count of 0 with the claim in the sale month itself.
const QByteArray Furadeira = R"({ "name": "Furadeira", "unit": "horas", "warranty_days": 360,
  "lot_size": 100, "life": {"location": 0, "gamma": 1.5, "theta": 1000},
  "groups": [ {"name": "Doméstico", "percent": 100, "accel_factor": 1, "reduction_factor": 0.8,
               "use": {"location": 0, "gamma": 2, "theta": 1.5}} ],
  "sales": [ {"year": "2000", "month": "01", "volume": 500},
             {"year": "2000", "month": "02", "volume": 612.5},
             {"year": "2000", "month": "3", "volume": 400} ],
  "returns": [ {"sale_year": "2000", "sale_month": "02", "claim_year": "2000",
                "claim_month": "04", "count": 3},
               {"sale_year": "2000", "sale_month": "01", "claim_year": "2000",
                "claim_month": "01", "count": 0},
               {"sale_year": "2000", "sale_month": "03", "claim_year": "2001",
                "claim_month": "02", "count": 7} ] })";

QByteArray Changed(const char *from, const char *to)
{
    QByteArray json = Furadeira;
    // Only the first occurrence is replaced; Q_ASSERT checks the match only in debug builds.
    const qsizetype at = json.indexOf(from);
    Q_ASSERT(at >= 0);
    return json.replace(at, qstrlen(from), to);
}

StoredProduct Parsed(const QByteArray &json)
{
    StoredProduct file;
    QString error;
    // Returns the product even when parsing fails and only warns, so a failure shows up as a
    // mismatch in the caller's comparison.
    if (!ParseProductJson(json, file, error))
        qWarning("%s", qPrintable(error));
    return file;
}

// What is really stored, through a second connection.
class Inspector : public SqliteInspector
{
public:
    using SqliteInspector::SqliteInspector;
    bool hasReturnsTable() const
    {
        // Looks the table up by name in sqlite_master, so its presence is checked without touching
        // its rows.
        return value(QStringLiteral(
                         "SELECT count(*) FROM sqlite_master WHERE name = 'Tabela_Retornos'"))
                   .toInt() == 1;
    }
    int returns(const char *product) const
    {
        // The product name is bound as a parameter rather than pasted into the SQL.
        return value(QStringLiteral("SELECT count(*) FROM Tabela_Retornos WHERE Produto = ?"),
                     {QString::fromUtf8(product)})
            .toInt();
    }
};

} // namespace

class TestProductReturns : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const char *file) const { return m_dir->filePath(QString::fromLatin1(file)); }
    QString backup() const { return path("Backup_of_Produtos.MDB"); }

    // Returns only the product's returns. On a failed load it warns and returns an empty list, so
    // the caller's comparison fails instead of using an empty product.
    std::vector<ReturnRecord> Loaded(const char *name)
    {
        const ProductLoad load = LoadProduct(QString::fromLatin1(name));
        if (!load.result || !load.product) {
            qWarning("%s", qPrintable(load.result.message));
            return {};
        }
        return load.product->product.Returns;
    }

private slots:
    void init()
    {
        PinTestEnvironment();
        // A new temporary directory for each test keeps the databases and backups of different
        // tests apart.
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The database is closed before the directory holding its files is removed.
        CloseProductDatabase();
        m_dir.reset();
    }

    void fileReadsReturnsInOrder()
    {
        const ProductData p = Parsed(Furadeira).product;
        // Each row is sale year, sale month, claim year, claim month and count, in file order
        // rather than sorted by month.
        const std::vector<ReturnRecord> expected{{"2000", "02", "2000", "04", 3},
                                                 {"2000", "01", "2000", "01", 0},
                                                 {"2000", "03", "2001", "02", 7}};
        QVERIFY(p.Returns == expected);
    }

    void fileRoundTrip()
    {
        const StoredProduct first = Parsed(Furadeira);
        const QByteArray written = ProductToJson(first.product, first.unit);
        // The writer keeps file order with one row per line; the first row written is the 02/2000
        // sale, as in the input.
        QVERIFY(written.contains("\n \"returns\": [\n  {\"sale_year\": \"2000\", \"sale_month\": "
                                 "\"02\", \"claim_year\": \"2000\", \"claim_month\": \"04\", "
                                 "\"count\": 3},\n"));
        const StoredProduct second = Parsed(written);
        QVERIFY(second.product.Returns == first.product.Returns);
        QCOMPARE(ProductToJson(second.product, second.unit), written);
    }

    // Absent, null or empty: no returns, and a product without them is written without the key.
    void fileWithoutReturns_data()
    {
        QTest::addColumn<QByteArray>("json");
        QByteArray absent = Furadeira;
        // Drops the returns key with its array by cutting before it and closing the object again;
        // the null and empty rows reopen that object.
        absent.truncate(absent.indexOf(",\n  \"returns\""));
        absent += "}";
        QTest::newRow("absent") << absent;
        QTest::newRow("null") << QByteArray(absent.chopped(1) + R"(, "returns": null})");
        QTest::newRow("empty") << QByteArray(absent.chopped(1) + R"(, "returns": []})");
    }
    void fileWithoutReturns()
    {
        QFETCH(QByteArray, json);
        StoredProduct file;
        QString error;
        QVERIFY2(ParseProductJson(json, file, error), qPrintable(error));
        QVERIFY(file.product.Returns.empty());
        QVERIFY(!ProductToJson(file.product, file.unit).contains("returns"));
    }

    void fileRefusalsNameTheRow_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // JSON rows are 0-based and the whole message is compared. Row 0 gets a claim in 01/2000
        // for a sale in 02/2000.
        QTest::newRow("claim before sale")
            << Changed("\"claim_month\": \"04\"", "\"claim_month\": \"01\"")
            << "returns[0].claim_month: 01/2000 is before the sale month 02/2000";
        // 05/2000 lies outside the sales series 01 to 03/2000.
        QTest::newRow("sale month not in the series")
            << Changed("\"sale_month\": \"01\"", "\"sale_month\": \"05\"")
            << "returns[1].sale_month: 05/2000 is not a month of the sales series";
        QTest::newRow("negative count") << Changed("\"count\": 7", "\"count\": -1")
                                        << "returns[2].count: expected a whole number not below 0";
        QTest::newRow("fractional count")
            << Changed("\"count\": 3", "\"count\": 2.5")
            << "returns[0].count: expected a whole number not below 0";
        QTest::newRow("count a text")
            << Changed("\"count\": 3", "\"count\": \"3\"") << "returns[0].count: expected a number";
        // Removes row 2's claim_year together with the line break and indent after it.
        QTest::newRow("claim year missing")
            << Changed("\"claim_year\": \"2001\",\n                ", "")
            << "returns[2].claim_year: missing";
        QTest::newRow("sale month not a month")
            << Changed("\"sale_month\": \"03\"", "\"sale_month\": \"Mar\"")
            << "returns[2].sale_month: expected a year and a month from 1 to 12, got \"2000\", "
               "\"Mar\"";
        // Turns row 2 into sale 02/2000 with claim 04/2000, the same cell as row 0; the later row
        // is refused, at its claim_month. QByteArray::replace changes every match, and
        // "\"sale_month\": \"03\"" occurs once.
        QTest::newRow("twice the same cell")
            << Changed("\"claim_year\": \"2001\",\n                \"claim_month\": \"02\"",
                       "\"claim_year\": \"2000\",\n                \"claim_month\": \"04\"")
                   .replace("\"sale_month\": \"03\"", "\"sale_month\": \"02\"")
            << "returns[2].claim_month: an earlier row has the same sale and claim months";
        // The array moves under "x", so the JSON stays valid and only the type of returns is
        // wrong.
        QTest::newRow("not an array") << Changed("\"returns\": [", "\"returns\": 3, \"x\": [")
                                      << "returns: expected an array";
    }
    void fileRefusalsNameTheRow()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        StoredProduct file;
        // Presetting the name lets the test see that a refused parse leaves the product untouched.
        file.product.Name = "untouched";
        QString message;
        QVERIFY(!ParseProductJson(json, file, message));
        QCOMPARE(message, error);
        QCOMPARE(file.product.Name, std::string("untouched"));
    }

    // Saved in the product's transaction, reloaded in the order saved, in the backup of the next
    // write, removed with the product.
    void databaseKeepsReturnsWithTheProduct()
    {
        QVERIFY(OpenProductDatabase(path("Produtos.MDB")).ok);
        StoredProduct stored = Parsed(Furadeira);
        QVERIFY(InsertProduct(stored, backup()).ok);
        QVERIFY(Loaded("Furadeira") == stored.product.Returns);

        const std::vector<ReturnRecord> first = stored.product.Returns;
        stored.product.Returns.pop_back();
        // Replaces the last row with sale 01 and claim 02 of 2000, count 12. The list keeps three
        // rows but differs from the first one.
        stored.product.Returns.push_back({"2000", "01", "2000", "02", 12});
        QVERIFY(OverwriteProduct(stored, backup()).ok);
        QVERIFY(Loaded("Furadeira") == stored.product.Returns);
        // The backup written by the overwrite holds the three returns from before it, while the
        // live database holds the new list.
        QCOMPARE(Inspector(backup()).returns("Furadeira"), int(first.size()));

        // RemoveProducts takes the directory, not a file. The backup named by RemovalBackupPath
        // with 1 still holds the product's three returns, while the live table has none left.
        QVERIFY(RemoveProducts({QStringLiteral("Furadeira")}, m_dir->path()).ok);
        QCOMPARE(Inspector(path("Produtos.MDB")).returns("Furadeira"), 0);
        QCOMPARE(Inspector(RemovalBackupPath(m_dir->path(), 1)).returns("Furadeira"), 3);
    }

    // A database from before the returns table gains the table when opened (the schema migration),
    // its products read without returns and its writes keep their returns.
    void oldDatabaseOpensAndGainsTheTable_data()
    {
        // Chooses whether the first write after the upgrade is a removal or a save.
        QTest::addColumn<bool>("removal");
        QTest::newRow("first write a save") << false;
        QTest::newRow("first write a removal") << true;
    }
    void oldDatabaseOpensAndGainsTheTable()
    {
        QFETCH(bool, removal);
        const QString file = path("Antigo.MDB");
        {
            // The old schema, without Tabela_Retornos, is built through a separate connection
            // whose block ends before OpenProductDatabase opens the file.
            const Inspector make(file);
            QSqlQuery q(make.db());
            for (const char *sql :
                 {"CREATE TABLE Tabela_Produtos (Produto TEXT NOT NULL PRIMARY KEY, Location REAL, "
                  "Gamma REAL, Theta REAL, N_Grupos INTEGER, \"Prazo de Garantia\" INTEGER, "
                  "\"Tamanho do Lote\" INTEGER, Unidade TEXT)",
                  "CREATE TABLE Tabela_Grupos (Produto TEXT, Nome_Grupo TEXT, Percentual REAL, "
                  "Location REAL, Gamma REAL, Theta REAL, Fator_Acel REAL, Fator_Red REAL)",
                  "CREATE TABLE Tabela_Vendas (Produto TEXT, Ano TEXT, Mes TEXT, Volume REAL)",
                  "CREATE TABLE unidades (unidade TEXT)",
                  "INSERT INTO Tabela_Produtos VALUES ('Velho', 0, 1.5, 900, 1, 360, 100, 'horas')",
                  "INSERT INTO Tabela_Grupos VALUES ('Velho', 'Todos', 100, 0, 2, 1.5, 1, 0.8)",
                  "INSERT INTO Tabela_Vendas VALUES ('Velho', '1999', '12', 300)"})
                QVERIFY2(q.exec(QString::fromUtf8(sql)), qPrintable(q.lastError().text()));
        }
        QVERIFY(OpenProductDatabase(file).ok);
        const ProductLoad old = LoadProduct(QStringLiteral("Velho"));
        QVERIFY(old.result.ok && old.product);
        QVERIFY(old.product->product.Returns.empty());
        QCOMPARE(old.product->product.SalesMonths, 1);
        // The table already exists after opening and one load, before any write.
        QVERIFY(Inspector(file).hasReturnsTable());

        if (removal) {
            QVERIFY(RemoveProducts({QStringLiteral("Velho")}, m_dir->path()).ok);
            QVERIFY(Inspector(file).hasReturnsTable());
            return;
        }
        QVERIFY(InsertProduct(Parsed(Furadeira), backup()).ok);
        QVERIFY(Inspector(file).hasReturnsTable());
        QCOMPARE(Loaded("Furadeira").size(), std::size_t(3));
        // The old product still loads with no returns after the new product's three returns are
        // saved.
        QVERIFY(Loaded("Velho").empty());
    }

    // A new database starts with the example drill and its returns.
    void newDatabaseHoldsTheExampleReturns()
    {
        QVERIFY(OpenProductDatabase(path("Produtos.MDB")).ok);
        // The seeded example product has more than 100 returns, starting at sale month 01, and
        // FindReturnFault finds nothing wrong in them.
        const ProductLoad load = LoadProduct(QStringLiteral("Furadeira de Impacto 650 W"));
        QVERIFY(load.result.ok && load.product);
        const ProductData &p = load.product->product;
        QVERIFY(p.Returns.size() > 100);
        QCOMPARE(p.Returns.front().SaleMonth, std::string("01"));
        QVERIFY(!FindReturnFault(p));
    }

    // Another tool may have written anything into the count.
    void unreadableCountNamesTheRow()
    {
        QVERIFY(OpenProductDatabase(path("Produtos.MDB")).ok);
        QVERIFY(InsertProduct(Parsed(Furadeira), backup()).ok);
        {
            const Inspector edit(path("Produtos.MDB"));
            QSqlQuery q(edit.db());
            // Through a second connection, the count 7 of the third row is set to 2.5, a value the
            // loader must refuse.
            QVERIFY(q.exec("UPDATE Tabela_Retornos SET Quantidade = 2.5 WHERE Quantidade = 7"));
        }
        const ProductLoad load = LoadProduct(QStringLiteral("Furadeira"));
        QVERIFY(!load.result.ok);
        // The load message counts rows from 1, so the third row is return 3, unlike the 0-based
        // JSON paths.
        QVERIFY2(load.result.message.contains("Quantidade do retorno 3"),
                 qPrintable(load.result.message));
    }
};

VELTRIO_TEST_MAIN(TestProductReturns)
#include "tst_productreturns.moc"
