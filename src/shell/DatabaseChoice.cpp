/*
 * Turns a DatabaseChoice into the location the database layer opens, checks a server choice's
 * parts, and keeps the choice in QSettings under the database/ keys. The password is never stored:
 * ReachChosenDatabase asks for it in a loop and passes it only into the location of the connection
 * being made.
 */
#include "DatabaseChoice.h"

#include "Platform.h"
#include "model/MessageTexts.h"

#include <QSettings>
#include <QUrl>

namespace {

const QString KindKey = QStringLiteral("database/kind");
const QString FileKey = QStringLiteral("database/file");
const QString HostKey = QStringLiteral("database/host");
const QString PortKey = QStringLiteral("database/port");
const QString NameKey = QStringLiteral("database/name");
const QString UserKey = QStringLiteral("database/user");
const QString SslKey = QStringLiteral("database/sslmode");
const QString TimeoutKey = QStringLiteral("database/connect_timeout");

// toPercentEncoding leaves only unreserved ASCII letters, digits and "-._~" as they are, so '&',
// '=' and '%' in a value cannot split it or add a parameter; the user "a&b" goes as "a%26b".
QString Encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

const QStringList &SslModes()
{
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes;
}

QString DatabaseChoice::location(const QString &password) const
{
    // A file choice returns its path as it stands and ignores the password.
    if (kind == Kind::File)
        return file;
    // Every value goes as a parameter of its own: the URI's host and user parts have rules of
    // their own (brackets, '@', ':') that a typed name must not reach.
    QStringList parameters;
    const auto add = [&parameters](const char *keyword, const QString &value) {
        if (!value.isEmpty())
            parameters << QString::fromLatin1(keyword) + QLatin1Char('=') + Encoded(value);
    };
    add("host", host);
    add("port", QString::number(port));
    add("dbname", database);
    add("user", user);
    add("sslmode", sslMode);
    add("connect_timeout", QString::number(connectTimeout));
    add("password", password);
    return QStringLiteral("postgresql://?") + parameters.join(QLatin1Char('&'));
}

std::optional<QString> DatabaseChoice::problem() const
{
    if (kind == Kind::File)
        return std::nullopt;
    // libpq reads a comma in a host as a list of servers.
    if (host.contains(QLatin1Char(',')))
        return QStringLiteral("O nome do servidor não pode conter vírgulas.");
    // Only the database name is required; an empty host or user is allowed.
    if (database.trimmed().isEmpty())
        return QStringLiteral("Informe o nome do banco de dados no servidor.");
    // The mode must match one of the list exactly, letter case included.
    if (!SslModes().contains(sslMode))
        return QStringLiteral("Modo SSL desconhecido: \"%1\".").arg(sslMode);
    return std::nullopt;
}

DatabaseChoice RememberedDatabaseChoice(const QString &defaultFile)
{
    QSettings settings;
    DatabaseChoice choice;
    // A stored but empty file name also falls back to defaultFile.
    choice.file = settings.value(FileKey, defaultFile).toString();
    if (choice.file.isEmpty())
        choice.file = defaultFile;
    choice.host = settings.value(HostKey).toString();
    // Missing keys keep the struct's defaults, here the port and below the SSL mode and timeout.
    choice.port = settings.value(PortKey, choice.port).toInt();
    choice.database = settings.value(NameKey).toString();
    choice.user = settings.value(UserKey).toString();
    choice.sslMode = settings.value(SslKey, choice.sslMode).toString();
    choice.connectTimeout = settings.value(TimeoutKey, choice.connectTimeout).toInt();
    // Any stored kind other than "server", or none, leaves the choice a file.
    if (settings.value(KindKey).toString() == QLatin1String("server"))
        choice.kind = DatabaseChoice::Kind::Server;
    return choice;
}

void RememberDatabaseChoice(const DatabaseChoice &choice)
{
    QSettings settings;
    settings.setValue(KindKey, choice.kind == DatabaseChoice::Kind::Server
                                   ? QStringLiteral("server")
                                   : QStringLiteral("file"));
    settings.setValue(FileKey, choice.file);
    settings.setValue(HostKey, choice.host);
    settings.setValue(PortKey, choice.port);
    settings.setValue(NameKey, choice.database);
    settings.setValue(UserKey, choice.user);
    settings.setValue(SslKey, choice.sslMode);
    settings.setValue(TimeoutKey, choice.connectTimeout);
    settings.sync();
}

DatabaseAccess ReachChosenDatabase(const DatabaseChoice &choice, Reach how)
{
    std::optional<QString> password;
    // Each pass builds the location with the latest typed password. The loop ends on success, on a
    // failure that is not a password request, or for a file choice.
    for (;;) {
        DatabaseAccess access;
        access.location = choice.location(password.value_or(QString()));
        access.result = how == Reach::Open ? OpenProductDatabase(access.location)
                                           : TryProductDatabase(access.location);
        if (access.result || !access.result.passwordRequired ||
            choice.kind != DatabaseChoice::Kind::Server)
            return access;
        // location() without a password, so the prompt shows where it connects without the typed
        // password.
        const QString who = LocationShortText(choice.location());
        // The first prompt asks for the password; after one was typed and refused, it asks again.
        const QString text =
            password ? QStringLiteral("O servidor não aceitou a senha. Digite de novo a senha de "
                                      "%1:")
                           .arg(who)
                     : QStringLiteral("O servidor pede uma senha. Senha de %1:").arg(who);
        // The busy pointer is turned off while the user types and then put back as it was.
        const bool busy = IsBusyPointer();
        SetBusyPointer(false);
        password = AskPassword(text, Texts::ApplicationTitle);
        SetBusyPointer(busy);
        // On cancel the last failed access is returned, its result still asking for a password.
        if (!password)
            return access;
    }
}
