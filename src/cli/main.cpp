// veltrio-cli: the batch interface of Veltrio. JSON in, JSON out.

#include "Command.h"

#include "database/DataFolder.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

void PrintOverview()
{
    std::printf("usage: veltrio-cli COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const Command &c : Commands()) {
        if (!c.hidden)
            std::printf("  %-10s %s\n", c.name, c.summary);
    }
    std::printf("\nveltrio-cli COMMAND --help describes one command.\n\n%s", DatabaseFolderHelp);
}

bool IsHelp(const QString &arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

// The arguments exactly as given: a leading U+FEFF stays (QCoreApplication::arguments() drops it,
// and a name without it would select another product); an argument that is not UTF-8 cannot name
// anything exactly and is refused.
std::optional<QStringList> ExactArguments(int argc, char *argv[], QString &error)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QString arg = decode(QByteArrayView(argv[i]));
        if (decode.hasError()) {
            error = QStringLiteral("argument %1 is not valid UTF-8").arg(i);
            return std::nullopt;
        }
        args << arg;
    }
    return args;
}

// The result on standard output counts only when it reached its file or device whole: a full
// disk or a closed pipe turns a success into a failure.
int Finish(int status)
{
    errno = 0;
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int flushError = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (written && closed)
        return status;
    const int error = written ? errno : flushError;
    std::fprintf(stderr, "veltrio-cli: the output could not be written (%s)\n",
                 error != 0 ? std::strerror(error) : "write error");
    return status == 0 ? 1 : status;
}

// Qt's own warnings (a database driver's, say, about the statements of a connection the server
// dropped) are not the batch interface's words: a command says what went wrong in one line.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "veltrio-cli: %s\n", message.toUtf8().constData());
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
        if (args.size() == 1 && IsHelp(args.first())) {
            std::fputs(c.help.c_str(), stdout);
            return 0;
        }
        return c.run(args);
    }
    return UsageError(QStringLiteral("unknown command '%1' (see --help)").arg(name));
}

} // namespace

int main(int argc, char *argv[])
{
    // A closed pipe is a failed write like a full disk's: the output's check says so in one line
    // with status 1, where the signal would end the process without a word.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(KeepQtQuiet);
    QCoreApplication app(argc, argv);
    QString error;
    const std::optional<QStringList> args = ExactArguments(argc, argv, error);
    if (!args)
        return UsageError(error);
    return Finish(Run(*args));
}
