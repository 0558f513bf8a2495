#pragma once

// The database file beside SQLite's own connection: the checks before SQLite opens it, the side
// files of work in progress, the backup copy and the mark of a file the program left whole.

#include <QDir>
#include <QString>

#include <optional>

// A side file (a new database being built, a backup being written) carries the writer's process
// id, so that a later start can tell the leftovers of a killed run from the work of a running one.
QString SideFileName(const QString &fileName);
// Removes the side files of fileName left in folder by processes that no longer run.
void RemoveLeftovers(const QDir &folder, const QString &fileName);
// A pipe or a device in place of a file SQLite opens beside the database ("-journal", "-wal",
// "-shm") would block it or never end: the first such file, if any.
std::optional<QString> SideFileNotPlain(const QString &path);
// True when the file starts as an SQLite database does; otherwise reason says what it is.
bool HasSqliteHeader(const QString &path, QString &reason);
// True when both paths name one file (through a link too).
bool SameFile(const QString &a, const QString &b);
// True when path names something that is not a regular file (after links): a pipe, a device, a
// folder. A path that names nothing is not.
bool IsSpecialFile(const QString &path);

// The open database file, read beside SQLite's connection. It stays open until after the
// connection is closed: closing any descriptor of a file drops every POSIX lock the process holds
// on it, SQLite's too.
class SqliteFile
{
public:
    SqliteFile() = default;
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    bool open(const QString &path);
    void close();

    // A write that starts from a file marked whole may skip the check of the whole file: the
    // program's own writers mark the file after every change they committed to a file known whole,
    // by the nanoseconds of its modification time, which derive from the file's identity, size and
    // SQLite's change counter. Any other write (another tool's, a damaged disk, a copy) sets the
    // time anew and the mark is gone. A file the user does not own cannot be marked and is checked
    // before every write.
    bool markedWhole() const;
    void markWhole() const;
    // After a write error that may have left the file damaged: the next write checks it.
    void dropMark() const;

    // Copies the file, as it is while the caller holds SQLite's write lock, to target, with the
    // database's mode: a clone where the file system offers one, else a copy inside the kernel.
    // The copy is written over the previous backup, kept hidden beside target
    // (".TARGET.anterior"), and exchanged with target only when whole: target is never
    // half-written. False when no copy was made.
    bool copyTo(const QString &target) const;

private:
    int m_fd = -1;
    QString m_path;
};
