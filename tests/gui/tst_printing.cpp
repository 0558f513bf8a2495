// Each analysis chart printed as a user prints it: marked with a click, "Imprimir" into a PDF file,
// the page read back with poppler's tools (the words with their boxes, the page as an image). The
// chart spans the printable width, its text is of a size to be read, and the page says which
// product it is and when it was printed.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/StartUp.h"
#include "model/AppState.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "shell/TabbedChildWindow.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The product opened in init; its name must come back in the header line of every printed page.
const QString Drill = QStringLiteral("Furadeira de Impacto 650 W");

// One word of the page as pdftotext -bbox gives it, with its box in the page's own coordinates, y
// growing downwards.
struct Word
{
    QString text;
    QRectF box; // in points
};

// A printed page as poppler reads it: its size, its words and, from the image of the page, how far
// the drawing below a given height reaches to either side.
struct PrintedPage
{
    // Stays empty when reading fails, which read() uses to tell a page that was not read.
    QSizeF size;
    QList<Word> words;
    QImage image; // one pixel a point

    // Both tools must have worked: the size is set only after the word list was parsed, and the
    // image only loads if pdftoppm wrote it.
    bool read() const { return !size.isEmpty() && !image.isNull(); }

    // The left and right ends of what is drawn below y.
    std::pair<double, double> drawnSpan(double y) const
    {
        // The span starts inverted, so a page with nothing drawn below y returns {width, 0}, a
        // negative width that fails any width check.
        int left = image.width();
        int right = -1;
        // Rows above y are skipped, which keeps the header out of the span; y below zero starts at
        // the first row.
        for (int row = std::max(0, int(y)); row < image.height(); ++row) {
            for (int x = 0; x < image.width(); ++x) {
                // Any pixel with a grey level under 235 of 255 counts as drawn, so near-white
                // antialiasing does not widen the span.
                if (qGray(image.pixel(x, row)) < 235) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        // The right end is exclusive: dark pixels from x = 40 to x = 555 give {40, 556}, 516
        // points wide.
        return {double(left), double(right + 1)};
    }
};

// Runs a tool and waits at most 30 s; a program that cannot start, hangs, crashes or exits
// non-zero counts as a failure.
bool Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is false for a process that never started, so this one expression covers
    // every failing case.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Only the first page is read: its word boxes from pdftotext and its image from pdftoppm, both at
// 72 dpi so that a pixel and a point coincide.
PrintedPage ReadPage(const QString &pdf)
{
    PrintedPage page;
    const QString html = pdf + QStringLiteral(".html");
    // With -singlefile, pdftoppm adds ".png" to this stem, which is why the image is loaded from
    // png + ".png".
    const QString png = pdf + QStringLiteral("-page");
    // If either tool fails, the page is returned empty and read() is false.
    if (!Run(QStringLiteral("pdftotext"),
             {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
              QStringLiteral("-l"), QStringLiteral("1"), pdf, html}) ||
        !Run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
              QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
              QStringLiteral("-l"), QStringLiteral("1"), pdf, png}))
        return page;
    // The -bbox output is HTML with one page element and one word element per word; it is parsed
    // with regular expressions, not an XML reader.
    QFile file(html);
    if (!file.open(QIODevice::ReadOnly))
        return page;
    const QString text = QString::fromUtf8(file.readAll());
    // The first page element gives the page size in points; without it the page stays unread even
    // if words were found.
    const QRegularExpression pageSize(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    const QRegularExpressionMatch size = pageSize.match(text);
    if (!size.hasMatch())
        return page;
    // Captures 1 to 4 are xMin, yMin, xMax and yMax, and capture 5 is the text; a word holding
    // markup characters does not match this pattern and is left out.
    const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        page.words.append(
            {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    // A missing image leaves it null; size is set afterwards, so read() still fails on it.
    page.image.load(png + QStringLiteral(".png"));
    page.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return page;
}

// The sizes in points at which a PDF file draws its text, read from its own drawing commands:
// every text shown with the font size of its "Tf" scaled by the text and drawing matrices in force.
QList<double> TextSizes(const QString &pdf)
{
    // An unreadable file gives an empty list, which fails the test's check for more than ten
    // sizes.
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    QList<double> sizes;
    // Every stream of the file is tried, whatever its object: content streams are recognised by
    // their inflated text, not by the dictionaries.
    const QRegularExpression streams(QStringLiteral("stream\\r?\\n(.*?)\\r?\\nendstream"),
                                     QRegularExpression::DotMatchesEverythingOption);
    for (auto it = streams.globalMatch(QString::fromLatin1(data)); it.hasNext();) {
        // Inflated as qUncompress takes it: behind the length it expects (it grows the buffer).
        const QByteArray deflated = it.next().captured(1).toLatin1();
        // Data that is not a zlib stream makes qUncompress return an empty array, and the stream
        // is then skipped below.
        const QByteArray content = qUncompress(QByteArray("\x00\x01\x00\x00", 4) + deflated);
        // The drawing commands are text; fonts and images are not.
        if (content.isEmpty() || !content.contains("BT") ||
            std::any_of(content.begin(), content.end(), [](char c) { return c & 0x80; }))
            continue;
        // Only the drawing matrix is saved by q and restored by Q; the text matrix is reset by
        // each BT, as in PDF.
        QTransform ctm;
        QList<QTransform> saved;
        QTransform tm;
        double fontSize = 0;
        QList<double> numbers;
        // The last six numbers before an operator are its matrix operands, in the PDF order a b c
        // d e f, which matches QTransform's m11 m12 m21 m22 dx dy; fewer than six give the
        // identity.
        const auto matrix = [&numbers] {
            const qsizetype n = numbers.size();
            return n < 6 ? QTransform()
                         : QTransform(numbers[n - 6], numbers[n - 5], numbers[n - 4],
                                      numbers[n - 3], numbers[n - 2], numbers[n - 1]);
        };
        // simplified() turns every run of whitespace into one blank, so tokens are separated by
        // single spaces.
        for (const QByteArray &token : content.simplified().split(' ')) {
            bool number = false;
            const double value = token.toDouble(&number);
            if (number) {
                numbers.append(value);
                continue;
            }
            // A Q with nothing saved is ignored, so unbalanced content cannot empty the stack.
            if (token == "q") {
                saved.append(ctm);
            } else if (token == "Q" && !saved.isEmpty()) {
                ctm = saved.takeLast();
            } else if (token == "cm") {
                // A new cm applies before the current matrix, as PDF concatenates it: QTransform
                // multiplies row vectors, so matrix() * ctm maps through matrix() first.
                ctm = matrix() * ctm;
            } else if (token == "BT") {
                tm = QTransform();
            } else if (token == "Tm") {
                tm = matrix();
            } else if (token == "Tf" && !numbers.isEmpty()) {
                fontSize = numbers.last();
            } else if (token == "Tj" || token == "TJ") {
                // The text matrix acts within the drawing matrix, so it is applied first.
                const QTransform shown = tm * ctm;
                // The square root of the determinant is the linear scale of the combined matrix:
                // Tf 1 with Tm 9 0 0 9 x y under an identity drawing matrix gives 9 points.
                sizes.append(fontSize * std::sqrt(std::fabs(shown.determinant())));
            }
            // Operand tokens keep the collected numbers: in "/F1 9 Tf" the font name does not
            // clear the 9, so Tf reads it as the last number. Operators, and string tokens
            // starting with "(", clear them.
            if (!token.startsWith('<') && !token.startsWith('/') && !token.startsWith('['))
                numbers.clear();
        }
    }
    return sizes;
}

} // namespace

// Each row of the data table prints one chart through its own run of the program, started by init
// and stopped by cleanup.
class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void markedChartFillsThePage_data();
    void markedChartFillsThePage();

private:
    ChartControl *showChart(const QString &chart);

    // A fresh folder for every row, holding the database copy and the printed PDF; reset only
    // after the program has shut down.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MessageRecorder> m_messages;
};

// Puts the program in the state a user printing a chart would be in: its database in a new folder,
// the window at a set size and active, and the drill's record open.
void TestPrinting::init()
{
    // Called before the program starts, so that the program starts from these settings.
    PinTestEnvironment();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_messages = std::make_unique<MessageRecorder>();
    // The program is started in the temporary folder, so it opens this copy and the example file
    // stays untouched.
    CopyExampleDatabase(QDir(m_dir->path()).filePath(QStringLiteral("Produtos.MDB")));
    StartProgram(m_dir->path());
    QVERIFY(MainWindow());
    MainWindow()->resize(1100, 800);
    MainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
    OpenProduct(Drill);
    // Opening the product can move activation away from the main window; it is brought back before
    // the chart is clicked.
    MainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
}

// The program is shut down before the folder goes, since it still holds the database in it.
void TestPrinting::cleanup()
{
    ShutDown();
    m_messages.reset();
    m_dir.reset();
}

namespace {

// Replaces a text box's contents by typing, so the window reacts to the keys as it does to a
// user's; a missing box fails the test.
void Type(QWidget *window, const char *box, const QString &text)
{
    auto *edit = window->findChild<QLineEdit *>(QLatin1String(box));
    QVERIFY(edit);
    edit->clear();
    // QVERIFY only returns from this helper, so callers check QTest::currentTestFailed where they
    // need to stop.
    QTest::keyClicks(edit, text);
}

// Clicks a named button; a missing button fails the test.
void Press(QWidget *window, const char *button)
{
    auto *push = window->findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(push);
    QTest::mouseClick(push, Qt::LeftButton);
}

} // namespace

// The chart on screen as the user brings it there: the analysis from its menu, its tab, its
// button where it has one.
ChartControl *TestPrinting::showChart(const QString &chart)
{
    // Child windows are found by object name and cast, so a window of another type gives null.
    const auto window = [](const char *name) {
        return qobject_cast<TabbedChildWindow *>(FindChildWindow(QLatin1String(name)));
    };
    // The two single-lot charts share one window: a name ending in "(1)" selects tab 2, the other
    // tab 1.
    if (chart.startsWith(QLatin1String("ChartLote"))) {
        MenuAction(QStringLiteral("MenuUnico(0)"))->trigger();
        // The single-lot analysis runs behind a progress display; one tick lets it finish before
        // its tabs are read.
        RunProgressTick();
        if (QTest::currentTestFailed())
            return nullptr;
        if (TabbedChildWindow *w = window("frmLoteUn")) {
            // The index names a tab of this window, not the chart's own number.
            w->selectTab(chart.endsWith(QLatin1String("(1)")) ? 2 : 1);
            return w->findChild<ChartControl *>(chart);
        }
        return nullptr;
    }
    if (chart == QLatin1String("ChartPrazos")) {
        MenuAction(QStringLiteral("MenuPrazos"))->trigger();
        TabbedChildWindow *w = window("frmPrazos");
        if (!w)
            return nullptr;
        // The deadline window draws its chart only after Calcular, with gain 45 and loss 120 typed
        // in.
        Type(w, "TxtGanho", QStringLiteral("45"));
        Type(w, "TxtPerda", QStringLiteral("120"));
        Press(w, "cmdCalcular");
        // A short wait lets the events of the click settle before the chart is looked up.
        QTest::qWait(50);
        return w->findChild<ChartControl *>(chart);
    }
    if (chart.startsWith(QLatin1String("ChartRetornos"))) {
        // Emitting aboutToShow does what opening the menu mnuAnalise does before one of its
        // entries is chosen.
        if (auto *analysis = MainWindow()->findChild<QMenu *>(QStringLiteral("mnuAnalise")))
            emit analysis->aboutToShow();
        MenuAction(QStringLiteral("MenuRetornos"))->trigger();
        TabbedChildWindow *w = window("frmRetornos");
        if (!w)
            return nullptr;
        w->selectTab(chart.endsWith(QLatin1String("(1)")) ? 4 : 1);
        return w->findChild<ChartControl *>(chart);
    }
    // ChartCusto is on tab 2 and ChartPostos on tab 3; any other name, such as ChartFalhas, is on
    // tab 1.
    const int tab = chart == QLatin1String("ChartCusto")    ? 2
                    : chart == QLatin1String("ChartPostos") ? 3
                                                            : 1;
    // The menu entries count from zero, so ChartCusto (tab 2) triggers MenuVarios(1).
    MenuAction(QStringLiteral("MenuVarios(%1)").arg(tab - 1))->trigger();
    TabbedChildWindow *w = window("frmCusto");
    if (!w)
        return nullptr;
    // The charts on tabs 2 and 3 are drawn only after their buttons; tab 2 also needs its two
    // amounts first.
    if (tab == 2) {
        Type(w, "TxtLucro", QStringLiteral("45"));
        Type(w, "TxtCusto", QStringLiteral("120"));
        Press(w, "cmdPlot(0)");
    } else if (tab == 3) {
        Press(w, "cmdPlot(1)");
    }
    return w->findChild<ChartControl *>(chart);
}

void TestPrinting::markedChartFillsThePage_data()
{
    QTest::addColumn<QString>("chart");
    // One row per chart name; the name picks both the way to show the chart and the object looked
    // up.
    for (const char *chart : {"ChartLote(0)", "ChartLote(1)", "ChartFalhas", "ChartCusto",
                              "ChartPostos", "ChartPrazos", "ChartRetornos(0)", "ChartRetornos(1)"})
        QTest::newRow(chart) << QString::fromLatin1(chart);
}

// Shows one chart, marks it with a click, prints it to PDF, then checks the header, the chart's
// width on the page and the size of every text.
void TestPrinting::markedChartFillsThePage()
{
    QFETCH(QString, chart);
    ChartControl *shown = showChart(chart);
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    // The print acts on the marked chart; the border checks around it show the mark set before
    // printing and cleared after.
    ClickChart(shown);
    QCOMPARE(shown->borderType(), ChartControl::BorderMarked);
    const QString file = m_dir->filePath(QStringLiteral("chart.pdf"));
    // The file must hold exactly one page.
    QCOMPARE(PrintToPdf(file), 1);
    QCOMPARE(shown->borderType(), ChartControl::BorderNone);
    // Any message the program shows during printing fails the test, with its text.
    for (const RecordedMessage &message : m_messages->messages())
        QFAIL(qPrintable(message.text));

    const PrintedPage page = ReadPage(file);
    QVERIFY(page.read());
    // The page's orientation follows the chart's shape on screen: wider than tall prints
    // landscape.
    QCOMPARE(page.size.width() > page.size.height(), shown->width() > shown->height());

    // The header line: the product and the date, above everything else.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The date's word box marks the header: its bottom edge is where the header line ends.
    double headerBottom = -1;
    // If the date is printed more than once, the last word found sets the header's bottom.
    for (const Word &word : page.words)
        if (word.text == today)
            headerBottom = word.box.bottom();
    QVERIFY2(headerBottom > 0, "no date on the page");
    // Every word whose bottom lies within half a point of the date's belongs to the header, so the
    // product name is checked across its separate words.
    QString firstLine;
    for (const Word &word : page.words)
        if (word.box.bottom() <= headerBottom + 0.5)
            firstLine += word.text + u' ';
    QVERIFY2(firstLine.contains(QStringLiteral("Furadeira de Impacto 650 W")),
             qPrintable(firstLine));

    // The chart spans the printable width.
    const QMarginsF margins = SharedPrinter().pageLayout().marginsPoints();
    // The margins are those of the program's shared printer, the same ones the print used.
    const double printable = page.size.width() - margins.left() - margins.right();
    // Drawing is measured from 6 points below the header, so the header text does not widen the
    // span.
    const auto [left, right] = page.drawnSpan(headerBottom + 6);
    // 80 % of the printable width: on a 595-point page with 36-point margins, 523 points are
    // printable and the chart must span at least 418.4.
    QVERIFY2(right - left >= 0.8 * printable,
             qPrintable(QStringLiteral("%1 of %2 points wide").arg(right - left).arg(printable)));

    // Every text of the page is drawn at 8 points or more.
    const QList<double> sizes = TextSizes(file);
    // More than ten texts shows that the content streams were found and parsed, and not only a few
    // labels.
    QVERIFY(sizes.size() > 10);
    // The list is not empty here, so dereferencing min_element is sound.
    const double smallest = *std::min_element(sizes.begin(), sizes.end());
    QVERIFY2(smallest >= 8, qPrintable(QStringLiteral("text at %1 points").arg(smallest)));
}

VELTRIO_GUI_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"
