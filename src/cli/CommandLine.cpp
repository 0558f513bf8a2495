/*
 * Dispatches one veltrio-cli command line. g_io holds the streams of the run in progress, and
 * CliOut() and CliErr() fall back to stdout and stderr when it is unset. RunCommandLine installs
 * the streams and the Qt message handler and runs the named command or the overview. Finish then
 * flushes and closes the output and checks both, after which the previous streams and handler are
 * restored.
 */
#include "CommandLine.h"

#include "Command.h"

#include "database/DataFolder.h"

#include <cerrno>
#include <cstring>

namespace {

// Set only for the span of RunCommandLine; the value it had before is put back when the run ends.
CliIo *g_io = nullptr; // the command line being run

void PrintOverview()
{
    std::fprintf(CliOut(), "usage: veltrio-cli COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const Command &c : Commands()) {
        if (!c.hidden)
            std::fprintf(CliOut(), "  %-10s %s\n", c.name, c.summary);
    }
    std::fprintf(CliOut(), "\nveltrio-cli COMMAND --help describes one command.\n\n%s",
                 DatabaseFolderHelp);
}

bool IsHelp(const QString &arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

// The result on the output counts only when it reached its file or device whole: a full disk or
// a closed pipe turns a success into a failure.
int Finish(int status)
{
    // errno is cleared first so that a failing fflush leaves its own code, and that code is saved
    // before fclose can overwrite it. If the flush went well but the close failed, the close's
    // errno is reported. With no code at all, the message says "write error". A nonzero status is
    // kept, and a 0 becomes 1.
    errno = 0;
    const bool written = std::fflush(CliOut()) == 0 && !std::ferror(CliOut());
    const int flushError = errno;
    // The output is closed whatever the flush gave, so the stream is finished for this run either
    // way.
    const bool closed = std::fclose(CliOut()) == 0;
    if (written && closed)
        return status;
    const int error = written ? errno : flushError;
    std::fprintf(CliErr(), "veltrio-cli: the output could not be written (%s)\n",
                 error != 0 ? std::strerror(error) : "write error");
    return status == 0 ? 1 : status;
}

int Run(const QStringList &given)
{
    QStringList args = given;
    if (args.isEmpty())
        return UsageError(QStringLiteral("no command given (see --help)"));
    if (IsHelp(args.first()))
        return PrintOverview(), 0;

    const QString name = args.takeFirst();
    for (const Command &c : Commands()) {
        if (name != QLatin1String(c.name))
            continue;
        // Only a lone --help or -h after the name prints the command's help. With any other
        // argument beside it, the whole list goes to the command's run.
        if (args.size() == 1 && IsHelp(args.first())) {
            std::fputs(c.help.c_str(), CliOut());
            return 0;
        }
        return c.run(args);
    }
    return UsageError(QStringLiteral("unknown command '%1' (see --help)").arg(name));
}

} // namespace

std::FILE *CliOut()
{
    return g_io ? g_io->out : stdout;
}

std::FILE *CliErr()
{
    return g_io ? g_io->err : stderr;
}

void CliQtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(CliErr(), "veltrio-cli: %s\n", message.toUtf8().constData());
}

int RunCommandLine(const QStringList &arguments, CliIo &io)
{
    // std::exchange installs the caller's streams and keeps the previous ones. Those are put back
    // together with the previous message handler once Finish has run.
    CliIo *const outer = std::exchange(g_io, &io);
    const QtMessageHandler previous = qInstallMessageHandler(CliQtMessage);
    const int status = Finish(Run(arguments));
    qInstallMessageHandler(previous);
    g_io = outer;
    return status;
}
