#pragma once

// veltrio-cli without its process: a command line run on streams the caller gives. main runs it on
// the standard output and error; tests run it on memory, in their own process.

#include <QStringList>
#include <QtGlobal>

#include <cstdio>

// Where a command line writes: its result on out, its messages (one line each) on err.
struct CliIo
{
    std::FILE *out = stdout;
    std::FILE *err = stderr;
};

// Runs one command line (the arguments after the program's name, exactly as given) on io and
// returns the exit status: 0 success, 1 refused or failed, 2 bad arguments or bad input, 3 a
// version conflict of import. io.out is closed at the end: the result counts only when it reached
// io.out whole, otherwise a success turns into a failure (status 1) with a message on io.err.
// Qt's own messages meanwhile go through CliQtMessage. Not reentrant: one command line at a time.
int RunCommandLine(const QStringList &arguments, CliIo &io);

// The streams of the command line being run; stdout and stderr outside a run. Every command writes
// through these, never to stdout or stderr directly.
std::FILE *CliOut();
std::FILE *CliErr();

// Qt's own warnings (a database driver's, say, about the statements of a connection the server
// dropped) are not the batch interface's words: a command says what went wrong in one line. A
// critical or fatal message goes to CliErr() as "veltrio-cli: message"; the others are dropped.
void CliQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
