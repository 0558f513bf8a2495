// The product database with 1000 products on both backends side by side: the list of names, a
// product's load and a product's save (an overwrite, as the desktop program saves). The file is
// an SQLite file in a temporary folder, saved with its backup copy as the program saves it; the
// server is a private PostgreSQL server on its Unix socket, started here (no backup: the server's
// own tools make them).

#include "PgTestServer.h"
#include "database/ProductDatabase.h"
#include "database/ProductJson.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int ProductCount = 1000;

struct Backend
{
    QString location;
    QString backup; // the copy a save makes first; empty on the server
    bool ready = false;
};

Backend g_backends[2];
StoredProduct g_example;

QString Name(int i)
{
    return QStringLiteral("Produto %1").arg(i, 4, 10, QLatin1Char('0'));
}

// Opens the backend's database for a benchmark, or says why it cannot.
bool Use(benchmark::State &state)
{
    const Backend &backend = g_backends[state.range(0)];
    state.SetLabel(state.range(0) == 0 ? "SQLite file" : "PostgreSQL server");
    if (!backend.ready) {
        state.SkipWithError("database not available");
        return false;
    }
    if (const DbResult opened = OpenProductDatabase(backend.location); !opened) {
        state.SkipWithError(qPrintable(opened.userText()));
        return false;
    }
    return true;
}

// Fills a new database with the products.
bool Fill(Backend &backend)
{
    if (!OpenProductDatabase(backend.location))
        return false;
    StoredProduct product = g_example;
    for (int i = 0; i < ProductCount; ++i) {
        product.product.Name = Name(i).toStdString();
        if (!InsertProduct(product, QString()))
            return false;
    }
    CloseProductDatabase();
    return true;
}

void List(benchmark::State &state)
{
    if (!Use(state))
        return;
    for (auto _ : state) {
        const QStringList names = ReadProductNames();
        if (names.size() < ProductCount) // the examples come with a new database
            state.SkipWithError("not every product listed");
        benchmark::DoNotOptimize(names.constData());
    }
    CloseProductDatabase();
}

void Load(benchmark::State &state)
{
    if (!Use(state))
        return;
    int i = 0;
    for (auto _ : state) {
        const ProductLoad load = LoadProduct(Name(i++ % ProductCount));
        if (!load.product)
            state.SkipWithError("product not loaded");
        benchmark::DoNotOptimize(load.product->product.Name.data());
    }
    CloseProductDatabase();
}

void Save(benchmark::State &state)
{
    if (!Use(state))
        return;
    StoredProduct product = g_example;
    int i = 0;
    for (auto _ : state) {
        product.product.Name = Name(i++ % ProductCount).toStdString();
        if (!OverwriteProduct(product, g_backends[state.range(0)].backup))
            state.SkipWithError("product not saved");
    }
    CloseProductDatabase();
}

} // namespace

BENCHMARK(List)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    if (!ReadProductFile(QStringLiteral(VELTRIO_EXAMPLES "/furadeira_impacto.json"), g_example,
                         error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir folder;
    g_backends[0].location = folder.filePath(QStringLiteral("Produtos.MDB"));
    g_backends[0].backup = SaveBackupPath(g_backends[0].location);
    g_backends[0].ready = Fill(g_backends[0]);

    auto server = std::make_unique<PgTestServer>();
    if (server->start()) {
        g_backends[1].location = server->createDatabase(QStringLiteral("bench"));
        g_backends[1].ready = !g_backends[1].location.isEmpty() && Fill(g_backends[1]);
    } else {
        std::fprintf(stderr, "PostgreSQL server not started: %s\n", qPrintable(server->problem()));
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
