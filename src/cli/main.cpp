// veltrio-cli: the batch interface of Veltrio. JSON in, JSON out.

#include "Command.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void PrintOverview()
{
    std::printf("usage: veltrio-cli COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const Command &c : Commands()) {
        if (!c.hidden)
            std::printf("  %-10s %s\n", c.name, c.summary);
    }
    std::printf("\nveltrio-cli COMMAND --help describes one command.\n");
}

bool IsHelp(const QString &arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return UsageError(QStringLiteral("no command given (see --help)"));
    if (IsHelp(args.first()))
        return PrintOverview(), 0;

    const QString name = args.takeFirst();
    for (const Command &c : Commands()) {
        if (name != QLatin1String(c.name))
            continue;
        if (args.size() == 1 && IsHelp(args.first())) {
            std::fputs(c.help, stdout);
            return 0;
        }
        return c.run(args);
    }
    return UsageError(QStringLiteral("unknown command '%1' (see --help)").arg(name));
}
