#pragma once

// Shared test helpers: a pinned regional locale, a readable approximate compare and a main().

#include <QCoreApplication>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <cmath>

// Pins the regional settings to Portuguese (Brazil), resets the application-wide state and puts
// the program's settings (QSettings) in a temporary folder of the run.
void PinTestEnvironment();

// True when |actual - expected| <= tolerance; otherwise logs expected, actual and difference.
bool ApproxEqual(double actual, double expected, double tolerance, const char *what = "");

#define VERIFY_APPROX(actual, expected, tolerance)                                                 \
    QVERIFY(ApproxEqual((actual), (expected), (tolerance), #actual))

// Relative tolerance form: |actual - expected| <= rel * |expected|.
#define VERIFY_REL(actual, expected, rel)                                                          \
    QVERIFY(ApproxEqual((actual), (expected), (rel)*std::fabs(double(expected)), #actual))

// A whole file's bytes (empty when it cannot be read), and a file written whole (the test fails
// otherwise).
QByteArray FileBytes(const QString &path);
void WriteFile(const QString &path, const QByteArray &data);

// Statements run on an SQLite database as another tool would run them, its column checks
// switched off; the test fails on the first statement refused.
void RunSqlAsTool(const QString &path, const QStringList &statements);

// A connection of another program to a product database, to look at what is really stored or to
// hold a lock: a file's path, or a connection string of the tests' server (PgTestServer).
class OtherConnection
{
public:
    explicit OtherConnection(const QString &location);
    ~OtherConnection();
    OtherConnection(const OtherConnection &) = delete;
    OtherConnection &operator=(const OtherConnection &) = delete;
    QSqlDatabase db() const;
    // The first column of the first row; null when the query fails or returns nothing.
    QVariant value(const QString &sql, const QVariantList &binds = {}) const;
    // Runs statements in order; false, with a warning, at the first refused.
    bool exec(const QStringList &statements) const;

private:
    QString m_name;
};

// A second, independent connection to an SQLite database file.
class SqliteInspector : public OtherConnection
{
public:
    explicit SqliteInspector(const QString &path) : OtherConnection(path) {}
};

// Spoils the header of one page of a b-tree (a table or an index, by its name) of a closed SQLite
// database file, as a failing disk would: a child of its root in the middle of the tree when the
// root has children, else the root. The test fails when the tree is not found.
void DamageBTreePage(const QString &path, const QString &btree);

// What a run of veltrio-cli gave: the exit status and the bytes of its output and its messages.
struct CliRun
{
    int status = -1;
    QByteArray out, err;
    QJsonObject json() const;
};
// A veltrio-cli command line run inside the test's process (RunCommandLine of cli/CommandLine.h)
// with its output and messages caught in memory: what a user's run prints and returns, without
// starting a process. A command that opens the product database closes it at its end, so a test
// that holds the product database open itself runs the command with RunCliProcess; the test fails
// when a run closed that database.
CliRun RunCli(const QStringList &args);
// veltrio-cli run as a user runs it, a process from the build's bin folder: where the process is
// what is tested (its exit, the bytes of its arguments, its output device) and beside a product
// database the test holds open.
CliRun RunCliProcess(const QStringList &args);

// veltrio-cli refuses the command line as a usage error: exit status 2, nothing on stdout and one
// line on stderr, "veltrio-cli: ...". The test fails otherwise.
void VerifyUsageError(const QStringList &args);

// A product database file as a new one starts (the schema, the unit list and the example
// products), made by the database layer once per test executable.
QString ExampleDatabase();
// Puts a copy of ExampleDatabase() at path, where no file is yet: for a case that needs the
// examples but does not test how a new database is made. The test fails when it cannot.
void CopyExampleDatabase(const QString &path);

// main() for a test class: pins the environment, then runs the class. Widget tests use
// VELTRIO_GUI_TEST_MAIN (and include <QApplication>).
#define VELTRIO_TEST_MAIN_APP(AppClass, TestClass)                                                 \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        AppClass app(argc, argv);                                                                  \
        PinTestEnvironment();                                                                      \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
#define VELTRIO_TEST_MAIN(TestClass) VELTRIO_TEST_MAIN_APP(QCoreApplication, TestClass)
#define VELTRIO_GUI_TEST_MAIN(TestClass) VELTRIO_TEST_MAIN_APP(QApplication, TestClass)
