#include "SqliteFile.h"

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
        struct stat status;
        if (::stat(QFile::encodeName(side).constData(), &status) == 0 && !S_ISREG(status.st_mode))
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

bool WriteAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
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
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const timespec times[2] = {{0, UTIME_OMIT}, {now.tv_sec, *mark}};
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
    const QFileInfo info(target);
    RemoveLeftovers(info.absoluteDir(), info.fileName());
    const QByteArray side =
        QFile::encodeName(info.absoluteDir().filePath(SideFileName(info.fileName())));
    struct stat database;
    if (::fstat(m_fd, &database) != 0)
        return false;
    const int fd = ::open(side.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The copy holds what the database holds: no one may read it who may not read the database.
    bool ok =
        ::fchmod(fd, database.st_mode & 07777) == 0 && CopyContents(m_fd, fd, database.st_size);
    ok = ::close(fd) == 0 && ok;
    ok = ok &&
         std::rename(side.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) == 0;
    if (!ok)
        ::unlink(side.constData());
    return ok;
}
