/*
 * Exercises the product database functions against a real SQLite file in a fresh temporary folder
 * for each case. init copies the example database, or for the one case about a new database lets
 * the open create it, and then opens it. cleanup closes it and deletes the folder, so no two cases
 * share state. Each case drives the module's free functions and then looks at what was committed
 * through Inspector, a second connection. Failure cases compare the file's bytes before and after,
 * to show that a refused write changed nothing.
 */
#include "TestSupport.h"

#include "database/ProductDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What is really stored, through a second connection.
class Inspector : public SqliteInspector
{
public:
    using SqliteInspector::SqliteInspector;
    // Counts one table's rows for a product. The name is bound as a parameter and the table name
    // is pasted into the SQL; Produto is the key column in the three tables used.
    int rows(const char *table, const QString &product) const
    {
        return value(QStringLiteral("SELECT count(*) FROM %1 WHERE Produto = ?").arg(table),
                     {product})
            .toInt();
    }
    // Exactly one header row counts as stored; zero rows or a duplicate both count as absent.
    bool has(const QString &product) const { return rows("Tabela_Produtos", product) == 1; }
};

// A product with `groups` user groups and `months` months of sales (January 1999 onwards).
ProductData Sample(const std::string &name, int groups, int months)
{
    ProductData p;
    p.Name = name;
    p.Location = 12.5;
    p.Gamma = 1.75;
    p.Theta = 1234.5;
    p.WarrantyDays = 540;
    p.LotSize = 32767;
    p.GroupCount = static_cast<std::int16_t>(groups);
    // Index 0 is an unused slot and groups fill 1 to groups, so Groups.size() is groups + 1, as it
    // is in a loaded product.
    p.Groups.assign(groups + 1, UserGroup{});
    for (int i = 1; i <= groups; ++i) {
        UserGroup &g = p.Groups[i];
        g.Name = "Grupo " + std::to_string(i) + " (ção)";
        // The shares split evenly; with 3 groups each gets 33.33… percent.
        g.Percent = 100.0 / groups;
        g.AccelFactor = 1.1f * i;
        g.ReductionFactor = 0.7f;
        // Group 1 has location 0 and the others 0.25 per index, so group 3 gets 0.75.
        g.Location = i == 1 ? 0 : 0.25 * i;
        g.Gamma = 2 + i;
        g.Theta = 3.5 * i;
    }
    p.SalesMonths = static_cast<std::int16_t>(months);
    // The sales vectors also keep an empty slot 0. Month i has year 1999 + (i-1)/12 and month
    // (i-1)%12+1 in two digits; i = 14 gives 2000, "02" and volume 1403.5.
    p.SalesYear.assign(months + 1, {});
    p.SalesMonth.assign(months + 1, {});
    p.SalesVolume.assign(months + 1, 0);
    for (int i = 1; i <= months; ++i) {
        p.SalesYear[i] = std::to_string(1999 + (i - 1) / 12);
        const int m = (i - 1) % 12 + 1;
        p.SalesMonth[i] = (m < 10 ? "0" : "") + std::to_string(m);
        p.SalesVolume[i] = 100.25 * i;
    }
    return p;
}

// The product of that name as loaded; no value (and a warning) when it cannot be loaded.
std::optional<StoredProduct> Load(const QString &name)
{
    ProductLoad load = LoadProduct(name);
    // An unknown name loads successfully with no product, so both that and a failed load give no
    // value here.
    if (!load.result)
        qWarning("%s", qPrintable(load.result.message));
    return load.result ? load.product : std::nullopt;
}

} // namespace

class TestProductDatabase : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_database;
    QString path(const char *file) const { return m_dir->filePath(QString::fromLatin1(file)); }
    // Every insert and overwrite names this path for its backup, and each save replaces the copy
    // there.
    QString saveBackup() const { return path("Backup_of_Produtos.MDB"); }

    DbResult Insert(const ProductData &p, const QString &unit = QStringLiteral("horas")) const
    {
        return InsertProduct({p, unit}, saveBackup());
    }
    DbResult Overwrite(const ProductData &p, const QString &unit = QStringLiteral("horas")) const
    {
        return OverwriteProduct({p, unit}, saveBackup());
    }
    // A removal is given the folder rather than a file, and RemovalBackupPath picks the copy's
    // name from how many products go.
    DbResult Remove(const QStringList &names) const { return RemoveProducts(names, m_dir->path()); }

private slots:
    // The database of a case: made by the open for the case about a new database, a copy of one
    // made so for the others.
    void init()
    {
        PinTestEnvironment();
        m_dir = std::make_unique<QTemporaryDir>();
        m_database = path("Produtos.MDB");
        if (QLatin1String(QTest::currentTestFunction()) !=
            QLatin1String("newDatabaseHoldsUnitsAndExamples"))
            CopyExampleDatabase(m_database);
        const DbResult r = OpenProductDatabase(m_database);
        QVERIFY2(r.ok, qPrintable(r.message));
    }
    void cleanup()
    {
        CloseProductDatabase();
        // Deleting the folder removes the database, its backups and any side files before the next
        // case.
        m_dir.reset();
    }

    void newDatabaseHoldsUnitsAndExamples()
    {
        // A new database starts with exactly these units, in this order.
        QCOMPARE(ReadUnits(), QStringList({"ciclos", "horas", "km", "minutos", "operações"}));
        const QStringList names = ReadProductNames().names;
        QVERIFY(names.size() >= 3);
        QSet<QString> units;
        for (const QString &name : names) {
            const auto stored = Load(name);
            QVERIFY(stored);
            const ProductData &p = stored->product;
            // Each example product must load with at least two groups, the slot-0 layout, and 12
            // to 36 months of sales.
            QVERIFY(p.GroupCount >= 2);
            QCOMPARE(p.Groups.size(), std::size_t(p.GroupCount + 1));
            QVERIFY(p.SalesMonths >= 12 && p.SalesMonths <= 36);
            units.insert(stored->unit);
        }
        QVERIFY(units.size() >= 3);

        // Column kinds as stored: whole numbers, doubles and texts.
        const Inspector look(m_database);
        // typeof reports SQLite's storage class, so whole numbers must be stored as integers and
        // not as reals or texts.
        QCOMPARE(look.value("SELECT typeof(N_Grupos) || typeof(\"Tamanho do Lote\") || "
                            "typeof(Gamma) || typeof(Unidade) FROM Tabela_Produtos")
                     .toString(),
                 QStringLiteral("integerintegerrealtext"));
        QCOMPARE(look.value("SELECT typeof(Ano) || typeof(Mes) || typeof(Volume) "
                            "FROM Tabela_Vendas")
                     .toString(),
                 QStringLiteral("texttextreal"));
    }

    void loadsEveryField()
    {
        QVERIFY(Insert(Sample("Furadeira", 3, 14), QStringLiteral("ciclos")).ok);
        // A second product checks that the load selects rows by name and does not pick up another
        // product's groups or sales.
        QVERIFY(Insert(Sample("Outro", 1, 2)).ok);

        const auto stored = Load(QStringLiteral("Furadeira"));
        QVERIFY(stored);
        const ProductData want = Sample("Furadeira", 3, 14);
        const ProductData &p = stored->product;
        QCOMPARE(p.Name, want.Name);
        QCOMPARE(stored->unit, QStringLiteral("ciclos"));
        QCOMPARE(p.Location, want.Location);
        QCOMPARE(p.Gamma, want.Gamma);
        QCOMPARE(p.Theta, want.Theta);
        QCOMPARE(p.WarrantyDays, want.WarrantyDays);
        QCOMPARE(p.LotSize, want.LotSize);
        QCOMPARE(p.GroupCount, 3);
        QCOMPARE(p.Groups.size(), std::size_t(4));
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(p.Groups[i].Name, want.Groups[i].Name);
            QCOMPARE(p.Groups[i].Percent, want.Groups[i].Percent);
            QCOMPARE(p.Groups[i].AccelFactor, want.Groups[i].AccelFactor);
            QCOMPARE(p.Groups[i].ReductionFactor, want.Groups[i].ReductionFactor);
            QCOMPARE(p.Groups[i].Location, want.Groups[i].Location);
            QCOMPARE(p.Groups[i].Gamma, want.Groups[i].Gamma);
            QCOMPARE(p.Groups[i].Theta, want.Groups[i].Theta);
            // Each group's values count as given, including group 1's location of 0.
            QVERIFY(p.Groups[i].LocationGiven && p.Groups[i].GammaGiven && p.Groups[i].ThetaGiven);
        }
        QCOMPARE(p.SalesMonths, 14);
        QCOMPARE(p.SalesYear, want.SalesYear);
        QCOMPARE(p.SalesMonth, want.SalesMonth);
        QCOMPARE(p.SalesVolume, want.SalesVolume);
    }

    void productWithoutSalesLoadsNoMonths()
    {
        QVERIFY(Insert(Sample("Sem vendas", 1, 0)).ok);
        const auto example = Load(QStringLiteral("Motor de Partida MP-12"));
        QVERIFY(example);
        // An example product in the same file has sales, so the empty series below belongs to this
        // product alone.
        QVERIFY(example->product.SalesMonths > 0);
        const auto stored = Load(QStringLiteral("Sem vendas"));
        QVERIFY(stored);
        const ProductData &p = stored->product;
        QCOMPARE(p.SalesMonths, 0);
        // Only the slot-0 entry remains in each sales vector.
        QCOMPARE(p.SalesVolume.size(), std::size_t(1));
        QCOMPARE(p.SalesMonth.size(), std::size_t(1));
        QCOMPARE(p.SalesYear.size(), std::size_t(1));
    }

    void unknownNameIsNotLoaded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("unknown") << QStringLiteral("Não existe");
        // LoadProduct matches the name as given, so one trailing blank is enough to miss the
        // example product.
        QTest::newRow("trailing blank") << QStringLiteral("Motor de Partida MP-12 ");
    }
    void unknownNameIsNotLoaded()
    {
        QFETCH(QString, name);
        const ProductLoad load = LoadProduct(name);
        // Finding no product is a success with no value, not an error.
        QVERIFY(load.result.ok);
        QVERIFY(!load.product);
    }

    void salesLoadInTypedOrder()
    {
        ProductData p = Sample("Ordem", 1, 0);
        // Months typed as text, a series across December, one-digit months beside two-digit ones.
        const std::vector<std::pair<std::string, std::string>> typed{
            {"2000", "Nov"}, {"2000", "Dez"}, {"2000", "Jan"}, {"2001", "2"}, {"2001", "10"}};
        p.SalesMonths = static_cast<std::int16_t>(typed.size());
        p.SalesYear.assign(1, {});
        p.SalesMonth.assign(1, {});
        p.SalesVolume.assign(1, 0);
        for (const auto &[year, month] : typed) {
            p.SalesYear.push_back(year);
            p.SalesMonth.push_back(month);
            // Each volume equals the index it is pushed at, 1 to 5, so the loaded order can be
            // checked against the typed order.
            p.SalesVolume.push_back(p.SalesVolume.size());
        }
        QVERIFY(Insert(p).ok);
        const auto stored = Load(QStringLiteral("Ordem"));
        QVERIFY(stored);
        // Months come back in the order they were typed, not sorted by date, and month texts such
        // as Nov stay text.
        QCOMPARE(stored->product.SalesMonth,
                 (std::vector<std::string>{"", "Nov", "Dez", "Jan", "2", "10"}));
        QCOMPARE(stored->product.SalesYear,
                 (std::vector<std::string>{"", "2000", "2000", "2000", "2001", "2001"}));
        QCOMPARE(stored->product.SalesVolume, (std::vector<double>{0, 1, 2, 3, 4, 5}));
    }

    void insertBacksUpFirst()
    {
        const QString backup = saveBackup();
        QVERIFY(Insert(Sample("Novo", 2, 12)).ok);
        // The backup is taken before the insert, so it holds the example products but not the new
        // one.
        QVERIFY(QFile::exists(backup));
        QVERIFY(!Inspector(backup).has("Novo"));
        QVERIFY(Inspector(backup).has("Relé Térmico RT-20"));
        QVERIFY(Inspector(m_database).has("Novo"));

        // The next save replaces the old copy, which then holds the first product.
        QVERIFY(Insert(Sample("Segundo", 1, 1)).ok);
        QVERIFY(Inspector(backup).has("Novo"));
        QVERIFY(!Inspector(backup).has("Segundo"));
    }

    void insertRefusesAnExistingOrEmptyName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("same name") << QStringLiteral("Furadeira");
        QTest::newRow("trailing blanks") << QStringLiteral("Furadeira  ");
        QTest::newRow("leading blanks") << QStringLiteral("  Furadeira");
        QTest::newRow("other case") << QStringLiteral("FURADEIRA");
        QTest::newRow("blanks only") << QStringLiteral("   ");
    }
    void insertRefusesAnExistingOrEmptyName()
    {
        QFETCH(QString, name);
        QVERIFY(Insert(Sample("Furadeira", 1, 3)).ok);
        // Names are compared trimmed and without regard to case, so each row but the last names
        // Furadeira again. The blanks-only row names nothing.
        const DbResult r = Insert(Sample(name.toStdString(), 2, 5));
        QVERIFY(!r.ok);
        QVERIFY(!r.message.isEmpty());
        const Inspector look(m_database);
        // After the refusal, the first product still has its one group, its three sales months and
        // a single header row.
        QCOMPARE(look.rows("Tabela_Grupos", "Furadeira"), 1);
        QCOMPARE(look.rows("Tabela_Vendas", "Furadeira"), 3);
        QCOMPARE(
            look.value("SELECT count(*) FROM Tabela_Produtos WHERE rtrim(Produto) = 'Furadeira'")
                .toInt(),
            1);
    }

    void trailingBlanksNameTheSameProduct()
    {
        QVERIFY(!ProductExists(QStringLiteral("Furadeira")));
        // Stored names are trimmed, so the names list shows Furadeira without blanks.
        QVERIFY(Insert(Sample("Furadeira  ", 1, 2)).ok);
        QVERIFY(ProductExists(QStringLiteral("Furadeira")));
        // Lookup ignores surrounding blanks, tab included, and case, but a different word does not
        // match.
        QVERIFY(ProductExists(QStringLiteral("Furadeira \t")));
        QVERIFY(ProductExists(QStringLiteral(" Furadeira")));
        QVERIFY(ProductExists(QStringLiteral("furadeira")));
        QVERIFY(ProductExists(QStringLiteral("FURADEIRA")));
        QVERIFY(!ProductExists(QStringLiteral("Furadeiras")));
        QVERIFY(ReadProductNames().names.contains(QStringLiteral("Furadeira")));

        // An overwrite with another trailing blank replaces that one product instead of adding a
        // second.
        QVERIFY(Overwrite(Sample("Furadeira ", 2, 4)).ok);
        QVERIFY(!ReadProductNames().names.isEmpty());
        QCOMPARE(
            Inspector(m_database)
                .value("SELECT count(*) FROM Tabela_Produtos WHERE rtrim(Produto) = 'Furadeira'")
                .toInt(),
            1);
        const auto stored = Load(QStringLiteral("Furadeira"));
        QVERIFY(stored);
        QCOMPARE(stored->product.GroupCount, 2);

        // Another spelling of the same name replaces the stored product under the new spelling.
        QVERIFY(Overwrite(Sample(" furadeira", 3, 1)).ok);
        QVERIFY(ReadProductNames().names.contains(QStringLiteral("furadeira")));
        QVERIFY(!ReadProductNames().names.contains(QStringLiteral("Furadeira")));
        QCOMPARE(Load(QStringLiteral("furadeira"))->product.GroupCount, 3);
    }

    void overwriteReplacesEveryRow()
    {
        QVERIFY(Insert(Sample("Furadeira", 3, 24)).ok);
        QVERIFY(Insert(Sample("Vizinho", 2, 6)).ok);
        ProductData changed = Sample("Furadeira", 2, 6);
        changed.Gamma = 3.25;
        changed.Groups[2].Name = "Profissional";
        // The overwrite takes the product from 3 groups to 2 and from 24 months to 6, while the
        // neighbour keeps its rows.
        QVERIFY(Overwrite(changed, QStringLiteral("km")).ok);

        const QString backup = path("Backup_of_Produtos.MDB");
        // The backup taken before the overwrite still has the three old groups.
        QCOMPARE(Inspector(backup).rows("Tabela_Grupos", "Furadeira"), 3);
        const Inspector look(m_database);
        QCOMPARE(look.rows("Tabela_Produtos", "Furadeira"), 1);
        QCOMPARE(look.rows("Tabela_Grupos", "Furadeira"), 2);
        QCOMPARE(look.rows("Tabela_Vendas", "Furadeira"), 6);
        QCOMPARE(look.rows("Tabela_Grupos", "Vizinho"), 2);
        QCOMPARE(look.rows("Tabela_Vendas", "Vizinho"), 6);

        const auto stored = Load(QStringLiteral("Furadeira"));
        QVERIFY(stored);
        QCOMPARE(stored->product.Gamma, 3.25);
        QCOMPARE(stored->unit, QStringLiteral("km"));
        QCOMPARE(stored->product.Groups[2].Name, std::string("Profissional"));
    }

    void overwriteStoresNoMoreMonthsThanTheSeries()
    {
        QVERIFY(Insert(Sample("Furadeira", 1, 12)).ok);
        ProductData typed = Sample("Furadeira", 1, 3);
        typed.SalesMonths = 8; // typed in the sales tab, series not accepted
        QVERIFY(Overwrite(typed).ok);
        // FitSalesMonthsToSeries cuts the count down to the series, 3 here. The overwrite must
        // have stored those same 3 rows, with no empty rows for the 5 months beyond them.
        FitSalesMonthsToSeries(typed);
        QCOMPARE(typed.SalesMonths, 3);
        QCOMPARE(Inspector(m_database).rows("Tabela_Vendas", "Furadeira"), 3);
        QCOMPARE(Inspector(m_database)
                     .value("SELECT count(*) FROM Tabela_Vendas WHERE Produto = 'Furadeira' "
                            "AND (Ano = '' OR Mes = '')")
                     .toInt(),
                 0);
    }

    void removalBacksUpAndCascades_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("backup");
        // The backup's name depends only on how many products go: one gives
        // Backup_of_Produtos.mdb, two give Backup_of_Produto.mdb.
        QTest::newRow("one") << QStringList{"A"} << QStringLiteral("Backup_of_Produtos.mdb");
        QTest::newRow("several") << QStringList{"A", "C"}
                                 << QStringLiteral("Backup_of_Produto.mdb");
    }
    void removalBacksUpAndCascades()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, backup);
        for (const char *name : {"A", "B", "C"})
            QVERIFY(Insert(Sample(name, 2, 5)).ok);
        // The removal takes each named product's header, groups and sales, and B keeps its 2
        // groups and 5 months.
        QVERIFY(Remove(names).ok);

        QCOMPARE(RemovalBackupPath(m_dir->path(), names.size()), m_dir->filePath(backup));
        const Inspector look(m_database), copy(m_dir->filePath(backup));
        for (const QString &name : names) {
            QVERIFY(!look.has(name));
            QCOMPARE(look.rows("Tabela_Grupos", name), 0);
            QCOMPARE(look.rows("Tabela_Vendas", name), 0);
            QVERIFY(copy.has(name));
        }
        QCOMPARE(look.rows("Tabela_Grupos", "B"), 2);
        QCOMPARE(look.rows("Tabela_Vendas", "B"), 5);

        // The removal's copy name, kept for the next save, is replaced by that save's copy.
        QVERIFY(InsertProduct({Sample("D", 1, 1), QStringLiteral("horas")}, m_dir->filePath(backup))
                    .ok);
        // That save's backup is taken before D goes in, so it holds B and not D.
        QVERIFY(Inspector(m_dir->filePath(backup)).has("B"));
        QVERIFY(!Inspector(m_dir->filePath(backup)).has("D"));
    }

    // A name that selects no product fails the removal, which then removes nothing.
    void removalOfAnUnknownNameRemovesNothing()
    {
        QVERIFY(Insert(Sample("A", 1, 1)).ok);
        // One unknown name among known ones fails the whole removal, and the message names it.
        const DbResult r = Remove({QStringLiteral("A"), QStringLiteral("Não existe")});
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("Não existe")), qPrintable(r.message));
        QVERIFY(Load(QStringLiteral("A")));
    }

    // A save follows the product's rule as the load does: what it refuses names the column;
    // what the engine computes with is stored as it is.
    void saveFollowsTheProductRule_data()
    {
        QTest::addColumn<float>("accel");
        QTest::addColumn<float>("reduction");
        QTest::addColumn<QString>("column"); // empty: stored
        QTest::newRow("acceleration 0.5") << 0.5f << 0.7f << QString();
        QTest::newRow("acceleration 0") << 0.0f << 0.7f << QStringLiteral("Fator_Acel do grupo 2");
        QTest::newRow("reduction 1.2") << 1.0f << 1.2f << QStringLiteral("Fator_Red do grupo 2");
    }
    void saveFollowsTheProductRule()
    {
        QFETCH(float, accel);
        QFETCH(float, reduction);
        QFETCH(QString, column);
        ProductData p = Sample("Regra", 2, 1);
        p.Groups[2].AccelFactor = accel;
        p.Groups[2].ReductionFactor = reduction;
        const DbResult r = Insert(p);
        // The product is stored only when no column is expected. A refusal names group 2's column
        // in its Portuguese message and stores nothing.
        QCOMPARE(r.ok, column.isEmpty());
        if (!column.isEmpty()) {
            QVERIFY2(r.message.contains(column), qPrintable(r.message));
            QVERIFY(!ProductExists(QStringLiteral("Regra")));
            return;
        }
        QCOMPARE(Load(QStringLiteral("Regra"))->product.Groups[2].AccelFactor, accel);
    }

    // A row that breaks a column's check (another tool's) is no damage of the file: the other
    // products are written, and the bad one is removed.
    void rowBreakingAColumnCheckSpoilsOneProduct()
    {
        QVERIFY(Insert(Sample("Ruim", 1, 1)).ok);
        {
            const Inspector other(m_database);
            QSqlQuery q(other.db());
            // Turning CHECK constraints off on the second connection lets it put text into a
            // numeric column.
            QVERIFY(q.exec("PRAGMA ignore_check_constraints = ON"));
            QVERIFY(q.exec("UPDATE Tabela_Produtos SET N_Grupos = 'um' WHERE Produto = 'Ruim'"));
        }
        const ProductLoad load = LoadProduct(QStringLiteral("Ruim"));
        QVERIFY(!load.result.ok);
        QVERIFY2(load.result.message.contains(QStringLiteral("N_Grupos")),
                 qPrintable(load.result.message));
        QVERIFY(Insert(Sample("Bom", 1, 1)).ok);
        // The unreadable product can still be removed by name, and the others stay readable.
        QVERIFY(Remove({QStringLiteral("Ruim")}).ok);
        QVERIFY(!ProductExists(QStringLiteral("Ruim")));
        QVERIFY(Load(QStringLiteral("Bom")));
    }

    void removingNothingTouchesNothing()
    {
        // Removing an empty list must not touch the file or create either removal backup name.
        const QByteArray before = FileBytes(m_database);
        QVERIFY(Remove({}).ok);
        QCOMPARE(FileBytes(m_database), before);
        QVERIFY(!QFile::exists(path("Backup_of_Produtos.mdb")));
        QVERIFY(!QFile::exists(path("Backup_of_Produto.mdb")));
    }

    void namesWithQuotesAndSqlAreData_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophe") << QStringLiteral("Furadeira d'Água");
        QTest::newRow("quotes") << QStringLiteral("Broca \"Pró\" 1/2\"");
        QTest::newRow("or true") << QStringLiteral("x' OR '1'='1");
        QTest::newRow("statement") << QStringLiteral("x'; DELETE FROM Tabela_Produtos; --");
        QTest::newRow("drop") << QStringLiteral("Robert'); DROP TABLE Tabela_Vendas;--");
        QTest::newRow("bracket") << QStringLiteral("[Produto]");
    }
    void namesWithQuotesAndSqlAreData()
    {
        QFETCH(QString, name);
        QVERIFY(Insert(Sample("Vizinho", 2, 4)).ok);
        const std::string stdName = name.toStdString();
        // Each name must be stored as plain data: the neighbour, the example products and every
        // table survive the insert, the overwrite and the removal.
        QVERIFY(Insert(Sample(stdName, 3, 6)).ok);
        QVERIFY(ProductExists(name));
        QVERIFY(ReadProductNames().names.contains(name));

        auto stored = Load(name);
        QVERIFY(stored);
        QCOMPARE(stored->product.Name, stdName);
        QCOMPARE(stored->product.GroupCount, 3);
        QCOMPARE(stored->product.SalesMonths, 6);

        QVERIFY(Overwrite(Sample(stdName, 1, 2)).ok);
        stored = Load(name);
        QVERIFY(stored);
        QCOMPARE(stored->product.GroupCount, 1);

        QVERIFY(Remove({name}).ok);
        QVERIFY(!ProductExists(name));
        const Inspector look(m_database);
        QCOMPARE(look.rows("Tabela_Grupos", "Vizinho"), 2);
        QCOMPARE(look.rows("Tabela_Vendas", "Vizinho"), 4);
        QVERIFY(look.has("Motor de Partida MP-12"));
    }

    void lockedFileFailsAndChangesNothing()
    {
        // A short wait for the lock keeps the test quick; the outcome is the same.
        CloseProductDatabase();
        QVERIFY(OpenProductDatabase(m_database, std::chrono::milliseconds(50)).ok);
        QVERIFY(Insert(Sample("Existente", 2, 3)).ok);
        const QByteArray before = FileBytes(m_database);
        {
            const Inspector other(m_database);
            QSqlQuery lock(other.db());
            // BEGIN IMMEDIATE takes the write lock on the second connection, so each write below
            // waits its 50 ms and fails.
            QVERIFY2(lock.exec("BEGIN IMMEDIATE"), qPrintable(lock.lastError().text()));

            DbResult r = Insert(Sample("Novo", 1, 1));
            QVERIFY(!r.ok);
            QVERIFY2(r.message.contains(QStringLiteral("Novo")), qPrintable(r.message));
            // Said in Portuguese; SQLite's own words only as the detail line.
            QVERIFY2(r.message.contains(QStringLiteral("em uso por outro programa")),
                     qPrintable(r.message));
            QVERIFY2(r.detail.contains(QStringLiteral("locked")), qPrintable(r.detail));
            // userText joins the Portuguese message and SQLite's detail with a blank line and a
            // Detalhe: label.
            QVERIFY(r.userText().endsWith(QStringLiteral("\n\nDetalhe: ") + r.detail));
            QVERIFY(!Overwrite(Sample("Existente", 1, 1)).ok);
            r = Remove({QStringLiteral("Existente")});
            QVERIFY(!r.ok);
            QVERIFY(!r.message.isEmpty());
            lock.exec("ROLLBACK");
        }
        // Checked after the lock is released: the file must match its earlier bytes exactly.
        QCOMPARE(FileBytes(m_database), before);
        QVERIFY(!ProductExists(QStringLiteral("Novo")));
        const auto stored = Load(QStringLiteral("Existente"));
        QVERIFY(stored);
        QCOMPARE(stored->product.GroupCount, 2);
    }

    void sqliteReasonsInPortuguese_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        // These are SQLite primary result codes, each matched to the row's name.
        QTest::newRow("busy") << 5 << QStringLiteral("em uso por outro programa");
        // An extended code keeps its primary code in the low byte, so 5 | (1 << 8) = 261 must
        // still read as busy.
        QTest::newRow("busy, extended code")
            << (5 | (1 << 8)) << QStringLiteral("em uso por outro programa");
        QTest::newRow("read-only") << 8 << QStringLiteral("só pode ser lido");
        QTest::newRow("disk full") << 13 << QStringLiteral("o disco está cheio");
        QTest::newRow("damaged") << 11 << QStringLiteral("danificado");
        QTest::newRow("not a database") << 26 << QStringLiteral("danificado");
        // For this code the reason must carry SQLite's own text, which is passed as the second
        // argument.
        QTest::newRow("a trigger's own words") << 19 << QStringLiteral("texto do SQLite");
    }
    void sqliteReasonsInPortuguese()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        const QString text = SqliteReasonText(code, QStringLiteral("texto do SQLite"));
        QVERIFY2(text.contains(reason), qPrintable(text));
    }

    void failureHalfwayStoresNothing()
    {
        QVERIFY(Insert(Sample("Existente", 2, 3)).ok);
        {
            const Inspector other(m_database);
            QSqlQuery q(other.db());
            // A trigger added on the second connection aborts any sales row for month 03. A new
            // product with five months therefore fails partway through its sales.
            QVERIFY(q.exec("CREATE TRIGGER recusa BEFORE INSERT ON Tabela_Vendas "
                           "WHEN NEW.Mes = '03' BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
        }
        const QByteArray before = FileBytes(m_database);
        DbResult r = Insert(Sample("Novo", 2, 5));
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("recusado")), qPrintable(r.message));
        QVERIFY(!ProductExists(QStringLiteral("Novo")));
        // No group row remains either, so the insert was undone as a whole.
        QCOMPARE(Inspector(m_database).rows("Tabela_Grupos", "Novo"), 0);

        // The overwrite with 6 months also reaches 03 and must leave the old product, with 2
        // groups and 3 months.
        QVERIFY(!Overwrite(Sample("Existente", 1, 6)).ok);
        QCOMPARE(FileBytes(m_database), before);
        const auto stored = Load(QStringLiteral("Existente"));
        QVERIFY(stored);
        QCOMPARE(stored->product.GroupCount, 2);
        QCOMPARE(stored->product.SalesMonths, 3);
    }

    void readOnlyFileFailsAndChangesNothing()
    {
        if (geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        CloseProductDatabase();
        // Read-only for owner and group: opening and reading names still work, and only the writes
        // must fail.
        QFile::setPermissions(m_database, QFile::ReadOwner | QFile::ReadGroup);
        const QByteArray before = FileBytes(m_database);
        QVERIFY(OpenProductDatabase(m_database).ok);
        QVERIFY(!ReadProductNames().names.isEmpty());
        const DbResult r = Insert(Sample("Novo", 1, 1));
        QVERIFY(!r.ok);
        QVERIFY(!r.message.isEmpty());
        QVERIFY(!Remove({QStringLiteral("Motor de Partida MP-12")}).ok);
        QCOMPARE(FileBytes(m_database), before);
    }

    void foreignFileIsRefusedUntouched_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: made below by SQL
        QTest::addColumn<QString>("sql");
        QTest::newRow("text") << QByteArray("Lista de compras\nleite\n") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        // A prefix of the header text, too short to be an SQLite file.
        QTest::newRow("truncated header") << QByteArray("SQLite for") << QString();
        QTest::newRow("other program")
            << QByteArray() << QStringLiteral("CREATE TABLE clientes (nome TEXT)");
        QTest::newRow("missing column")
            << QByteArray()
            << QStringLiteral("CREATE TABLE Tabela_Produtos (Produto TEXT, Location REAL)");
    }
    void foreignFileIsRefusedUntouched()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, sql);
        CloseProductDatabase();
        const QString file = path("Outro.MDB");
        if (sql.isEmpty()) {
            WriteFile(file, content);
        } else {
            const Inspector make(file);
            QSqlQuery q(make.db());
            QVERIFY(q.exec(sql));
            // Puts one row into the table just made, whose name is the statement's third word; the
            // two-column table gets a second value.
            QVERIFY(q.exec("INSERT INTO " + sql.section(' ', 2, 2) + " VALUES ('x'" +
                           (sql.contains("Location") ? ", 1)" : ")")));
        }
        const QByteArray before = FileBytes(file);
        const QStringList filesBefore = QDir(m_dir->path()).entryList(QDir::Files);

        // The refusal names the file and leaves both the file and the folder's file list
        // unchanged, so no journal or backup is left behind.
        const DbResult r = OpenProductDatabase(file);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("Outro.MDB")), qPrintable(r.message));
        QVERIFY(!IsProductDatabaseOpen());
        QCOMPARE(FileBytes(file), before);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), filesBefore);
    }

    void folderIsRefused()
    {
        CloseProductDatabase();
        QVERIFY(QDir(m_dir->path()).mkdir("Pasta.MDB"));
        QVERIFY(!OpenProductDatabase(path("Pasta.MDB")).ok);
        QVERIFY(!IsProductDatabaseOpen());
    }

    void missingFolderIsReported()
    {
        CloseProductDatabase();
        const QString missing = path("nao/existe/Produtos.MDB");
        // No file is made in the missing folder.
        const DbResult r = OpenProductDatabase(missing);
        QVERIFY(!r.ok);
        QVERIFY(!r.message.isEmpty());
        QVERIFY(!QFile::exists(missing));
    }

    void reopensAnExistingDatabase()
    {
        QVERIFY(Insert(Sample("Guardado", 1, 1)).ok);
        CloseProductDatabase();
        QVERIFY(OpenProductDatabase(m_database).ok);
        QVERIFY(ProductExists(QStringLiteral("Guardado")));
    }

    // Another tool may write anything into the file: one product becomes unreadable, by name and
    // column, and the rest of the database stays usable.
    void storedValueOutOfRangeMakesOneProductUnreadable_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("column");
        // Each statement stores a value the product's types cannot hold: counts past 16 bits or
        // below zero, infinities, a factor past single-precision range, and versions that are
        // text, 0 or fractional.
        QTest::newRow("group count beyond 16 bits")
            << "UPDATE Tabela_Produtos SET N_Grupos = 40000 WHERE Produto = 'Alvo'"
            << "N_Grupos";
        QTest::newRow("negative group count")
            << "UPDATE Tabela_Produtos SET N_Grupos = -1 WHERE Produto = 'Alvo'"
            << "N_Grupos";
        QTest::newRow("lot size beyond 16 bits")
            << "UPDATE Tabela_Produtos SET \"Tamanho do Lote\" = 70000 WHERE Produto = 'Alvo'"
            << "Tamanho do Lote";
        QTest::newRow("infinite scale")
            << "UPDATE Tabela_Produtos SET Theta = 9e999 WHERE Produto = 'Alvo'"
            << "Theta";
        QTest::newRow("infinite share")
            << "UPDATE Tabela_Grupos SET Percentual = -9e999 WHERE Produto = 'Alvo'"
            << "Percentual";
        QTest::newRow("factor beyond a single")
            << "UPDATE Tabela_Grupos SET Fator_Acel = 1e39 WHERE Produto = 'Alvo'"
            << "Fator_Acel";
        QTest::newRow("infinite volume")
            << "UPDATE Tabela_Vendas SET Volume = 9e999 WHERE Produto = 'Alvo'"
            << "Volume";
        QTest::newRow("text version")
            << "UPDATE Tabela_Produtos SET Versao = 'dois' WHERE Produto = 'Alvo'"
            << "Versao";
        QTest::newRow("version 0") << "UPDATE Tabela_Produtos SET Versao = 0 WHERE Produto = 'Alvo'"
                                   << "Versao";
        QTest::newRow("fractional version")
            << "UPDATE Tabela_Produtos SET Versao = 1.5 WHERE Produto = 'Alvo'"
            << "Versao";
    }
    void storedValueOutOfRangeMakesOneProductUnreadable()
    {
        QFETCH(QString, sql);
        QFETCH(QString, column);
        QVERIFY(Insert(Sample("Alvo", 2, 3)).ok);
        QVERIFY(Insert(Sample("Vizinho", 1, 2)).ok);
        {
            const Inspector other(m_database);
            QSqlQuery q(other.db());
            QVERIFY(q.exec("PRAGMA ignore_check_constraints = ON"));
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        }
        const ProductLoad load = LoadProduct(QStringLiteral("Alvo"));
        QVERIFY(!load.result.ok);
        QVERIFY(!load.product);
        // The message names the product in quotes and the column, on one line.
        QVERIFY2(load.result.message.contains(QStringLiteral("\"Alvo\"")) &&
                     load.result.message.contains(column) && !load.result.message.contains('\n'),
                 qPrintable(load.result.message));
        // The neighbour still loads and the bad product is still listed, so the user can still
        // pick it.
        QVERIFY(Load(QStringLiteral("Vizinho")));
        QVERIFY(ReadProductNames().names.contains(QStringLiteral("Alvo")));
    }

    // A pipe would block the opening for ever, a device never ends: refused at once.
    void onlyPlainFilesAreOpened_data()
    {
        QTest::addColumn<QString>("file"); // empty: a pipe made in the test folder
        QTest::newRow("pipe") << QString();
        QTest::newRow("random device") << QStringLiteral("/dev/urandom");
        QTest::newRow("null device") << QStringLiteral("/dev/null");
        QTest::newRow("folder") << QStringLiteral("/tmp");
    }
    void onlyPlainFilesAreOpened()
    {
        QFETCH(QString, file);
        CloseProductDatabase();
        if (file.isEmpty()) {
            file = path("Fila.MDB");
            // Makes a named pipe readable and writable by the owner only; mkfifo must return 0.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        }
        const DbResult r = OpenProductDatabase(file);
        QVERIFY(!r.ok);
        // The message names the path in native separators and must not contain the word vazio.
        QVERIFY2(r.message.contains(QDir::toNativeSeparators(file)), qPrintable(r.message));
        QVERIFY2(!r.message.contains(QStringLiteral("vazio")), qPrintable(r.message));
        QVERIFY(!IsProductDatabaseOpen());
    }

    // A copy without the cascading keys (made by another tool) works as ours: a removal or an
    // overwrite leaves no group or sales row behind.
    void copyWithoutKeysLeavesNoRowsBehind_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("removal") << false;
        QTest::newRow("overwrite") << true;
    }
    void copyWithoutKeysLeavesNoRowsBehind()
    {
        QFETCH(bool, overwrite);
        CloseProductDatabase();
        const QString copy = path("Copia.MDB");
        {
            const Inspector make(copy);
            QSqlQuery q(make.db());
            // These tables carry no foreign keys, so any cascade must come from the program
            // deleting the group and sales rows itself.
            for (const char *sql :
                 {"CREATE TABLE Tabela_Produtos (Produto TEXT, Location REAL, Gamma REAL, "
                  "Theta REAL, N_Grupos INTEGER, \"Prazo de Garantia\" INTEGER, "
                  "\"Tamanho do Lote\" INTEGER, Unidade TEXT)",
                  "CREATE TABLE Tabela_Grupos (Produto TEXT, Nome_Grupo TEXT, Percentual REAL, "
                  "Location REAL, Gamma REAL, Theta REAL, Fator_Acel REAL, Fator_Red REAL)",
                  "CREATE TABLE Tabela_Vendas (Produto TEXT, Ano TEXT, Mes TEXT, Volume REAL)",
                  "CREATE TABLE unidades (unidade TEXT)"})
                QVERIFY2(q.exec(QString::fromUtf8(sql)), qPrintable(q.lastError().text()));
        }
        QVERIFY(OpenProductDatabase(copy).ok);
        QVERIFY(Insert(Sample("Furadeira", 2, 12)).ok);
        QVERIFY(Insert(Sample("Vizinho", 1, 3)).ok);
        if (overwrite)
            QVERIFY(Overwrite(Sample("Furadeira", 1, 4)).ok);
        else
            QVERIFY(Remove({QStringLiteral("Furadeira")}).ok);
        const Inspector look(copy);
        QCOMPARE(look.rows("Tabela_Grupos", "Furadeira"), overwrite ? 1 : 0);
        QCOMPARE(look.rows("Tabela_Vendas", "Furadeira"), overwrite ? 4 : 0);
        QCOMPARE(look.rows("Tabela_Vendas", "Vizinho"), 3);
    }

    // Spoils the header of the first page of a table's b-tree, the database closed, as a failing
    // disk or another tool would.
    void damageTable(const char *table)
    {
        // rootpage counts pages from 1, so the table's first page starts at (root - 1) × page_size
        // bytes; root 3 with 4096-byte pages starts at 8192.
        const int root = Inspector(m_database)
                             .value(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name "
                                                   "= '%1'")
                                        .arg(QLatin1String(table)))
                             .toInt();
        const int pageSize = Inspector(m_database).value("PRAGMA page_size").toInt();
        // Closed first so the program's connection holds no cached page or lock while the bytes
        // are changed.
        CloseProductDatabase();
        QFile f(m_database);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(qint64(root - 1) * pageSize));
        f.write(QByteArray(8, '\x7f')); // the b-tree page header, now invalid
    }

    // A file that fails SQLite's own check is refused by every write, untouched.
    void damagedFileRefusesWrites()
    {
        QVERIFY(Insert(Sample("Existente", 2, 3)).ok);
        damageTable("Tabela_Vendas");
        // The open still succeeds; only writes are expected to be refused.
        QVERIFY(OpenProductDatabase(m_database).ok);
        const QByteArray before = FileBytes(m_database);
        const DbResult saved = Insert(Sample("Novo", 1, 0));
        QVERIFY(!saved.ok);
        QVERIFY2(saved.message.contains(QStringLiteral("danificado")), qPrintable(saved.message));
        QVERIFY(!Remove({QStringLiteral("Existente")}).ok);
        QCOMPARE(FileBytes(m_database), before);
    }

    // The backup of the last good write stays when the file is damaged after it, even by a write
    // the moment after the program's own, and whichever of its tables the damage hit.
    void damagedFileKeepsTheGoodBackup_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("sales") << QStringLiteral("Tabela_Vendas");
        QTest::newRow("products") << QStringLiteral("Tabela_Produtos");
        QTest::newRow("returns") << QStringLiteral("Tabela_Retornos");
    }
    void damagedFileKeepsTheGoodBackup()
    {
        QFETCH(QString, table);
        QVERIFY(Insert(Sample("Existente", 2, 3)).ok);
        // The backup from the successful insert; every later refused write must leave these bytes
        // as they are.
        const QByteArray good = FileBytes(saveBackup());
        QVERIFY(!good.isEmpty());
        damageTable(qPrintable(table));
        QVERIFY(OpenProductDatabase(m_database).ok);
        const QByteArray damaged = FileBytes(m_database);
        // A second write right after the first refusal must not replace the backup with a copy of
        // the damaged file.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const DbResult saved = Insert(Sample("Novo", 1, 1));
            QVERIFY(!saved.ok);
            QVERIFY2(saved.message.contains(QStringLiteral("danificado")),
                     qPrintable(saved.message));
        }
        QVERIFY(!Overwrite(Sample("Existente", 1, 1)).ok);
        QCOMPARE(FileBytes(saveBackup()), good);
        QCOMPARE(FileBytes(m_database), damaged);
    }

    // Side files of killed runs go at the next start; those of a running process stay.
    void leftoversOfKilledRunsAreRemoved()
    {
        CloseProductDatabase();
        // The two dead files carry a process number the test treats as ended, and the third
        // carries this test's own process number.
        const QString dead = path(".Produtos.MDB.2147483646.abc.novo");
        const QString deadBackup = path(".Backup_of_Produtos.MDB.2147483646.abc.novo");
        const QString running =
            path(qPrintable(QStringLiteral(".Produtos.MDB.%1.abc.novo").arg(::getpid())));
        for (const QString &file : {dead, deadBackup, running})
            WriteFile(file, "partial");
        QVERIFY(OpenProductDatabase(m_database).ok);
        QVERIFY(!QFile::exists(dead));
        QVERIFY(QFile::exists(running));
        QVERIFY(Insert(Sample("Novo", 1, 1)).ok); // the backup's own leftovers go with a backup
        QVERIFY(!QFile::exists(deadBackup));
        const QStringList hidden =
            QDir(m_dir->path()).entryList({"*.novo"}, QDir::Files | QDir::Hidden);
        // Only the running process's side file remains.
        QCOMPARE(hidden, QStringList{QFileInfo(running).fileName()});
        QVERIFY(Inspector(saveBackup()).value("SELECT count(*) FROM Tabela_Produtos").toInt() > 0);
    }

    // Names a list or SQLite would change are refused, so two names never become one product.
    void namesThatWouldChangeAreRefused_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("position");
        // Each expected message gives the 1-based position and code point of the refused
        // character; the line feed in Fura\ndeira is the fifth character.
        QTest::newRow("byte-order mark") << QString(QChar(0xfeff)) + "Furadeira"
                                         << "Grupo"
                                         << "posição 1 (U+FEFF)";
        QTest::newRow("line feed") << "Fura\ndeira"
                                   << "Grupo"
                                   << "posição 5 (U+000A)";
        QTest::newRow("tab in a group") << "Furadeira"
                                        << "Gru\tpo"
                                        << "posição 4 (U+0009)";
        QTest::newRow("noncharacter") << "Furadeira"
                                      << "G" + QString(QChar(0xfffe)) << "posição 2 (U+FFFE)";
    }
    void namesThatWouldChangeAreRefused()
    {
        QFETCH(QString, product);
        QFETCH(QString, group);
        QFETCH(QString, position);
        QVERIFY(Insert(Sample("Furadeira", 1, 1)).ok);
        ProductData p = Sample(product.toStdString(), 1, 2);
        p.Groups[1].Name = group.toStdString();
        const QByteArray before = FileBytes(m_database);
        // The insert and the overwrite are both refused at the same position, and the file stays
        // byte for byte the same.
        for (const DbResult &r : {Insert(p), Overwrite(p)}) {
            QVERIFY(!r.ok);
            QVERIFY2(r.message.contains(position), qPrintable(r.message));
        }
        QCOMPARE(FileBytes(m_database), before);
        QCOMPARE(Load(QStringLiteral("Furadeira"))->product.SalesMonths, 1);
    }
};

VELTRIO_TEST_MAIN(TestProductDatabase)
#include "tst_productdatabase.moc"
