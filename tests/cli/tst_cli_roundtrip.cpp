/*
 * Before each test, init rebuilds the database from the examples and imports Alvo into it; the
 * tests then drive veltrio-cli through RunCli. The random products are built as JSON text by
 * RandomProduct from AnyName, AnyPositive, Number and Text. roundTrip is the shared check: export,
 * import --replace, export, then compare bytes. storedOddValues first edits the stored rows with
 * SQL through RunSqlAsTool, then either expects roundTrip to succeed or expects export to refuse.
 * In the refusal case, the same value edited into Alvo's exported text must also be refused by
 * import, naming the field's JSON path.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <limits>

// What export writes, import reads back to the same product: random valid products and stored
// odd values go export, import --replace, export again to the same bytes, or are refused on both
// sides naming the field.

namespace {

// The exact bytes export must give for this product: storedOddValues compares the first export
// against it with QCOMPARE, so its spacing, field order and number forms have to match export's
// output byte for byte.
const QByteArray Alvo =
    R"({"name": "Alvo", "unit": "horas", "warranty_days": 360, "lot_size": 100,
 "life": {"location": 0, "gamma": 1.5, "theta": 1000},
 "groups": [
  {"name": "Doméstico", "percent": 70, "accel_factor": 1, "reduction_factor": 0.8, "use": {"location": 0, "gamma": 2, "theta": 1.25}},
  {"name": "Profissional", "percent": 30, "accel_factor": 1.25, "reduction_factor": 0.9, "use": {"location": 0.5, "gamma": 2.5, "theta": 6}}
 ],
 "sales": [
  {"year": "2000", "month": "01", "volume": 500},
  {"year": "2000", "month": "02", "volume": 612.5}
 ]}
)";

QByteArray Number(double value)
{
    // Seventeen significant digits in 'g' form are enough for any double to read back as the same
    // double; for example 0.1 is written 0.10000000000000001, while 500 stays 500.
    return QByteArray::number(value, 'g', 17);
}

QByteArray Text(const QString &text)
{
    // Only the quote and the backslash are escaped. UTF-8 bytes of non-ASCII characters are at
    // least 0x80, so they never match either one and are copied unchanged, and AnyName's pieces
    // hold no control characters.
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// A number of any size the fields may hold: whole or not, tiny or huge.
double AnyPositive(QRandomGenerator &random)
{
    // Four shapes: whole numbers 1 to 999, fractions below 10, (1 + u) · 2^e with e from -300 to
    // 299 (about 5e-91 to 2e90), and thousandths from 0.001 to 99.999.
    switch (random.bounded(4)) {
    case 0:
        return random.bounded(1, 1000);
    case 1:
        return random.generateDouble() * 10;
    case 2:
        return std::ldexp(1 + random.generateDouble(), random.bounded(-300, 300));
    default:
        return random.bounded(1, 100000) / 1000.0;
    }
}

QString AnyName(QRandomGenerator &random, const QString &prefix)
{
    // The pieces mix quote, backslash, slash, the LIKE wildcards % and _, a character outside the
    // Basic Multilingual Plane, CJK, accents and a space, so names stress escaping and matching.
    static const QStringList pieces{"a", "Ç", "ã",  "'",   "\"", "\\", "/", "%",
                                    "_", "😀", "中", "x y", "-",  "[",  "é", "0"};
    QString name = prefix;
    // One to seven pieces follow the prefix, because bounded's upper end is exclusive.
    for (int i = random.bounded(1, 8); i > 0; --i)
        name += pieces[random.bounded(int(pieces.size()))];
    return name;
}

QByteArray RandomProduct(QRandomGenerator &random, int index)
{
    // Picks one listed value uniformly. Every argument is still evaluated, so each call draws its
    // AnyPositive values even when a constant is chosen, and the random sequence depends on that.
    const auto pick = [&random](std::initializer_list<double> values) {
        return *(values.begin() + random.bounded(int(values.size())));
    };
    // The name comes first and starts with "P<index> ", which keeps products with different
    // indexes apart; being first also lets randomProductsComeBackTheSame cut it out at a fixed
    // offset. The location may be negative, because AnyPositive's result minus 1 can go below
    // zero.
    QByteArray json = "{\"name\": " + Text(AnyName(random, QStringLiteral("P%1 ").arg(index))) +
                      ", \"unit\": " + Text(AnyName(random, QString())) +
                      ", \"warranty_days\": " + Number(random.bounded(0, 32768)) +
                      ", \"lot_size\": " + Number(random.bounded(0, 32768)) +
                      ",\n \"life\": " + "{\"location\": " + Number(AnyPositive(random) - 1) +
                      ", \"gamma\": " + Number(pick({0, 1.5, AnyPositive(random)})) +
                      ", \"theta\": " + Number(pick({0, AnyPositive(random)})) +
                      "},\n \"groups\": [";
    // One to four groups. The percent may be negative, and the acceleration factors include the
    // largest single-precision value and 1e-30.
    const int groups = random.bounded(1, 5);
    for (int g = 0; g < groups; ++g) {
        json +=
            (g ? ",\n" : "\n") + QByteArray("  {\"name\": ") +
            Text(AnyName(random, QStringLiteral("G%1").arg(g))) +
            ", \"percent\": " + Number(AnyPositive(random) * pick({1, -1})) +
            ", \"accel_factor\": " +
            Number(pick({0.5, 3.4028234663852886e38, 1e-30, random.generateDouble() * 10 + 1e-6})) +
            ", \"reduction_factor\": " + Number(pick({0, 1, random.generateDouble()})) +
            ", \"use\": {\"location\": " + Number(AnyPositive(random) - 2) +
            ", \"gamma\": " + Number(AnyPositive(random)) +
            ", \"theta\": " + Number(pick({0, AnyPositive(random)})) + "}}";
    }
    json += "\n ],\n \"sales\": [";
    // Zero to five sales months. The month is arbitrary text from AnyName, and import must still
    // accept it.
    const int months = random.bounded(0, 6);
    for (int m = 0; m < months; ++m)
        json += (m ? ",\n" : "\n") + QByteArray("  {\"year\": ") +
                Text(QString::number(random.bounded(1990, 2030))) +
                ", \"month\": " + Text(AnyName(random, QString())) +
                ", \"volume\": " + Number(pick({0, AnyPositive(random)})) + "}";
    return json + "]}\n";
}

} // namespace

class TestCliRoundTrip : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The database path inside m_dir, set again by init.
    QString m_db;

    QString file(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // export, import --replace, export: the same bytes. Returns the first export.
    QByteArray roundTrip(const QString &name)
    {
        // Any failure logs the CLI's error output, or both exports, and returns an empty array,
        // which callers treat as failure.
        const CliRun first = RunCli({"export", name, "--db", m_db});
        if (first.status != 0) {
            qWarning("%s", first.err.constData());
            return {};
        }
        WriteFile(file("ida.json"), first.out);
        const CliRun stored = RunCli({"import", file("ida.json"), "--replace", "--db", m_db});
        if (stored.status != 0) {
            qWarning("%s\n%s", stored.err.constData(), first.out.constData());
            return {};
        }
        const CliRun again = RunCli({"export", name, "--db", m_db});
        // The second export is compared byte for byte with the first, so any drift in numbers,
        // escaping or order fails here.
        if (again.out != first.out) {
            qWarning("%s\n%s", first.out.constData(), again.out.constData());
            return {};
        }
        return first.out;
    }

private slots:
    void init()
    {
        // init runs before every test function and every data row. Wiping the directory makes each
        // row start from the example database plus Alvo, without edits left by earlier rows;
        // mkpath recreates the directory that removeRecursively deleted.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_db = file("Produtos.MDB");
        CopyExampleDatabase(m_db);
        WriteFile(file("alvo.json"), Alvo);
        QCOMPARE(RunCli({"import", file("alvo.json"), "--db", m_db}).status, 0);
    }

    void randomProductsComeBackTheSame()
    {
        // VELTRIO_ROUNDTRIP_SEED replaces the fixed seed to reproduce or widen a run.
        const quint32 seed = qEnvironmentVariableIsSet("VELTRIO_ROUNDTRIP_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("VELTRIO_ROUNDTRIP_SEED"))
                                 : 20261213u;
        QRandomGenerator random(seed);
        for (int i = 0; i < 12; ++i) {
            const QByteArray json = RandomProduct(random, i);
            WriteFile(file("aleatorio.json"), json);
            const CliRun imported = RunCli({"import", file("aleatorio.json"), "--db", m_db});
            QVERIFY2(imported.status == 0, (imported.err + json).constData());
            // Offset 10 skips {"name": " and the name ends at ", "unit". No piece contains a
            // comma, so that sequence cannot occur inside the name. The escapes Text added are
            // then undone.
            const QString name = QString::fromUtf8(json.mid(10, json.indexOf("\", \"unit\"") - 10))
                                     .replace(QStringLiteral("\\\""), QStringLiteral("\""))
                                     .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            QVERIFY2(!roundTrip(name).isEmpty(), json.constData());
        }
        // Alvo, imported by init, must still come back the same after the random products were
        // added.
        QVERIFY(!roundTrip(QStringLiteral("Alvo")).isEmpty());
    }

    // Values another tool stored: kept exactly when the program can compute with them, refused
    // naming the product and the column otherwise, as the same value in a product file is.
    void storedOddValues_data()
    {
        QTest::addColumn<QStringList>("sql");
        // A name column that differs from Alvo only when the statements rename the product.
        QTest::addColumn<QString>("name");    // the stored name after the statements
        QTest::addColumn<QString>("column");  // empty: exported and read back the same
        QTest::addColumn<QByteArray>("from"); // the same value in the product file, if it can be
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("field");
        // The groups rows target Profissional, the second group. fromUtf8 is used because a set
        // clause may contain Doméstico.
        const auto groups = [](const char *set) {
            return QStringList{QStringLiteral("UPDATE Tabela_Grupos SET %1 WHERE Nome_Grupo = "
                                              "'Profissional'")
                                   .arg(QString::fromUtf8(set))};
        };
        const auto product = [](const char *set) {
            return QStringList{
                QStringLiteral("UPDATE Tabela_Produtos SET %1 WHERE Produto = 'Alvo'")
                    .arg(QLatin1String(set))};
        };
        // The lowest rowid of Alvo's sales is its first stored month, the one with volume 500; %1
        // takes the new volume.
        const QStringList firstSale{"UPDATE Tabela_Vendas SET Volume = %1 WHERE rowid = (SELECT "
                                    "min(rowid) FROM Tabela_Vendas WHERE Produto = 'Alvo')"};
        QTest::newRow("acceleration 0.5") << groups("Fator_Acel = 0.5") << "Alvo"
                                          << "" << QByteArray() << QByteArray() << QByteArray();
        // The largest single-precision value must survive export and import exactly.
        QTest::newRow("largest single") << groups("Fator_Acel = 3.4028234663852886e38") << "Alvo"
                                        << "" << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("life scale not entered")
            << product("Theta = 0") << "Alvo"
            << "" << QByteArray() << QByteArray() << QByteArray();
        // A whole number stored as a real is accepted and exports as 100.
        QTest::newRow("whole number as a real")
            << product("\"Tamanho do Lote\" = 100.0") << "Alvo"
            << "" << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("reduction 1.2")
            << groups("Fator_Red = 1.2") << "Alvo"
            << "Fator_Red do grupo 2" << QByteArray("\"reduction_factor\": 0.9")
            << QByteArray("\"reduction_factor\": 1.2") << QByteArray("groups[1].reduction_factor");
        QTest::newRow("acceleration 0")
            << groups("Fator_Acel = 0") << "Alvo"
            << "Fator_Acel do grupo 2" << QByteArray("\"accel_factor\": 1.25")
            << QByteArray("\"accel_factor\": 0") << QByteArray("groups[1].accel_factor");
        QTest::newRow("negative volume")
            << QStringList{firstSale[0].arg(-5)} << "Alvo"
            << "Volume do mês 1" << QByteArray("\"volume\": 500") << QByteArray("\"volume\": -5")
            << QByteArray("sales[0].volume");
        QTest::newRow("text volume")
            << QStringList{firstSale[0].arg("'muito'")} << "Alvo"
            << "Volume do mês 1" << QByteArray("\"volume\": 500")
            << QByteArray("\"volume\": \"muito\"") << QByteArray("sales[0].volume");
        QTest::newRow("warranty -1")
            << product("\"Prazo de Garantia\" = -1") << "Alvo"
            << "Prazo de Garantia" << QByteArray("\"warranty_days\": 360")
            << QByteArray("\"warranty_days\": -1") << QByteArray("warranty_days");
        QTest::newRow("fractional lot")
            << product("\"Tamanho do Lote\" = 100.7") << "Alvo"
            << "Tamanho do Lote" << QByteArray("\"lot_size\": 100")
            << QByteArray("\"lot_size\": 100.7") << QByteArray("lot_size");
        // The group count has no field of its own in the product file, so there is nothing to edit
        // into the file.
        QTest::newRow("text group count")
            << product("N_Grupos = 'dois'") << "Alvo"
            << "N_Grupos" << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("group count above its rows")
            << product("N_Grupos = 3") << "Alvo"
            << "N_Grupos" << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("null scale") << product("Theta = NULL") << "Alvo"
                                    << "Theta" << QByteArray("\"theta\": 1000")
                                    << QByteArray("\"theta\": null") << QByteArray("life.theta");
        QTest::newRow("negative shape")
            << product("Gamma = -1.5") << "Alvo"
            << "Gamma" << QByteArray("\"gamma\": 1.5") << QByteArray("\"gamma\": -1.5")
            << QByteArray("life.gamma");
        QTest::newRow("null unit") << product("Unidade = NULL") << "Alvo"
                                   << "Unidade" << QByteArray("\"unit\": \"horas\"")
                                   << QByteArray("\"unit\": null") << QByteArray("unit");
        QTest::newRow("two groups with one name")
            << groups("Nome_Grupo = 'Doméstico'") << "Alvo"
            << "Nome_Grupo do grupo 2" << QByteArray("\"Profissional\"")
            << QByteArray("\"Doméstico\"") << QByteArray("groups[1].name");
        // char(9) appends a tab; in the product file the same name is written with the \t escape.
        QTest::newRow("tab in a name") << groups("Nome_Grupo = 'Pro' || char(9)") << "Alvo"
                                       << "Nome_Grupo do grupo 2" << QByteArray("\"Profissional\"")
                                       << QByteArray("\"Pro\\t\"") << QByteArray("groups[1].name");
        // The stored name gains a trailing blank, so export is asked for "Alvo " and the refusal
        // must quote that name.
        QTest::newRow("blank after the name")
            << product("Produto = 'Alvo '") << "Alvo "
            << "Produto" << QByteArray("\"Alvo\"") << QByteArray("\"Alvo \"") << QByteArray("name");
        // The recursive query adds sales rows with months 1 to 40000 to Alvo's two, and the
        // refusal must name 32767.
        QTest::newRow("40 000 sales months")
            << QStringList{"WITH RECURSIVE m(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM m WHERE "
                           "i < 40000) INSERT INTO Tabela_Vendas SELECT 'Alvo', '2001', i, 1 "
                           "FROM m"}
            << "Alvo"
            << "32767" << QByteArray() << QByteArray() << QByteArray();
    }
    void storedOddValues()
    {
        QFETCH(QStringList, sql);
        QFETCH(QString, name);
        QFETCH(QString, column);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, field);
        // Before the edit, the export must equal Alvo, which proves init's state.
        const QByteArray good = RunCli({"export", "Alvo", "--db", m_db}).out;
        QCOMPARE(good, Alvo);
        RunSqlAsTool(m_db, sql);
        if (column.isEmpty()) {
            const QByteArray exported = roundTrip(name);
            QVERIFY(!exported.isEmpty());
            return;
        }
        const CliRun refused = RunCli({"export", name, "--db", m_db});
        QCOMPARE(refused.status, 1);
        // The refusal must quote the product name and name the column and row, as in Fator_Red do
        // grupo 2.
        QVERIFY2(refused.err.contains(QByteArray("\"") + name.toUtf8() + '"') &&
                     refused.err.contains(column.toUtf8()),
                 refused.err.constData());
        // One refused product does not stop export of another product in the same database.
        QCOMPARE(RunCli({"export", "Motor de Partida MP-12", "--db", m_db}).status, 0);
        if (from.isEmpty())
            return;
        // The original text must occur exactly once, so the replacement changes only the intended
        // field; for example "volume": 500 matches the first sale but not 612.5.
        QVERIFY(good.count(from) == 1);
        WriteFile(file("mesmo.json"), QByteArray(good).replace(from, to));
        const CliRun imported = RunCli({"import", file("mesmo.json"), "--replace", "--db", m_db});
        // Import reports the bad value with status 2 and the JSON path followed by a colon.
        QCOMPARE(imported.status, 2);
        QVERIFY2(imported.err.contains(field + ':'), imported.err.constData());
    }
};

VELTRIO_TEST_MAIN(TestCliRoundTrip)
#include "tst_cli_roundtrip.moc"
