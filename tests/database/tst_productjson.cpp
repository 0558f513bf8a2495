/*
 * Tests the product JSON reader and writer: ParseProductJson fills a StoredProduct from bytes,
 * ProductToJson writes a ProductData and its unit back, and ReadProductFile reads a product from
 * disk. Most cases start from the Furadeira text and alter one spot with Changed, so each refusal
 * traces to a single field. Refusals are checked for the field path at the start of the message
 * and for leaving the output as it was. Writing is checked by parsing the output again and
 * comparing the bytes of a second write.
 */
#include "TestSupport.h"

#include "database/ProductJson.h"

#include <QTemporaryDir>

namespace {

// A complete valid product with two groups and two sales months. Changed matches the first
// occurrence in this text, so editing it can move which field a case alters: "360" must stay first
// at warranty_days, and "\"gamma\": 1.5, " at the life block.
const QByteArray Furadeira = R"({ "name": "Furadeira", "unit": "horas", "warranty_days": 360,
  "lot_size": 100, "life": {"location": 0, "gamma": 1.5, "theta": 1000},
  "groups": [ {"name": "Doméstico", "percent": 70, "accel_factor": 1, "reduction_factor": 0.8,
               "use": {"location": 0, "gamma": 2, "theta": 1.5}},
              {"name": "Profissional", "percent": 30, "accel_factor": 1.2,
               "reduction_factor": 0.9, "use": {"location": 0.5, "gamma": 2.5, "theta": 6}} ],
  "sales": [ {"year": "2000", "month": "01", "volume": 500},
             {"year": "2000", "month": "02", "volume": 612.5} ] })";

// Furadeira with the text `from` replaced by `to` (once).
QByteArray Changed(const char *from, const char *to)
{
    QByteArray json = Furadeira;
    const qsizetype at = json.indexOf(from);
    // Q_ASSERT is compiled out when QT_NO_DEBUG is defined, so the pattern check runs only in
    // debug builds.
    Q_ASSERT(at >= 0);
    // replace(at, length, to) swaps only this match; replace(from, to) would change every
    // occurrence.
    return json.replace(at, qstrlen(from), to);
}

} // namespace

class TestProductJson : public QObject
{
    Q_OBJECT

private slots:
    void parsesEveryField()
    {
        StoredProduct file;
        QString error;
        QVERIFY2(ParseProductJson(Furadeira, file, error), qPrintable(error));
        const ProductData &p = file.product;
        QCOMPARE(QString::fromStdString(p.Name), QStringLiteral("Furadeira"));
        QCOMPARE(file.unit, QStringLiteral("horas"));
        QCOMPARE(p.WarrantyDays, 360);
        QCOMPARE(p.LotSize, 100);
        QCOMPARE(p.Gamma, 1.5);
        QCOMPARE(p.Theta, 1000.0);
        // Groups holds GroupCount + 1 entries. Index 0 is left unused and the two JSON groups land
        // at 1 and 2, so Groups[1] is Doméstico.
        QCOMPARE(p.GroupCount, 2);
        QCOMPARE(p.Groups.size(), std::size_t(3));
        QCOMPARE(QString::fromStdString(p.Groups[1].Name), QStringLiteral("Doméstico"));
        QCOMPARE(p.Groups[2].Percent, 30.0);
        // AccelFactor and ReductionFactor are float, so they are compared with float literals; the
        // double 1.2 would not equal 1.2f.
        QCOMPARE(p.Groups[2].AccelFactor, 1.2f);
        QCOMPARE(p.Groups[1].ReductionFactor, 0.8f);
        QCOMPARE(p.Groups[2].Location, 0.5);
        QCOMPARE(p.Groups[2].Theta, 6.0);
        QVERIFY(p.Groups[1].LocationGiven && p.Groups[1].GammaGiven && p.Groups[1].ThetaGiven);
        // Sales are 1-based as well: SalesYear[2] and SalesVolume[2] come from the second JSON
        // row.
        QCOMPARE(p.SalesMonths, 2);
        QCOMPARE(p.SalesYear[2], std::string("2000"));
        QCOMPARE(p.SalesMonth[1], std::string("01"));
        QCOMPARE(p.SalesVolume[2], 612.5);
    }

    void salesMayBeAbsentOrEmpty_data()
    {
        QTest::addColumn<QByteArray>("json");
        QByteArray absent = Furadeira;
        // Cuts the text just before the sales key, which drops the key, its array and the closing
        // brace; the brace is then put back. The "empty" row reopens that object to add an empty
        // array.
        absent.truncate(absent.indexOf(",\n  \"sales\""));
        absent += "}";
        QTest::newRow("absent") << absent;
        QTest::newRow("empty") << QByteArray(absent.chopped(1) + R"(, "sales": []})");
    }
    void salesMayBeAbsentOrEmpty()
    {
        QFETCH(QByteArray, json);
        StoredProduct file;
        QString error;
        QVERIFY2(ParseProductJson(json, file, error), qPrintable(error));
        QCOMPARE(file.product.SalesMonths, 0);
        // With no sales the vectors still keep slot 0, so a size of 1 means no rows were added.
        QCOMPARE(file.product.SalesVolume.size(), std::size_t(1));
        QCOMPARE(file.product.SalesYear.size(), std::size_t(1));
    }

    // Each row gives an input and the start of the expected message. Paths use 0-based JSON
    // indices, unlike the 1-based Groups storage, so the second group appears as groups[1].
    void refusesNamingTheField_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("not json") << QByteArray("{ \"name\": ") << QString("invalid JSON");
        QTest::newRow("not an object") << QByteArray("[1, 2]") << QString("expected a JSON object");
        QTest::newRow("text for a number") << Changed("\"percent\": 30", "\"percent\": \"30\"")
                                           << QString("groups[1].percent: expected a number");
        QTest::newRow("missing name")
            << Changed("\"name\": \"Furadeira\", ", "") << QString("name: missing");
        QTest::newRow("empty name")
            << Changed("\"Furadeira\"", "\"  \"") << QString("name: expected a non-empty text");
        QTest::newRow("missing life gamma")
            << Changed("\"gamma\": 1.5, ", "") << QString("life.gamma: missing");
        // Replacing use with an unrelated key keeps the JSON valid, so the refusal is for the
        // missing field and not for syntax.
        QTest::newRow("missing use")
            << Changed("\"use\": {\"location\": 0, \"gamma\": 2, \"theta\": 1.5}", "\"usage\": 1")
            << QString("groups[0].use: missing");
        QTest::newRow("use theta a text") << Changed("\"theta\": 6", "\"theta\": \"6\"")
                                          << QString("groups[1].use.theta: expected a number");
        // 32768 is one above the top of the 0 to 32767 range the message names, the span of a
        // signed 16-bit value.
        QTest::newRow("warranty above 16 bits")
            << Changed("360", "32768")
            << QString("warranty_days: expected a whole number from 0 to 32767");
        QTest::newRow("negative lot size")
            << Changed("\"lot_size\": 100", "\"lot_size\": -1")
            << QString("lot_size: expected a whole number from 0 to 32767");
        // 10.5 is within range but not whole. Only the message prefix is compared, so longer text
        // after "expected a whole number" also passes.
        QTest::newRow("fractional lot size") << Changed("\"lot_size\": 100", "\"lot_size\": 10.5")
                                             << QString("lot_size: expected a whole number");
        // 1e300 is a valid double but lies beyond the largest float, about 3.4e38, and
        // accel_factor is held as a float.
        QTest::newRow("accel beyond single")
            << Changed("\"accel_factor\": 1,", "\"accel_factor\": 1e300,")
            << QString("groups[0].accel_factor: out of range");
        QTest::newRow("groups not an array")
            << QByteArray(R"({"name": "X", "unit": "horas", "warranty_days": 1, "lot_size": 1,
                             "life": {"location": 0, "gamma": 1, "theta": 1}, "groups": 5})")
            << QString("groups: expected an array");
        QTest::newRow("no groups")
            << QByteArray(R"({"name": "X", "unit": "horas", "warranty_days": 1, "lot_size": 1,
                             "life": {"location": 0, "gamma": 1, "theta": 1}, "groups": []})")
            << QString("groups: expected at least one group");
        QTest::newRow("group not an object")
            << QByteArray(R"({"name": "X", "unit": "horas", "warranty_days": 1, "lot_size": 1,
                             "life": {"location": 0, "gamma": 1, "theta": 1}, "groups": [3]})")
            << QString("groups[0]: expected an object");
        // Gives the second group the first group's name. Names must differ, and the later
        // duplicate is the one reported.
        QTest::newRow("duplicate group")
            << Changed("Profissional", "Doméstico") << QString("groups[1].name: another group");
        // Years and months are texts in the file; a number is refused, not converted.
        QTest::newRow("year a number") << Changed("\"year\": \"2000\"", "\"year\": 2000")
                                       << QString("sales[0].year: expected a text");
        QTest::newRow("volume missing")
            << Changed(", \"volume\": 612.5", "") << QString("sales[1].volume: missing");
        // Moving the array under the key "x" keeps the JSON valid, so only the type of sales is at
        // fault.
        QTest::newRow("sales not an array") << Changed("\"sales\": [", "\"sales\": 3, \"x\": [")
                                            << QString("sales: expected an array");
        // A strict reader: what JSON does not allow is refused, not guessed at.
        QTest::newRow("leading point")
            << Changed("\"percent\": 30", "\"percent\": .5") << QString("invalid JSON");
        QTest::newRow("trailing point")
            << Changed("\"percent\": 30", "\"percent\": 1.") << QString("invalid JSON");
        QTest::newRow("unknown escape")
            << Changed("\"horas\"", "\"ho\\qras\"") << QString("invalid JSON");
        QTest::newRow("raw tab in a text")
            << Changed("\"horas\"", "\"ho\tras\"") << QString("invalid JSON");
        // 1e400 overflows a double and is refused. 1e-400 underflows instead and is read as 0, as
        // readsTinyNumbersAsZero shows.
        QTest::newRow("number beyond a double")
            << Changed("\"percent\": 30", "\"percent\": 1e400") << QString("invalid JSON");
        // returns_until is appended after sales. Month 13 fails the 1 to 12 check, and the message
        // quotes both texts as given.
        QTest::newRow("returns until month 13")
            << Changed("\"volume\": 612.5} ]", "\"volume\": 612.5} ], \"returns_until\": "
                                               "{\"year\": \"2000\", \"month\": \"13\"}")
            << QString("returns_until: expected a year and a month from 1 to 12, got \"2000\", "
                       "\"13\"");
        QTest::newRow("returns until a text")
            << Changed("\"volume\": 612.5} ]",
                       "\"volume\": 612.5} ], \"returns_until\": \"03/2000\"")
            << QString("returns_until: expected an object");
    }

    void readsTinyNumbersAsZero()
    {
        StoredProduct file;
        QString error;
        QVERIFY2(
            ParseProductJson(Changed("\"location\": 0.5", "\"location\": 1e-400"), file, error),
            qPrintable(error));
        // The change hits the second group's use location, stored at Groups[2].
        QCOMPARE(file.product.Groups[2].Location, 0.0);
    }
    void refusesNamingTheField()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        StoredProduct file;
        // Seeding unit lets the test see that a refused parse leaves the output as it was.
        file.unit = QStringLiteral("untouched");
        QString message;
        QVERIFY(!ParseProductJson(json, file, message));
        // Only the prefix is fixed, so the reader may add detail after it, but never on a second
        // line.
        QVERIFY2(message.startsWith(error), qPrintable(message));
        QVERIFY(!message.contains(QLatin1Char('\n')));
        QCOMPARE(file.unit, QStringLiteral("untouched"));
    }

    void writesKeysInOrderAndReadsBack()
    {
        StoredProduct file;
        QString error;
        QVERIFY(ParseProductJson(Furadeira, file, error));
        // The name has a quote, a backslash, a slash and a non-ASCII letter, so the writer's
        // escaping must survive the read back.
        file.product.Name = "Furadeira \"Pró\" 1/2\\";
        const QByteArray json = ProductToJson(file.product, file.unit);
        const QList<QByteArray> keys{"\"name\"", "\"unit\"",   "\"warranty_days\"", "\"lot_size\"",
                                     "\"life\"", "\"groups\"", "\"sales\""};
        // Each key must appear after the one before it. indexOf finds the first occurrence, which
        // is the top-level key because "name" comes first and the nested keys come later.
        qsizetype last = -1;
        for (const QByteArray &key : keys) {
            const qsizetype at = json.indexOf(key);
            QVERIFY2(at > last, key.constData());
            last = at;
        }
        // 0.8 is held as 0.8f. The text must read 0.8, the shortest form that reads back to the
        // same float, not the longer double expansion of 0.8f.
        QVERIFY(json.contains("\"reduction_factor\": 0.8,"));
        QVERIFY(json.contains(R"({"year": "2000", "month": "01", "volume": 500})"));

        StoredProduct again;
        QVERIFY2(ParseProductJson(json, again, error), qPrintable(error));
        QCOMPARE(again.product.Name, file.product.Name);
        // Writing the reread product must give identical bytes, which fixes the format as well as
        // the values.
        QCOMPARE(ProductToJson(again.product, again.unit), json);
    }

    // "Dados até" of the returns: absent (as in every older file) or null is none; given, it is
    // written after the returns and read back.
    void returnsUntilReadsBack()
    {
        StoredProduct file;
        QString error;
        QVERIFY(ParseProductJson(Furadeira, file, error));
        QVERIFY(!file.product.ReturnsUntil);
        QVERIFY(!ProductToJson(file.product, file.unit).contains("returns_until"));
        // Parses into the same file again: an explicit null also leaves ReturnsUntil empty.
        QVERIFY2(ParseProductJson(Changed("\"volume\": 612.5} ]",
                                          "\"volume\": 612.5} ], \"returns_until\": null"),
                                  file, error),
                 qPrintable(error));
        QVERIFY(!file.product.ReturnsUntil);

        // ReturnsUntil counts months as year * 12 + a zero-based month: 2000 * 12 + 5 is June
        // 2000, written as "2000" and "06".
        file.product.ReturnsUntil = 2000 * 12 + 5;
        const QByteArray json = ProductToJson(file.product, file.unit);
        // The key is written last, after the sales, with a one-space indent and a final newline.
        QVERIFY(json.endsWith(",\n \"returns_until\": {\"year\": \"2000\", \"month\": \"06\"}}\n"));
        StoredProduct again;
        QVERIFY2(ParseProductJson(json, again, error), qPrintable(error));
        QCOMPARE(again.product.ReturnsUntil, std::optional<int>(2000 * 12 + 5));
    }

    void writesNoMoreSalesThanTheSeriesHolds()
    {
        StoredProduct file;
        QString error;
        QVERIFY(ParseProductJson(Furadeira, file, error));
        // SalesMonths goes beyond the two rows the vectors hold. Only those two rows come back, so
        // the reread count is 2.
        file.product.SalesMonths = 5; // typed, not yet accepted
        StoredProduct again;
        QVERIFY(ParseProductJson(ProductToJson(file.product, file.unit), again, error));
        QCOMPARE(again.product.SalesMonths, 2);
    }

    // A value the engine can compute with is read, and written back in a form read the same.
    void computableValuesReadBack_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("acceleration 0.5")
            << QByteArray("\"accel_factor\": 1,") << QByteArray("\"accel_factor\": 0.5,");
        // The largest finite float, written in full. It must read back to the same float and then
        // reproduce the same text.
        QTest::newRow("largest single") << QByteArray("\"accel_factor\": 1,")
                                        << QByteArray("\"accel_factor\": 3.4028234663852886e38,");
        // The first match is the life theta, and 0 is accepted there.
        QTest::newRow("life scale not entered")
            << QByteArray("\"theta\": 1000") << QByteArray("\"theta\": 0");
    }
    void computableValuesReadBack()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        StoredProduct file, again;
        QString error;
        // Each case parses, writes, parses that output and writes again; the two writes must match
        // byte for byte. The failure message adds the written JSON.
        QVERIFY2(ParseProductJson(Changed(from, to), file, error), qPrintable(error));
        const QByteArray json = ProductToJson(file.product, file.unit);
        QVERIFY2(ParseProductJson(json, again, error), qPrintable(error + json));
        QCOMPARE(ProductToJson(again.product, again.unit), json);
    }

    // Nesting beyond a product file's, and a file without end, are refused before any reading
    // recurses or grows without bound.
    void nestingAndSizeAreBounded()
    {
        // Inserts an "extra" key holding depth nested empty arrays ahead of "unit". With the outer
        // object that makes depth + 1 levels, so MaxProductFileDepth - 1 arrays reach exactly
        // MaxProductFileDepth levels and are accepted, while one more array is refused.
        const auto nested = [](int depth) {
            return Changed("\"unit\"", "\"extra\": " + QByteArray(depth, '[') +
                                           QByteArray(depth, ']') + ", \"unit\"");
        };
        StoredProduct file;
        QString error;
        QVERIFY2(ParseProductJson(nested(MaxProductFileDepth - 1), file, error), qPrintable(error));
        // The refusal comes before the reading recurses, so 30000 levels fail with the same
        // message.
        for (const int depth : {MaxProductFileDepth, 30000}) {
            QVERIFY(!ParseProductJson(nested(depth), file, error));
            QVERIFY2(error.contains(QStringLiteral("nested deeper than 64")), qPrintable(error));
        }
        QByteArray padded = Furadeira;
        // Pads with spaces, which JSON allows, to one byte over MaxProductFileBytes, so size is
        // the only cause left for the refusal.
        padded.append(MaxProductFileBytes + 1 - padded.size(), ' ');
        QVERIFY(!ParseProductJson(padded, file, error));
        QVERIFY2(error.contains(QStringLiteral("larger than")), qPrintable(error));
        // /dev/zero never ends, so ReadProductFile has to refuse at the size limit rather than
        // read the whole file first.
        QVERIFY(!ReadProductFile(QStringLiteral("/dev/zero"), file, error));
        QVERIFY2(error.contains(QStringLiteral("larger than")), qPrintable(error));
    }

    void readsAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        StoredProduct file;
        QString error;
        // The file does not exist yet, and the message starts with its path.
        QVERIFY(!ReadProductFile(path, file, error));
        QVERIFY(error.startsWith(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Furadeira);
        f.close();
        QVERIFY2(ReadProductFile(path, file, error), qPrintable(error));
        QCOMPARE(file.product.GroupCount, 2);
    }
};

VELTRIO_TEST_MAIN(TestProductJson)
#include "tst_productjson.moc"
