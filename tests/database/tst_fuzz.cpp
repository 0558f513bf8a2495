/*
 * Fuzzes the product-file reader and the numeric text helpers with random edits of the example
 * product files. Seeds gathers the files once, and Mutate makes one to four edits drawn from the
 * same seeded generator. Each result goes through ParseProductJson first, then a short slice of it
 * goes through the numeric readers and formatters. One QRandomGenerator drives the seed choice,
 * the edits and the slices, so a given seed replays the same inputs in the same order, although
 * the time limit sets how many are tried. The second case feeds fixed deep nestings and an
 * oversized file, and each must be refused.
 */
#include "TestSupport.h"

#include "database/ProductJson.h"
#include "model/NumericText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

// A seeded mutation loop over the product-file reader and the numeric text readers: no input may
// crash them (the sanitizers watch), and a product the reader accepts is written back as a file
// it reads to the same product. VELTRIO_FUZZ_SECONDS sets the time (3 s unless given);
// VELTRIO_FUZZ_SEED another seed.

namespace {

// Pieces that test the reader at its edges: numbers past double or 16-bit range, JSON words and
// escapes the format may or may not allow, structural characters, whitespace and a few raw
// non-ASCII bytes. The token edit inserts each one whole.
const char *const Tokens[] = {
    "1e400",
    "1e-400",
    "-0",
    "32768",
    "-32769",
    "NaN",
    "Infinity",
    ".5",
    "1.",
    "\\u0000",
    "\\ud800",
    "\\ufeff",
    "\\uffff",
    "\"",
    "\\",
    "[",
    "]",
    "{",
    "}",
    ",",
    ":",
    "null",
    "true",
    "\n",
    "\t",
    "\xef\xbb\xbf",
    "\xc3",
    "\xff",
    "9999999999999999999999",
    "0.1e-7",
    "1E+308",
};

// Takes the seed by value and returns the edited copy. Each edit picks its position from the size
// left by the earlier edits. On empty data every edit lands at 0 and the overwrite edit does
// nothing.
QByteArray Mutate(QByteArray data, QRandomGenerator &random)
{
    // One to four edits, because bounded(4) yields 0 to 3.
    const int steps = 1 + random.bounded(4);
    for (int s = 0; s < steps; ++s) {
        const int at = data.isEmpty() ? 0 : random.bounded(int(data.size()));
        // Six edit kinds, each with the same chance; kind 4 falls to default, the token insert.
        switch (random.bounded(6)) {
        case 5: {
            // Nesting, now and then far deeper than any product file.
            const int depth = random.bounded(8) == 0 ? random.bounded(100000) : random.bounded(80);
            // The closers are always ']' and there are 0 to depth of them, so most inserts leave
            // brackets unbalanced or mismatched; depth 5 with '{' and 2 closers gives {{{{{]].
            data.insert(at, QByteArray(depth, random.bounded(2) ? '[' : '{') +
                                QByteArray(random.bounded(depth + 1), ']'));
            break;
        }
        case 0:
            if (!data.isEmpty())
                data[at] = char(random.bounded(256));
            break;
        case 1:
            data.insert(at, char(random.bounded(256)));
            break;
        case 2:
            // Removes 0 to 15 bytes; QByteArray::remove stops at the end when the count reaches
            // past it.
            data.remove(at, random.bounded(16));
            break;
        case 3:
            // Copies up to 63 bytes of the data into itself, starting anywhere from 0 to size; a
            // start at the end copies nothing.
            data.insert(at, data.mid(random.bounded(int(data.size()) + 1), random.bounded(64)));
            break;
        default:
            data.insert(at, Tokens[random.bounded(int(std::size(Tokens)))]);
        }
    }
    return data;
}

// Reads every *.json file in the test data folder and in the examples folder two levels above it,
// skipping files that fail to open. The fuzz case needs at least four of them, and the nesting
// case uses the first.
QList<QByteArray> Seeds()
{
    QList<QByteArray> seeds;
    for (const QString &folder :
         {qEnvironmentVariable("VELTRIO_TEST_DATA"),
          qEnvironmentVariable("VELTRIO_TEST_DATA") + QStringLiteral("/../../data/examples")}) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList({"*.json"}, QDir::Files)) {
            QFile f(dir.filePath(file));
            if (f.open(QIODevice::ReadOnly))
                seeds << f.readAll();
        }
    }
    return seeds;
}

} // namespace

class TestFuzz : public QObject
{
    Q_OBJECT

private slots:
    void productFilesAndNumbers()
    {
        const QList<QByteArray> seeds = Seeds();
        QVERIFY(seeds.size() >= 4);
        const int seconds = qEnvironmentVariableIsSet("VELTRIO_FUZZ_SECONDS")
                                ? qEnvironmentVariableIntValue("VELTRIO_FUZZ_SECONDS")
                                : 3;
        const quint32 seed = qEnvironmentVariableIsSet("VELTRIO_FUZZ_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("VELTRIO_FUZZ_SEED"))
                                 : 20261213u;
        QRandomGenerator random(seed);
        QElapsedTimer clock;
        clock.start();
        qint64 inputs = 0, accepted = 0;
        // The clock is checked only between inputs, so one slow input can run past the limit.
        while (clock.elapsed() < seconds * 1000) {
            const QByteArray input = Mutate(seeds[random.bounded(int(seeds.size()))], random);
            ++inputs;
            StoredProduct file;
            QString error;
            // An accepted input is written back, and that output must read and write again to the
            // same bytes. Writing reaches a fixed point after one pass, even though the mutated
            // input itself usually differs from what is written.
            if (ParseProductJson(input, file, error)) {
                ++accepted;
                const QByteArray written = ProductToJson(file.product, file.unit);
                StoredProduct again;
                QVERIFY2(ParseProductJson(written, again, error),
                         qPrintable(error + QStringLiteral("\n") + QString::fromUtf8(input)));
                QCOMPARE(ProductToJson(again.product, again.unit), written);
            } else {
                // A refusal must still give a reason, on a single line.
                QVERIFY(!error.isEmpty() && !error.contains(QLatin1Char('\n')));
            }

            // The numeric readers take any text the boxes or the command line may hold.
            const QString text = QString::fromUtf8(
                input.mid(random.bounded(int(input.size()) + 1), random.bounded(24)));
            // These results are not checked: the calls only have to return without crashing.
            NumericValue(text);
            TypedValue(text);
            LocaleReading(text);
            const double value = NumericValue(text);
            DefaultNumberText(value);
            FormatPattern(value, text);
            // Asks for 1 to 15 significant digits.
            RoundToSignificant(value, 1 + random.bounded(15));
        }
        // The seed is printed so that a failing run can be replayed with VELTRIO_FUZZ_SEED.
        qInfo("seed %u: %lld inputs in %d s, %lld accepted", seed, inputs, seconds, accepted);
    }

    // Deep nesting under a key the reader does not know, and a file beyond the size any product
    // file has, each read to one refusal line.
    void nestedAndOversizedProductFiles()
    {
        const QList<QByteArray> seeds = Seeds();
        QVERIFY(!seeds.isEmpty());
        QList<QByteArray> inputs;
        // Four depths times two bracket kinds times three shapes give 24 inputs, and the oversized
        // file makes 25. The shapes are a balanced nest under the unknown key x, a bare balanced
        // nest, and openers that never close.
        for (const int depth : {65, 1000, 30000, 200000}) {
            for (const char open : {'[', '{'}) {
                const QByteArray nest =
                    QByteArray(depth, open) + QByteArray(depth, open == '[' ? ']' : '}');
                // Relies on the first seed holding the key "unit"; replace puts the nested value
                // in front of every occurrence of it.
                inputs << QByteArray(seeds.first())
                              .replace("\"unit\"", "\"x\": " + nest + ", \"unit\"")
                       << nest << QByteArray(depth, open);
            }
        }
        QByteArray large = seeds.first();
        // Pads the first seed with spaces to exactly one byte over MaxProductFileBytes, so its
        // size is the only reason to refuse it.
        large.append(MaxProductFileBytes + 1 - large.size(), ' ');
        inputs << large;
        for (const QByteArray &input : inputs) {
            StoredProduct file;
            QString error;
            QVERIFY(!ParseProductJson(input, file, error));
            QVERIFY(!error.isEmpty() && !error.contains(QLatin1Char('\n')));
        }
    }
};

VELTRIO_TEST_MAIN(TestFuzz)
#include "tst_fuzz.moc"
