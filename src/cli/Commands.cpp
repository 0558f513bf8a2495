#include "Command.h"

#include "AnalysisCommand.h"

#include <cstdio>

const std::vector<Command> &Commands()
{
    static const std::vector<Command> commands{
        {"fit", "fit a Weibull model to four limit times", FitHelp, RunFit},
        {"list", "print the names of the stored products", ListHelp, RunList},
        {"export", "write a stored product as a product file", ExportHelp, RunExport},
        {"import", "store the product of a product file", ImportHelp, RunImport},
        {"remove", "remove stored products", RemoveHelp, RunRemove},
        {"analyse", "simulate a lot and tabulate the single- and multi-lot figures", AnalyseHelp,
         RunAnalyse},
        {"compare", "compare warranty lengths: claims, service posts, gain and loss",
         AnalysisHelp(*FindAnalysis("compare")),
         [](const QStringList &args) {
             return RunAnalysisCommand(*FindAnalysis("compare"), args);
         }},
        {"infer", "convert between a time and a share of failures or claims", InferHelp, RunInfer},
        {"returns", "set field returns against the model, calibrate it and forecast claims",
         ReturnsHelp, RunReturns},
        {"draw-returns", "draw a returns table from the product's own model", DrawReturnsHelp,
         RunDrawReturns, true},
    };
    return commands;
}

int UsageError(const QString &message)
{
    std::fprintf(CliErr(), "veltrio-cli: %s\n", message.toUtf8().constData());
    return 2;
}

int Failure(const QString &message)
{
    std::fprintf(CliErr(), "veltrio-cli: %s\n", message.toUtf8().constData());
    return 1;
}

void PrintLine(const std::string &line)
{
    WriteOut(line);
    std::fputc('\n', CliOut());
}

void WriteOut(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), CliOut());
}
