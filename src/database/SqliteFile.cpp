#include "SqliteFile.h"

#include "WriteAll.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

QString SideFileName(const QString &fileName)
{
    return QStringLiteral(".%1.%2.%3.novo")
        .arg(fileName)
        .arg(::getpid())
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

void RemoveLeftovers(const QDir &folder, const QString &fileName)
{
    const QString prefix = QStringLiteral(".%1.").arg(fileName);
    const QStringList found = folder.entryList({prefix + QStringLiteral("*.novo*")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : found) {
        bool numeric = false;
        const qint64 pid =
            name.mid(prefix.size()).section(QLatin1Char('.'), 0, 0).toLongLong(&numeric);
        if (!numeric || pid <= 0)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        QFile::remove(folder.filePath(name));
    }
}

std::optional<QString> SideFileNotPlain(const QString &path)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = path + QLatin1String(suffix);
        if (IsSpecialFile(side))
            return side;
    }
    return std::nullopt;
}

bool HasSqliteHeader(const QString &path, QString &reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    static const QByteArray header("SQLite format 3", 16);
    if (file.read(header.size()) != header) {
        reason = file.size() == 0 ? QStringLiteral("arquivo vazio")
                                  : QStringLiteral("formato desconhecido");
        return false;
    }
    return true;
}

bool SameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

bool IsSpecialFile(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

namespace {

// A 64-bit mix (splitmix64's finaliser): the mark must be the same in every process, so no
// seeded hash.
std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The nanoseconds of the modification time that mark the file whole as it is now, or no value
// when the file cannot be read.
std::optional<long> Mark(int fd, struct stat &status)
{
    unsigned char counter[4];
    if (::fstat(fd, &status) != 0 || ::pread(fd, counter, sizeof counter, 24) != sizeof counter)
        return std::nullopt;
    std::uint64_t h = Mix(static_cast<std::uint64_t>(status.st_dev));
    h = Mix(h ^ static_cast<std::uint64_t>(status.st_ino));
    h = Mix(h ^ static_cast<std::uint64_t>(status.st_size));
    // SQLite's file change counter, which every committed transaction increments.
    h = Mix(h ^ (std::uint64_t(counter[0]) << 24 | std::uint64_t(counter[1]) << 16 |
                 std::uint64_t(counter[2]) << 8 | counter[3]));
    return static_cast<long>(h % 1000000000ULL);
}

bool CopyByReading(int from, int to, off_t size)
{
    std::vector<char> buffer(1 << 20);
    for (off_t at = 0; at < size;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !WriteAll(to, buffer.data(), static_cast<std::size_t>(n)))
            return false;
        at += n;
    }
    return true;
}

bool CopyContents(int from, int to, off_t size)
{
    if (::ioctl(to, FICLONE, from) == 0)
        return true;
    off_t in = 0;
    off_t out = 0;
    while (in < size) {
        const ssize_t n =
            ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(size - in), 0);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        // A kernel or a file system without the call: through a buffer.
        if (n < 0 && in == 0 &&
            (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP))
            return CopyByReading(from, to, size);
        return false; // an error, or the file ended early
    }
    return true;
}

// The previous backup, kept hidden beside the backup: the next backup is written over it, in place,
// and exchanged with the backup when whole. Writing into blocks the file already has, and freeing
// none, costs far less than a new file that replaces the old one.
QString SpareFileName(const QString &backupName)
{
    return QStringLiteral(".%1.anterior").arg(backupName);
}

// The spare, open for writing and locked against another process backing up to the same name
// (two databases whose backups share it). Not a regular file, or not the one that now bears the
// name: made anew.
int OpenSpare(const QByteArray &name)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd =
            ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (::unlink(name.constData()) != 0) // a link is removed, a folder stays
                return -1;
            continue;
        }
        if (::flock(fd, LOCK_EX) != 0) {
            ::close(fd);
            return -1;
        }
        struct stat opened, named;
        // A file linked elsewhere too is someone's copy, not a spare.
        const bool regular =
            ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1;
        if (regular && ::lstat(name.constData(), &named) == 0 && named.st_ino == opened.st_ino &&
            named.st_dev == opened.st_dev)
            return fd;
        ::close(fd);
        if (!regular)
            ::unlink(name.constData()); // a pipe, a device or a linked file: never written into
    }
    return -1;
}

} // namespace

SqliteFile::~SqliteFile()
{
    close();
}

bool SqliteFile::open(const QString &path)
{
    close();
    m_path = path;
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    return m_fd >= 0;
}

void SqliteFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SqliteFile::markedWhole() const
{
    struct stat status;
    const std::optional<long> mark = m_fd >= 0 ? Mark(m_fd, status) : std::nullopt;
    return mark && status.st_mtim.tv_nsec == *mark;
}

void SqliteFile::markWhole() const
{
    struct stat status;
    const std::optional<long> mark = m_fd >= 0 ? Mark(m_fd, status) : std::nullopt;
    if (!mark)
        return;
    // The latest time not after now that carries the mark: never in the future.
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const timespec times[2] = {{0, UTIME_OMIT},
                               {*mark <= now.tv_nsec ? now.tv_sec : now.tv_sec - 1, *mark}};
    ::futimens(m_fd, times); // not the owner: no mark, and every write checks the file
}

void SqliteFile::dropMark() const
{
    if (m_fd < 0)
        return;
    const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    ::futimens(m_fd, times);
}

bool SqliteFile::copyTo(const QString &target) const
{
    if (m_fd < 0 || target.isEmpty() || SameFile(target, m_path))
        return false;
    struct stat database;
    if (::fstat(m_fd, &database) != 0)
        return false;
    const QFileInfo info(target);
    RemoveLeftovers(info.absoluteDir(), info.fileName());
    const QByteArray targetName = QFile::encodeName(info.absoluteFilePath());
    const QByteArray spareName =
        QFile::encodeName(info.absoluteDir().filePath(SpareFileName(info.fileName())));
    const int spare = OpenSpare(spareName);
    if (spare < 0)
        return false;
    // The copy holds what the database holds: no one may read it who may not read the database.
    bool ok = ::fchmod(spare, database.st_mode & 07777) == 0 &&
              CopyContents(m_fd, spare, database.st_size) &&
              ::ftruncate(spare, database.st_size) == 0;
    // The whole copy takes the backup's name and the old backup the spare's, in one step; with no
    // backup yet, or on a file system that cannot exchange names, the copy replaces the backup.
    ok = ok && (::renameat2(AT_FDCWD, spareName.constData(), AT_FDCWD, targetName.constData(),
                            RENAME_EXCHANGE) == 0 ||
                ((errno == ENOENT || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) &&
                 std::rename(spareName.constData(), targetName.constData()) == 0));
    ::close(spare); // drops the lock
    return ok;
}
