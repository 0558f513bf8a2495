#include "PostgresBackend.h"

#include "DatabaseSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <algorithm>

#include <libpq-fe.h>

namespace {

const QString Driver = QStringLiteral("QPSQL");

// The advisory lock every writer of a server database takes for its transaction.
constexpr qint64 WriterLockKey = 0x56656c7472696f; // "Veltrio"

// Why the server refused, in the user's words; the SQLSTATE class decides.
QString ServerReasonText(const QString &state, const QString &rawText)
{
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")) ||
        (state.isEmpty() && (rawText.contains(QLatin1String("server closed the connection")) ||
                             rawText.contains(QLatin1String("no connection to the server")))))
        return QStringLiteral("a conexão com o servidor de banco de dados foi perdida");
    if (state.startsWith(QLatin1String("28")))
        return QStringLiteral("o servidor não aceitou o usuário ou a senha");
    if (state == QLatin1String("42501"))
        return QStringLiteral("o usuário não tem permissão para esta operação no servidor");
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
        state == QLatin1String("40001"))
        return QStringLiteral("o banco de dados está em uso por outro usuário; tente de novo "
                              "daqui a pouco");
    if (state == QLatin1String("25006"))
        return QStringLiteral("o banco de dados do servidor só pode ser lido, não gravado");
    if (state.startsWith(QLatin1String("53")))
        return QStringLiteral("o servidor de banco de dados está sem espaço ou sem recursos");
    return rawText.isEmpty() ? QStringLiteral("erro desconhecido") : rawText;
}

// The connection string without its password, whatever its shape (libpq may be unable to read
// it): the user part's password ("user:secret@") and every "password" parameter left out, so that
// no message can quote it.
QString WithoutPassword(const QString &location)
{
    QString out = location;
    const qsizetype scheme = out.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        const qsizetype start = scheme + 3;
        qsizetype end = out.size();
        for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?')})
            if (const qsizetype at = out.indexOf(stop, start); at >= 0)
                end = std::min(end, at);
        const qsizetype at = out.lastIndexOf(QLatin1Char('@'), end - 1);
        const qsizetype colon = out.indexOf(QLatin1Char(':'), start);
        if (at >= start && colon >= 0 && colon < at)
            out.remove(colon, at - colon);
    }
    const qsizetype question = out.indexOf(QLatin1Char('?'));
    if (question < 0)
        return out;
    QStringList kept;
    for (const QString &item : out.mid(question + 1).split(QLatin1Char('&'))) {
        const QString key =
            QUrl::fromPercentEncoding(item.section(QLatin1Char('='), 0, 0).toUtf8()).trimmed();
        if (key != QLatin1String("password"))
            kept << item;
    }
    return kept.isEmpty() ? out.left(question)
                          : out.left(question + 1) + kept.join(QLatin1Char('&'));
}

// Why libpq cannot read the connection string, in its own words but never with the password: the
// string is read again without it, and one that reads without it failed in the password.
QString UnreadableConnectionText(const QString &location)
{
    char *message = nullptr;
    PQconninfoOption *parsed =
        PQconninfoParse(WithoutPassword(location).toUtf8().constData(), &message);
    const QString text = parsed
                             ? QStringLiteral("a senha da descrição da conexão não pôde ser lida")
                         : message ? QString::fromUtf8(message).trimmed()
                                   : QStringLiteral("a descrição da conexão não pôde ser lida");
    PQconninfoFree(parsed);
    PQfreemem(message);
    return text;
}

// The connection as libpq reads the connection string. The parts Qt's driver takes on their own
// go to it so, quoted by it; the others as libpq's keyword list, in which the driver turns every
// ';' into a blank. Without a connect_timeout the program's default bounds the wait for an
// unreachable server.
struct ServerConnection
{
    QString host, database, user, password;
    int port = -1;
    QString options;
};

bool ReadConnection(const QString &location, ServerConnection &out, QString &error)
{
    PQconninfoOption *parsed = PQconninfoParse(location.toUtf8().constData(), nullptr);
    if (!parsed) {
        error = UnreadableConnectionText(location);
        return false;
    }
    bool timeout = false;
    bool ok = true;
    for (const PQconninfoOption *option = parsed; ok && option->keyword; ++option) {
        if (!option->val)
            continue;
        const QString keyword = QString::fromUtf8(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        // One port, a number; a list of them goes as a keyword.
        bool onePort = false;
        const int port = keyword == QLatin1String("port") ? value.toInt(&onePort) : -1;
        if (keyword == QLatin1String("host"))
            out.host = value;
        else if (keyword == QLatin1String("dbname"))
            out.database = value;
        else if (keyword == QLatin1String("user"))
            out.user = value;
        else if (keyword == QLatin1String("password"))
            out.password = value;
        else if (onePort)
            out.port = port;
        else if (value.contains(QLatin1Char(';'))) {
            error = QStringLiteral("o parâmetro %1 da conexão contém o caractere ';', que não é "
                                   "aceito nele")
                        .arg(keyword);
            ok = false;
        } else {
            timeout = timeout || keyword == QLatin1String("connect_timeout");
            QString quoted = value;
            quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                .replace(QLatin1Char('\''), QLatin1String("\\'"));
            out.options += QStringLiteral(" %1='%2'").arg(keyword, quoted);
        }
    }
    PQconninfoFree(parsed);
    if (ok && !timeout)
        out.options += QStringLiteral(" connect_timeout=%1").arg(DefaultConnectTimeoutSeconds);
    return ok;
}

// The server asked for a password that libpq did not have (from the connection string,
// ~/.pgpass or PGPASSWORD), or did not accept the one it had.
bool IsPasswordRequest(const QString &raw)
{
    return raw.contains(QLatin1String("no password supplied")) ||
           raw.contains(QLatin1String("password authentication failed"));
}

// What a failed connection means for the user; libpq gives no code for it, only its text.
QString ConnectionFailureText(const QString &raw)
{
    if (raw.contains(QLatin1String("password")) || raw.contains(QLatin1String("authentication")))
        return QStringLiteral("o servidor pediu uma senha que não foi dada ou não a aceitou "
                              "(a senha vem de ~/.pgpass ou de PGPASSWORD)");
    if (raw.contains(QLatin1String("timeout")))
        return QStringLiteral("o servidor não respondeu dentro do tempo limite");
    if (raw.contains(QLatin1String("does not exist")))
        return QStringLiteral("o banco de dados ou o usuário não existe no servidor");
    if (raw.contains(QLatin1String("permission denied")))
        return QStringLiteral("o usuário não tem permissão para usar este banco de dados");
    return QStringLiteral("o servidor não pôde ser alcançado");
}

} // namespace

bool PostgresBackend::Handles(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://")) ||
           location.startsWith(QLatin1String("postgres://"));
}

PostgresBackend::PostgresBackend(const QString &location, const QString &connectionName)
    : DatabaseBackend(location, connectionName)
{}

QString PostgresBackend::shownLocation() const
{
    return WithoutPassword(location());
}

QString PostgresBackend::shortText() const
{
    PQconninfoOption *parsed = PQconninfoParse(location().toUtf8().constData(), nullptr);
    if (!parsed)
        return shownLocation();
    QString user, host, port, database;
    for (const PQconninfoOption *option = parsed; option->keyword; ++option) {
        if (!option->val)
            continue;
        const QLatin1String keyword(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == QLatin1String("user"))
            user = value;
        else if (keyword == QLatin1String("host"))
            host = value;
        else if (keyword == QLatin1String("port"))
            port = value;
        else if (keyword == QLatin1String("dbname"))
            database = value;
    }
    PQconninfoFree(parsed);
    QString text = user.isEmpty() ? QString() : user + QLatin1Char('@');
    text += host;
    if (!port.isEmpty())
        text += QLatin1Char(':') + port;
    return text + QLatin1Char('/') + database;
}

QString PostgresBackend::notProductDatabase(const QString &reason) const
{
    return QStringLiteral("O banco de dados \"%1\" não é um banco de dados de produtos do Veltrio "
                          "2000 (%2). Ele não foi alterado.")
        .arg(shortText(), reason);
}

DbResult PostgresBackend::refusal(const QString &reason, const QString &detail) const
{
    return DbResult::failure(QStringLiteral("Não foi possível usar o banco de dados \"%1\": %2.")
                                 .arg(shortText(), reason),
                             detail);
}

DbResult PostgresBackend::connect()
{
    if (!QSqlDatabase::isDriverAvailable(Driver))
        return refusal(QStringLiteral("falta o suporte do Qt ao PostgreSQL (libqt6sql6-psql)"));
    ServerConnection parts;
    QString error;
    if (!ReadConnection(location(), parts, error))
        return refusal(error);
    QSqlDatabase db = QSqlDatabase::addDatabase(Driver, connectionName());
    db.setHostName(parts.host);
    db.setDatabaseName(parts.database);
    db.setUserName(parts.user);
    db.setPassword(parts.password);
    db.setPort(parts.port);
    db.setConnectOptions(parts.options.trimmed());
    if (db.open())
        return DbResult::success();
    const QString raw = db.lastError().databaseText().trimmed();
    DbResult failure = refusal(ConnectionFailureText(raw), raw);
    failure.passwordRequired = IsPasswordRequest(raw);
    return failure;
}

DbResult PostgresBackend::open(std::chrono::milliseconds busyTimeout)
{
    if (DbResult connected = connect(); !connected)
        return connected;
    DbError error;
    // A writer waits for another's lock no longer than the file's busy timeout.
    if (!exec(QStringLiteral("SET lock_timeout = %1").arg(std::max<qint64>(busyTimeout.count(), 0)),
              error))
        return refusal(error.reason);
    // Set up at first use: the check runs under the writers' lock, so two programs starting
    // together set it up once.
    const bool ready = write(error, [this](DbError &err) {
        QSqlQuery tables(connection());
        if (!exec(tables,
                  QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                 "table_schema = current_schema()"),
                  err))
            return false;
        if (!tables.next()) {
            err = failed(tables.lastError());
            return false;
        }
        return tables.value(0).toLongLong() != 0 || FillNewDatabase(*this, err);
    });
    if (!ready)
        return FailedBecause(QStringLiteral("Não foi possível preparar o banco de dados \"%1\": "
                                            "%2. Ele não foi alterado.")
                                 .arg(shortText(), error.reason),
                             error);
    return DbResult::success();
}

DbResult PostgresBackend::tryOpen()
{
    const DbResult result = connect();
    dropConnection();
    return result;
}

QString PostgresBackend::lineColumn() const
{
    return QStringLiteral(",\n        Linha BIGINT GENERATED ALWAYS AS IDENTITY");
}

QString PostgresBackend::byCodePoints(const QString &column) const
{
    return column + QStringLiteral(" COLLATE \"C\"");
}

std::optional<QStringList> PostgresBackend::tableColumns(const QString &table, DbError &error) const
{
    QSqlQuery query(connection());
    // Names without quotes are folded to lower case by the server.
    if (!prepare(query,
                 QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                "table_schema = current_schema() AND table_name = ?"),
                 error))
        return std::nullopt;
    query.addBindValue(table.toLower());
    if (!exec(query, error))
        return std::nullopt;
    QStringList present;
    while (query.next())
        present << query.value(0).toString();
    return present;
}

DbError PostgresBackend::errorOf(const QSqlError &error) const
{
    const QString text =
        (error.databaseText().isEmpty() ? error.text() : error.databaseText()).trimmed();
    DbError out;
    out.reason = ServerReasonText(error.nativeErrorCode(), text);
    out.detail = out.reason == text ? QString() : text;
    return out;
}

bool PostgresBackend::beginWrite(DbError &error)
{
    // The lock is held to the end of the transaction.
    return exec(QStringLiteral("BEGIN"), error) &&
           exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(WriterLockKey), error);
}
