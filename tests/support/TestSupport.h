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

// A second, independent connection to an SQLite database file, to look at what is really stored.
class SqliteInspector
{
public:
    explicit SqliteInspector(const QString &path);
    ~SqliteInspector();
    SqliteInspector(const SqliteInspector &) = delete;
    SqliteInspector &operator=(const SqliteInspector &) = delete;
    QSqlDatabase db() const;
    // The first column of the first row; null when the query fails or returns nothing.
    QVariant value(const QString &sql, const QVariantList &binds = {}) const;

private:
    QString m_name;
};

// veltrio-cli run as a user runs it, from the build's bin folder.
struct CliRun
{
    int status = -1;
    QByteArray out, err;
    QJsonObject json() const;
};
CliRun RunCli(const QStringList &args);

// veltrio-cli refuses the command line as a usage error: exit status 2, nothing on stdout and one
// line on stderr, "veltrio-cli: ...". The test fails otherwise.
void VerifyUsageError(const QStringList &args);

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
