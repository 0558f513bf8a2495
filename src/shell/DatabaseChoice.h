#pragma once

// Which product database the desktop program uses: a file, or a database on a PostgreSQL server
// given by its parts. The choice is remembered in the user's settings (never a password) and
// turned into the location the database layer opens.

#include "database/ProductDatabase.h"

#include <QString>
#include <QStringList>

#include <optional>

struct DatabaseChoice
{
    enum class Kind { File, Server };

    Kind kind = Kind::File;
    QString file;
    QString host; // a name, an address or a socket folder; empty: libpq's default
    int port = 5432;
    QString database;
    QString user;
    QString sslMode = QStringLiteral("prefer");
    int connectTimeout = DefaultConnectTimeoutSeconds;

    // The location the database layer opens: the file's path, or a libpq URI with every value
    // percent-encoded, so that no typed text can add a parameter. The password goes in only when
    // given, for the connection about to be made.
    QString location(const QString &password = {}) const;
    // Why the server's parts cannot make a connection string, in the user's words; nothing when
    // they can (a file is checked by the database layer).
    std::optional<QString> problem() const;

    friend bool operator==(const DatabaseChoice &, const DatabaseChoice &) = default;
};

// libpq's SSL modes, in the order the dialog offers them.
const QStringList &SslModes();

// The remembered choice; without one, the file defaultFile.
DatabaseChoice RememberedDatabaseChoice(const QString &defaultFile);
// Remembers the choice for the next start. No password is ever written.
void RememberDatabaseChoice(const DatabaseChoice &choice);

// Reaches the chosen database, asking for a password while the server wants one (through the
// platform layer, so that tests answer it) until it takes the connection or the user cancels.
// Try opens a connection of its own and closes it again (the open database stays in use); Open
// makes it the program's database. The location is the one reached, with the typed password:
// it serves this connection only and is never written anywhere.
enum class Reach { Try, Open };
struct DatabaseAccess
{
    DbResult result;
    QString location;
};
DatabaseAccess ReachChosenDatabase(const DatabaseChoice &choice, Reach how);
