/*
 * Builds the table of veltrio-cli commands once, on first use, and writes the shared error and
 * output lines. The fixed commands are listed in their order. Analyse and returns keep their own
 * runners but take their summaries from their declared analyses, and compare comes wholly from its
 * declaration. Every other registered analysis is appended after them. The texts taken from
 * declarations are copied by Kept, so the name and summary pointers stay valid for the program's
 * life.
 */
#include "Command.h"

#include "AnalysisCommand.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace {

// A text of a declaration kept for the list of commands, which is built once and lives as long
// as the program.
const char *Kept(std::string_view text)
{
    // A deque never moves its elements when one is appended, so every c_str() handed out stays
    // valid. A vector could reallocate and leave earlier pointers dangling.
    static std::deque<std::string> texts;
    return texts.emplace_back(text).c_str();
}

// A declared analysis' command, all of it from the declarations.
Command AnalysisEntry(const Analysis &analysis)
{
    // The analysis is captured by reference, so it must live as long as the command list that
    // holds this runner.
    return {Kept(analysis.command()), Kept(analysis.summary()), AnalysisHelp(analysis),
            [&analysis](const QStringList &args) { return RunAnalysisCommand(analysis, args); }};
}

std::vector<Command> AllCommands()
{
    std::vector<Command> commands{
        {"fit", "fit a Weibull model to four limit times", FitHelp, RunFit},
        {"list", "print the names of the stored products", ListHelp, RunList},
        {"export", "write a stored product as a product file", ExportHelp, RunExport},
        {"import", "store the product of a product file", ImportHelp, RunImport},
        {"remove", "remove stored products", RemoveHelp, RunRemove},
        {"analyse", Kept(FindAnalysis("analyse")->summary()), AnalyseHelp, RunAnalyse},
        AnalysisEntry(*FindAnalysis("compare")),
        {"infer", "convert between a time and a share of failures or claims", InferHelp, RunInfer},
        {"returns", Kept(FindAnalysis("returns")->summary()), ReturnsHelp, RunReturns},
        {"draw-returns", "draw a returns table from the product's own model", DrawReturnsHelp,
         RunDrawReturns, true},
    };
    // Every other registered analysis, after those listed in their place.
    for (const Analysis *analysis : Analyses())
        if (std::none_of(commands.begin(), commands.end(),
                         [analysis](const Command &c) { return analysis->command() == c.name; }))
            commands.push_back(AnalysisEntry(*analysis));
    return commands;
}

} // namespace

const std::vector<Command> &Commands()
{
    // A function-local static: built on the first call and shared by every call after it.
    static const std::vector<Command> commands = AllCommands();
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
    // The bytes are written as they are, with no newline added. The result of fwrite is not
    // checked here; Finish catches a failed write at the end of the run.
    std::fwrite(text.data(), 1, text.size(), CliOut());
}
