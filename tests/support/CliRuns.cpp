// veltrio-cli for the tests: its command line in the test's process, or the program itself.

#include "TestSupport.h"

#include "cli/CommandLine.h"
#include "database/ProductDatabase.h"

#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace {

// What a stream in memory held when it was closed.
struct MemoryStream
{
    // open_memstream owns the buffer and sets text and size when the stream is flushed or closed.
    // The destructor frees it with free after the stream has been closed.
    char *text = nullptr;
    std::size_t size = 0;
    std::FILE *file = open_memstream(&text, &size);

    ~MemoryStream() { std::free(text); }
    QByteArray bytes() const { return QByteArray(text, qsizetype(size)); }
};

} // namespace

CliRun RunCli(const QStringList &args)
{
    MemoryStream out, err;
    if (!out.file || !err.file)
        qFatal("no stream in memory for veltrio-cli's output");
    // The state is noted before the run so that a command closing the test's open product database
    // is caught after it.
    const bool databaseOpen = IsProductDatabaseOpen();
    CliIo io{out.file, err.file};
    CliRun run;
    run.status = RunCommandLine(args, io); // closes io.out
    // err must be closed too before bytes() reads it, so that text and size hold the final output.
    std::fclose(err.file);
    run.out = out.bytes();
    run.err = err.bytes();
    if (databaseOpen && !IsProductDatabaseOpen())
        QTest::qFail("veltrio-cli closed the product database the test holds open: the test "
                     "runs that command with RunCliProcess",
                     __FILE__, __LINE__);
    return run;
}

CliRun RunCliProcess(const QStringList &args)
{
    QProcess p;
    // VELTRIO_BIN must name the folder of the built programs.
    p.start(qEnvironmentVariable("VELTRIO_BIN") + QStringLiteral("/veltrio-cli"), args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

void VerifyUsageError(const QStringList &args)
{
    const CliRun r = RunCli(args);
    // A usage error gives status 2, nothing on standard output and exactly one line on standard
    // error, starting with the program's name.
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(r.err.startsWith("veltrio-cli: "));
}
