// list, export, import and remove: the product database as the program opens it (a missing file
// is created with the example products, a foreign one refused untouched), with its backups; or
// a database on a PostgreSQL server named by its connection string.

#include "Command.h"

#include "Options.h"

#include "database/DataFolder.h"
#include "database/ProductDatabase.h"
#include "database/ProductJson.h"
#include "database/WriteAll.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// clang-format off
// The option every database command ends with.
#define DATABASE_OPTION_HELP                                                                       \
    "  --db PATH  the product database (default: see veltrio-cli --help), or a server's\n"         \
    "             postgresql://user@host:port/dbname?sslmode=... (libpq's connection URI;\n"       \
    "             the password from ~/.pgpass or PGPASSWORD)\n"

const char *const ListHelp =
    "usage: veltrio-cli list [--db PATH]\n"
    "\n"
    "Prints the name of every stored product, one a line.\n"
    DATABASE_OPTION_HELP;

const char *const ExportHelp =
    "usage: veltrio-cli export NAME [-o FILE] [--with-version] [--db PATH]\n"
    "\n"
    "Writes the stored product NAME as a product file (UTF-8 JSON) on stdout or into FILE.\n"
    "  -o FILE    the file to write\n"
    "  --with-version  adds the stored version (\"version\": N), for import --if-version\n"
    "  --         ends the options: the argument after it is the name, even '-x'\n"
    DATABASE_OPTION_HELP;

const char *const ImportHelp =
    "usage: veltrio-cli import FILE [--replace | --if-version N] [--db PATH]\n"
    "\n"
    "Stores the product of a product file. A product of the same name is refused (exit\n"
    "status 1) unless --replace is given; a bad file is refused with exit status 2.\n"
    "  --replace  overwrite a stored product of the same name (the last writer wins)\n"
    "  --if-version N  overwrite it only while its stored version is N (see export\n"
    "             --with-version); otherwise nothing is written and the exit status is 3\n"
    "  --         ends the options: the argument after it is the file, even '-x'\n"
    DATABASE_OPTION_HELP;

const char *const RemoveHelp =
    "usage: veltrio-cli remove NAME... [--db PATH]\n"
    "\n"
    "Removes the named products with their groups and sales. When a name is not stored\n"
    "nothing is removed (exit status 1).\n"
    "  --         ends the options: the arguments after it are names, even '-x'\n"
    DATABASE_OPTION_HELP;

#undef DATABASE_OPTION_HELP
// clang-format on

namespace {

struct Options
{
    QStringList positional;
    QString db;
    QString output;
    bool replace = false;
    bool withVersion = false;
    std::optional<qint64> ifVersion;
};

// Parses the options a command allows; returns an exit status on a usage error.
std::optional<int> Parse(const char *command, const QStringList &args, bool allowOutput,
                         bool allowReplace, Options &out)
{
    std::vector<OptionSpec> allowed{{QStringLiteral("--db")}};
    if (allowOutput)
        allowed.push_back({QStringLiteral("-o")});
    if (allowOutput)
        allowed.push_back({QStringLiteral("--with-version"), false});
    if (allowReplace) {
        allowed.push_back({QStringLiteral("--replace"), false});
        allowed.push_back({QStringLiteral("--if-version")});
    }
    Arguments parsed;
    QString error;
    if (!ParseArguments(args, allowed, parsed, error))
        return UsageError(error + QStringLiteral(" (see %1 --help)").arg(QLatin1String(command)));
    out.positional = parsed.positional;
    out.db = parsed.value(QStringLiteral("--db")).value_or(QString());
    out.output = parsed.value(QStringLiteral("-o")).value_or(QString());
    out.replace = parsed.has(QStringLiteral("--replace"));
    out.withVersion = parsed.has(QStringLiteral("--with-version"));
    if (const auto version = parsed.value(QStringLiteral("--if-version"))) {
        bool numeric = false;
        const qint64 n = version->toLongLong(&numeric);
        if (!numeric || n < 0 || version->startsWith(QLatin1Char('+')))
            return UsageError(
                QStringLiteral("--if-version takes a whole number, not '%1'").arg(*version));
        if (out.replace)
            return UsageError(QStringLiteral("--replace and --if-version exclude each other (see "
                                             "%1 --help)")
                                  .arg(QLatin1String(command)));
        out.ifVersion = n;
    }
    return std::nullopt;
}

// The database file: --db, or the one the program uses; or a server's connection string.
QString DatabaseFile(const Options &options)
{
    if (IsServerLocation(options.db))
        return options.db;
    return options.db.isEmpty() ? QDir(DatabaseFolder(QCoreApplication::applicationDirPath()))
                                      .filePath(QStringLiteral("Produtos.MDB"))
                                : QFileInfo(options.db).absoluteFilePath();
}

// Scripts run imports side by side and expect each to be stored: a command waits for the others'
// writes far longer than the program, which must not look frozen.
constexpr std::chrono::milliseconds CommandBusyTimeout{60000};

// Opens the database as the program does.
std::optional<int> Open(const Options &options)
{
    const DbResult opened = OpenProductDatabase(DatabaseFile(options), CommandBusyTimeout);
    if (!opened)
        return Failure(opened.message);
    return std::nullopt;
}

// Backups go beside the database file, named after it.
QString BackupFolder(const Options &options)
{
    return QFileInfo(DatabaseFile(options)).absolutePath();
}

// True when both paths name one file (the same file through a link too).
bool SameFile(const QString &a, const QString &b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Writes data into path whole or not at all: into a new file beside it, flushed to the disk and
// closed, and only then moved over the old file, whose mode it keeps. On failure sets error and
// leaves the old file as it was.
bool WriteWholeFile(const QString &path, const QByteArray &data, QString &error)
{
    const QFileInfo target(path);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    const QByteArray side = QFile::encodeName(target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.novo")
            .arg(target.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces))));
    const int fd = ::open(side.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    bool ok = true;
    struct stat old;
    if (::stat(targetName.constData(), &old) == 0)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, data.constData(), static_cast<std::size_t>(data.size()));
    ok = ok && ::fsync(fd) == 0;
    const int writeError = errno;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(side.constData(), targetName.constData()) == 0;
    if (!ok) {
        error = QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : writeError));
        ::unlink(side.constData());
    }
    return ok;
}

// Where a file written at path goes when nothing is there yet: path, or, through links that name
// no file yet, the place the last of them names.
QString PlaceOfNewFile(const QString &path)
{
    QString place = path;
    for (int hop = 0; hop < 40 && QFileInfo(place).isSymLink(); ++hop)
        place = QFileInfo(place).symLinkTarget();
    return place;
}

// Writes the export to FILE as a user's command names it: a regular file (through links to it) is
// replaced only with a whole new one; a device or a pipe is written to as a stream and stays what
// it is; a link that names no file yet has it made where it points.
bool WriteOutput(const QString &path, const QByteArray &data, QString &error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return WriteWholeFile(PlaceOfNewFile(path), data, error);
    if (S_ISDIR(status.st_mode)) {
        error = QString::fromLocal8Bit(std::strerror(EISDIR));
        return false;
    }
    if (S_ISREG(status.st_mode)) {
        char *real = ::realpath(name.constData(), nullptr);
        const QString file = real ? QFile::decodeName(real) : path;
        std::free(real);
        return WriteWholeFile(file, data, error);
    }
    const int fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    const bool ok =
        fd >= 0 && WriteAll(fd, data.constData(), static_cast<std::size_t>(data.size()));
    const int writeError = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!ok)
        error = QString::fromLocal8Bit(std::strerror(writeError));
    return ok;
}

} // namespace

int RunList(const QStringList &args)
{
    Options options;
    if (auto status = Parse("list", args, false, false, options))
        return *status;
    if (!options.positional.isEmpty())
        return UsageError(QStringLiteral("list takes no names (see list --help)"));
    if (auto status = Open(options))
        return *status;
    const StoredNames stored = ReadProductNames();
    CloseProductDatabase();
    if (!stored.result)
        return Failure(stored.result.message);
    for (const QString &name : stored.names)
        PrintLine(name.toStdString());
    return 0;
}

int RunExport(const QStringList &args)
{
    Options options;
    if (auto status = Parse("export", args, true, false, options))
        return *status;
    if (options.positional.size() != 1)
        return UsageError(QStringLiteral("export takes one product name (see export --help)"));
    if (!options.output.isEmpty() && !IsServerLocation(options.db) &&
        SameFile(options.output, DatabaseFile(options)))
        return UsageError(
            QStringLiteral("%1: is the product database itself; the export would replace it")
                .arg(options.output));
    if (auto status = Open(options))
        return *status;
    const QString name = options.positional.first();
    const ProductLoad load = LoadProduct(name);
    CloseProductDatabase();
    if (!load.result)
        return Failure(load.result.message);
    if (!load.product)
        return Failure(QStringLiteral("no product named '%1'").arg(name));

    const QByteArray json =
        ProductToJson(load.product->product, load.product->unit,
                      options.withVersion ? std::optional(load.product->version) : std::nullopt);
    if (options.output.isEmpty()) {
        // RunCommandLine checks that the output took it whole.
        std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), CliOut());
        return 0;
    }
    QString error;
    if (!WriteOutput(options.output, json, error))
        return Failure(QStringLiteral("%1: cannot be written (%2); an earlier file is left as it "
                                      "was")
                           .arg(options.output, error));
    return 0;
}

int RunImport(const QStringList &args)
{
    Options options;
    if (auto status = Parse("import", args, false, true, options))
        return *status;
    if (options.positional.size() != 1)
        return UsageError(QStringLiteral("import takes one product file (see import --help)"));
    StoredProduct file;
    QString error;
    if (!ReadProductFile(options.positional.first(), file, error))
        return UsageError(error);
    if (auto status = Open(options))
        return *status;

    const QString backup = SaveBackupPath(DatabaseFile(options));
    const QString name = QString::fromStdString(file.product.Name);
    if (options.ifVersion) {
        const DbResult saved = OverwriteProduct(file, backup, options.ifVersion);
        CloseProductDatabase();
        if (saved.conflict == SaveConflict::None)
            return saved ? 0 : Failure(saved.message);
        const QString why = saved.conflict == SaveConflict::RemovedByOther
                                ? QStringLiteral("no product named '%1' is stored").arg(name)
                                : QStringLiteral("the stored version of '%1' is %2, not %3")
                                      .arg(name)
                                      .arg(saved.version)
                                      .arg(*options.ifVersion);
        std::fprintf(CliErr(), "veltrio-cli: %s; nothing was written\n", why.toUtf8().constData());
        return 3;
    }
    if (!options.replace && ProductExists(name)) {
        CloseProductDatabase();
        return Failure(QStringLiteral("a product named '%1' is already stored (--replace "
                                      "overwrites it)")
                           .arg(name));
    }
    // The overwrite stores the product whether or not it is stored yet, in one transaction: two
    // imports of one new product both succeed, the later one last.
    const DbResult saved =
        options.replace ? OverwriteProduct(file, backup) : InsertProduct(file, backup);
    CloseProductDatabase();
    return saved ? 0 : Failure(saved.message);
}

int RunRemove(const QStringList &args)
{
    Options options;
    if (auto status = Parse("remove", args, false, false, options))
        return *status;
    if (options.positional.isEmpty())
        return UsageError(QStringLiteral("remove takes at least one product name (see remove "
                                         "--help)"));
    if (auto status = Open(options))
        return *status;
    const StoredNames stored = ReadProductNames();
    if (!stored.result) {
        CloseProductDatabase();
        return Failure(stored.result.message);
    }
    QStringList names;
    for (const QString &name : options.positional) {
        if (!stored.names.contains(name)) {
            CloseProductDatabase();
            return Failure(QStringLiteral("no product named '%1'; nothing removed").arg(name));
        }
        if (!names.contains(name))
            names << name;
    }
    const DbResult removed = RemoveProducts(names, BackupFolder(options));
    CloseProductDatabase();
    return removed ? 0 : Failure(removed.message);
}
