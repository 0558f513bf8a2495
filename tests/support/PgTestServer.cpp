/*
 * Runs a throwaway PostgreSQL server for tests inside a temporary folder. start finds the server
 * programs, makes a cluster with initdb, then calls resume, which starts it with pg_ctl on a Unix
 * socket only. stop, also called by the destructor, shuts it down at once, and resume can start
 * the same data again. createDatabase and createPasswordDatabase need a running server and return
 * a connection URI, or an empty string with a message in m_problem.
 */
#include "PgTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString Superuser = QStringLiteral("veltrio");
constexpr int Port = 5432; // only names the socket file inside the private folder

// The folder of initdb, pg_ctl and createdb: where initdb on the PATH really lies (a link to the
// server's folder), or Debian's versioned folder (newest first).
QString ServerBinDir()
{
    // initdb on the PATH is used only when createdb sits beside the file its link resolves to.
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    const QFileInfo real(QFileInfo(onPath).canonicalFilePath());
    if (!onPath.isEmpty() &&
        QFileInfo(real.dir().filePath(QStringLiteral("createdb"))).isExecutable())
        return real.absolutePath();
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Folder names are sorted as numbers, newest first, so "16" comes before "9".
    std::sort(found.begin(), found.end(),
              [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable() &&
            QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
            return bin;
    }
    return {};
}

} // namespace

PgTestServer::~PgTestServer()
{
    stop();
}

bool PgTestServer::run(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess process;
    // Merging the channels puts the program's error output into m_problem as well.
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = QDir(m_binDir).filePath(program);
    // Under root, start hands the folder to nobody, and initdb and pg_ctl then run as that user
    // through runuser.
    if (m_asNobody)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                  QStringLiteral("--"), path} +
                          args);
    else
        process.start(path, args);
    // A timeout, a crash and a nonzero exit all count as failure, and the process is killed in
    // case it is still running.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        m_problem = QStringLiteral("%1 failed: %2")
                        .arg(program, QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}

bool PgTestServer::start(Commits commits)
{
    // The choice is kept so that resume sets fsync from it each time it starts the server.
    m_commits = commits;
    m_binDir = ServerBinDir();
    if (m_binDir.isEmpty()) {
        m_problem = QStringLiteral("PostgreSQL's initdb is not installed (Debian: postgresql)");
        return false;
    }
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return false;
    }
    const QString folder = m_dir.path();
    // The server will not run as root: the folder goes to an unprivileged user who runs it.
    if (::geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody ||
            ::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            m_problem = QStringLiteral("the test folder cannot be given to the user nobody");
            return false;
        }
        m_asNobody = true;
    }
    const QString data = folder + QStringLiteral("/data");
    // initdb lets every local connection in without a password ("trust") and skips syncing files
    // to disk.
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), Superuser,
              QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--no-locale"), QStringLiteral("--no-sync")}))
        return false;
    return resume();
}

bool PgTestServer::resume()
{
    if (m_running)
        return true;
    const QString folder = m_dir.path();
    // An empty listen_addresses turns TCP off, -k puts the socket in the folder, and fsync is on
    // only for Commits::Flushed.
    const QString options =
        QStringLiteral("-k %1 -c listen_addresses='' -p %2 -c fsync=%3")
            .arg(folder)
            .arg(Port)
            .arg(m_commits == Commits::Flushed ? QStringLiteral("on") : QStringLiteral("off"));
    // -w waits up to 60 s for the server to accept connections, so the process gets 90 s in all.
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), folder + QStringLiteral("/data"), QStringLiteral("-l"),
              folder + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("-t"),
              QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
             90000))
        return false;
    m_running = true;
    return true;
}

void PgTestServer::stop()
{
    if (!m_running)
        return;
    // The flag is cleared first, so a failed stop is not tried again by the destructor. Immediate
    // mode stops without a checkpoint, and the result is ignored.
    m_running = false;
    run(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), m_dir.path() + QStringLiteral("/data"), QStringLiteral("-m"),
         QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}

QString PgTestServer::uri(const QString &database) const
{
    // With no host name in the URI, the host parameter is the socket folder.
    return QStringLiteral("postgresql:///%1?host=%2&port=%3&user=%4")
        .arg(database, m_dir.path())
        .arg(Port)
        .arg(Superuser);
}

QString PgTestServer::createDatabase(const QString &name, const QString &copyOf)
{
    if (!m_running)
        return {};
    QStringList args{QStringLiteral("-h"),  m_dir.path(),         QStringLiteral("-p"),
                     QString::number(Port), QStringLiteral("-U"), Superuser};
    if (!copyOf.isEmpty())
        args << QStringLiteral("-T") << copyOf;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QDir(m_binDir).filePath(QStringLiteral("createdb")), args << name);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        m_problem = QStringLiteral("createdb failed: %1")
                        .arg(QString::fromLocal8Bit(process.readAll()).trimmed());
        return {};
    }
    return uri(name);
}

int PgTestServer::port() const
{
    return Port;
}

bool PgTestServer::sql(const QString &statement)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QDir(m_binDir).filePath(QStringLiteral("psql")),
                  {QStringLiteral("-h"), m_dir.path(), QStringLiteral("-p"), QString::number(Port),
                   QStringLiteral("-U"), Superuser, QStringLiteral("-d"),
                   QStringLiteral("postgres"), QStringLiteral("-v"),
                   QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), statement});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        m_problem = QStringLiteral("psql failed: %1")
                        .arg(QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}

QString PgTestServer::createPasswordDatabase(const QString &name, const QString &user,
                                             const QString &password)
{
    if (!m_running)
        return {};
    QString literal = password;
    // Doubling each single quote keeps the password inside the SQL string literal. user and name
    // go in as written.
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    if (!sql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(user, literal)) ||
        !sql(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, user)))
        return {};
    // The role's line comes before initdb's "trust" lines: the first line that matches decides.
    QFile hba(m_dir.path() + QStringLiteral("/data/pg_hba.conf"));
    if (!hba.open(QIODevice::ReadOnly)) {
        m_problem = QStringLiteral("pg_hba.conf cannot be read");
        return {};
    }
    // All the rules are read first, then the file is rewritten with the new line placed in front
    // of them.
    const QByteArray rules = hba.readAll();
    hba.close();
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        hba.write(QStringLiteral("local all %1 scram-sha-256\n").arg(user).toUtf8() + rules) < 0) {
        m_problem = QStringLiteral("pg_hba.conf cannot be written");
        return {};
    }
    hba.close();
    if (!sql(QStringLiteral("SELECT pg_reload_conf()")))
        return {};
    // The server reloads the rules in its own time: until a connection without the password is
    // refused.
    for (int attempt = 0;; ++attempt) {
        // -w stops psql from asking for a password. A probe that fails therefore shows the new
        // rule is in force and ends the loop, which gives up after about 100 retries 50 ms apart.
        QProcess probe;
        probe.start(QDir(m_binDir).filePath(QStringLiteral("psql")),
                    {QStringLiteral("-w"), QStringLiteral("-h"), m_dir.path(), QStringLiteral("-p"),
                     QString::number(Port), QStringLiteral("-U"), user, QStringLiteral("-d"), name,
                     QStringLiteral("-c"), QStringLiteral("SELECT 1")});
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
            break;
        if (attempt == 100) {
            m_problem = QStringLiteral("the server did not take the password rule");
            return {};
        }
        QThread::msleep(50);
    }
    // The URI names the role but no password, so the caller must supply the password to connect.
    return QStringLiteral("postgresql:///%1?host=%2&port=%3&user=%4")
        .arg(name, m_dir.path())
        .arg(Port)
        .arg(user);
}
