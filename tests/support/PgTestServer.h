#pragma once

// A private PostgreSQL server for tests: initdb and pg_ctl in a temporary folder, listening only
// on a Unix socket in that folder, run as an unprivileged user ("nobody") when the tests run as
// root, since the server refuses to run as root. No system service is touched. Stopped by the
// destructor.

#include <QString>
#include <QTemporaryDir>

class PgTestServer
{
public:
    PgTestServer() = default;
    ~PgTestServer();
    PgTestServer(const PgTestServer &) = delete;
    PgTestServer &operator=(const PgTestServer &) = delete;

    // How the server keeps what it commits: the tests' server does not wait for the disk; a
    // benchmark's writes each commit to the disk, as a server in use does.
    enum class Commits { Unflushed, Flushed };

    // Starts the server; false with problem() set when it cannot, and installed() false when the
    // server's programs are not there at all.
    bool start(Commits commits = Commits::Unflushed);
    void stop();
    // Starts a stopped server again on its data (after stop()).
    bool resume();
    bool running() const { return m_running; }
    bool installed() const { return !m_binDir.isEmpty(); }
    QString problem() const { return m_problem; }

    // Creates an empty database, or a copy of the database named copyOf (CREATE DATABASE ...
    // TEMPLATE, which nothing may be connected to), and returns its connection string (libpq URI
    // over the socket). Empty on failure (problem() says why).
    QString createDatabase(const QString &name, const QString &copyOf = {});
    QString uri(const QString &database) const;
    // A login role that must give its password over the socket (the others still need none),
    // owning a new empty database; the connection string names the role, without the password.
    // Empty on failure (problem() says why).
    QString createPasswordDatabase(const QString &name, const QString &user,
                                   const QString &password);
    // The folder of the server's socket (the host of a connection string).
    QString socketFolder() const { return m_dir.path(); }
    int port() const;

private:
    bool run(const QString &program, const QStringList &args, int timeoutMs = 60000);
    bool sql(const QString &statement);

    QTemporaryDir m_dir;
    QString m_binDir;
    QString m_problem;
    bool m_asNobody = false;
    bool m_running = false;
    Commits m_commits = Commits::Unflushed;
};
