#include "Command.h"

#include <cstdio>

const std::vector<Command> &Commands()
{
    static const std::vector<Command> commands{
        {"fit", "fit a Weibull model to four limit times", FitHelp, RunFit},
        {"analyse", "simulate a lot and tabulate the single- and multi-lot figures", AnalyseHelp,
         RunAnalyse},
        {"infer", "convert between a time and a share of failures or claims", InferHelp,
         RunInfer},
    };
    return commands;
}

int UsageError(const QString &message)
{
    std::fprintf(stderr, "veltrio-cli: %s\n", message.toUtf8().constData());
    return 2;
}

int Failure(const QString &message)
{
    std::fprintf(stderr, "veltrio-cli: %s\n", message.toUtf8().constData());
    return 1;
}

void PrintLine(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}
