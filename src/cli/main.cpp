// veltrio-cli: the batch interface of Veltrio. JSON in, JSON out.

#include "Command.h"
#include "CommandLine.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {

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

} // namespace

int main(int argc, char *argv[])
{
    // A closed pipe is a failed write like a full disk's: the output's check says so in one line
    // with status 1, where the signal would end the process without a word.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(CliQtMessage);
    QCoreApplication app(argc, argv);
    QString error;
    const std::optional<QStringList> args = ExactArguments(argc, argv, error);
    if (!args)
        return UsageError(error);
    CliIo io{stdout, stderr};
    return RunCommandLine(*args, io);
}
