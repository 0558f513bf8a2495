// The product database on both backends side by side, with 1 000 and with 10 000 products: the
// list of names, a product's load and a product's save (an overwrite, as the desktop program
// saves: on the file with its backup copy, on the server without, its own tools make them). The
// file is an SQLite file in a temporary folder; the server a private PostgreSQL server on its Unix
// socket, started here as the tests start it but with its commits written to the disk, as the
// file's are.
//
// Then whole `veltrio-cli import --replace` processes of one product into a database of the four
// examples and into one of 10 000 products (medians of 5), beside a plain copy of the 10 000
// product file: what the size adds to a save, counted in copies of the file.

#include "PgTestServer.h"
#include "database/ProductDatabase.h"
#include "database/ProductJson.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// The server also as the tests start it: its commits not waited for until they reach the disk.
enum Backend { File, Server, ServerUnflushed };
constexpr int Sizes[] = {1000, 10000};
constexpr int Examples = 4; // a new database's products

struct Database
{
    QString location;
    QString backup; // the copy a save makes first; empty on the server
    bool filled = false;
    bool ready = false;
};

std::map<std::pair<int, int>, Database> g_databases; // by backend and products
StoredProduct g_example;
QString g_exampleFile;
QTemporaryDir *g_folder = nullptr;
PgTestServer *g_server = nullptr;

QString Name(int i)
{
    return QStringLiteral("Produto %1").arg(i, 5, 10, QLatin1Char('0'));
}

const char *BackendName(int backend)
{
    return backend == File     ? "SQLite file"
           : backend == Server ? "PostgreSQL server"
                               : "PostgreSQL server, commits not waited for";
}

// The statement that has the open database's commits not wait for the disk, on the program's
// own connection.
bool Unflushed(int backend)
{
    return QSqlQuery(QSqlDatabase::database(QStringLiteral("veltrio_products")))
        .exec(backend == File ? QStringLiteral("PRAGMA synchronous = OFF")
                              : QStringLiteral("SET synchronous_commit = off"));
}

// Fills a new database with products (the examples come with it), its commits not waiting for
// the disk meanwhile.
bool Fill(Database &db, int backend, int products)
{
    if (!OpenProductDatabase(db.location) || !Unflushed(backend))
        return false;
    QElapsedTimer clock;
    clock.start();
    StoredProduct product = g_example;
    for (int i = Examples; i < products; ++i) {
        product.product.Name = Name(i).toStdString();
        if (!InsertProduct(product, QString()))
            return false;
    }
    std::fprintf(stderr, "%d products stored in %.1f s\n", products, clock.elapsed() / 1000.0);
    CloseProductDatabase();
    return true;
}

// The database of the benchmark's backend and size, filled at its first use, or a skip saying
// why not.
const Database *Find(benchmark::State &state)
{
    state.SetLabel(BackendName(int(state.range(0))));
    const int backend = std::min(int(state.range(0)), int(Server));
    const int size = int(state.range(1));
    Database &db = g_databases[{backend, size}];
    if (!db.filled) {
        db.filled = true;
        if (backend == File) {
            db.location = g_folder->filePath(QStringLiteral("Produtos%1.MDB").arg(size));
            db.backup = SaveBackupPath(db.location);
            db.ready = Fill(db, backend, size);
        } else if (g_server->running()) {
            db.location = g_server->createDatabase(QStringLiteral("produtos%1").arg(size));
            db.ready = !db.location.isEmpty() && Fill(db, backend, size);
        }
    }
    if (!db.ready) {
        state.SkipWithError("database not available");
        return nullptr;
    }
    return &db;
}

// Opens the benchmark's database.
const Database *Use(benchmark::State &state)
{
    const Database *db = Find(state);
    if (!db)
        return nullptr;
    if (const DbResult opened = OpenProductDatabase(db->location); !opened) {
        state.SkipWithError(qPrintable(opened.userText()));
        return nullptr;
    }
    if (state.range(0) == ServerUnflushed && !Unflushed(ServerUnflushed)) {
        state.SkipWithError("commits cannot be left unflushed");
        return nullptr;
    }
    return db;
}

void List(benchmark::State &state)
{
    if (!Use(state))
        return;
    for (auto _ : state) {
        const QStringList names = ReadProductNames();
        if (names.size() != state.range(1))
            state.SkipWithError("not every product listed");
        benchmark::DoNotOptimize(names.constData());
    }
    CloseProductDatabase();
}

void Load(benchmark::State &state)
{
    if (!Use(state))
        return;
    int i = Examples;
    for (auto _ : state) {
        const ProductLoad load = LoadProduct(Name(i));
        i = i + 1 < state.range(1) ? i + 1 : Examples;
        if (!load.product)
            state.SkipWithError("product not loaded");
        benchmark::DoNotOptimize(load.product->product.Name.data());
    }
    CloseProductDatabase();
}

void Save(benchmark::State &state)
{
    const Database *db = Use(state);
    if (!db)
        return;
    StoredProduct product = g_example;
    int i = Examples;
    for (auto _ : state) {
        product.product.Name = Name(i).toStdString();
        i = i + 1 < state.range(1) ? i + 1 : Examples;
        if (!OverwriteProduct(product, db->backup))
            state.SkipWithError("product not saved");
    }
    CloseProductDatabase();
}

// One whole veltrio-cli process that stores an example product over the stored one.
void ImportReplace(benchmark::State &state)
{
    const Database *db = Find(state);
    if (!db)
        return;
    for (auto _ : state) {
        QProcess cli;
        cli.start(QStringLiteral(VELTRIO_CLI),
                  {QStringLiteral("import"), g_exampleFile, QStringLiteral("--replace"),
                   QStringLiteral("--db"), db->location});
        if (!cli.waitForFinished(120000) || cli.exitCode() != 0)
            state.SkipWithError(cli.readAllStandardError().constData());
    }
}

// A plain copy of the database file (what a backup costs at the least).
void CopyFile(benchmark::State &state)
{
    const Database *db = Find(state);
    if (!db)
        return;
    const std::filesystem::path from = QFile::encodeName(db->location).toStdString();
    const std::filesystem::path to = from.string() + ".copia";
    for (auto _ : state)
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    state.counters["MB"] = double(std::filesystem::file_size(from)) / 1e6;
}

void BothSizes(benchmark::internal::Benchmark *b)
{
    for (int size : Sizes)
        for (int backend : {File, Server})
            b->Args({backend, size});
    b->Unit(benchmark::kMillisecond);
}

void Processes(benchmark::internal::Benchmark *b)
{
    for (int backend : {File, Server})
        for (int size : {Examples, Sizes[1]})
            b->Args({backend, size});
    b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
}

} // namespace

BENCHMARK(List)->Apply(BothSizes);
BENCHMARK(Load)->Apply(BothSizes);
BENCHMARK(Save)->Apply(BothSizes)->Args({ServerUnflushed, Sizes[0]});
BENCHMARK(ImportReplace)->Apply(Processes);
BENCHMARK(CopyFile)
    ->Args({File, Sizes[1]})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_exampleFile = QStringLiteral(VELTRIO_EXAMPLES "/furadeira_impacto.json");
    QString error;
    if (!ReadProductFile(g_exampleFile, g_example, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir folder;
    g_folder = &folder;
    auto server = std::make_unique<PgTestServer>();
    // Each commit reaches the disk on both backends.
    if (!server->start(PgTestServer::Commits::Flushed))
        std::fprintf(stderr, "PostgreSQL server not started: %s\n", qPrintable(server->problem()));
    g_server = server.get();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
