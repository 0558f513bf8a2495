#pragma once

#include "CommandLine.h"

#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One command of veltrio-cli. run() receives the arguments after the command's name and returns
// the exit status: 0 success, 1 refused or failed, 2 bad arguments or bad input. It writes
// through CliOut() and CliErr() (CommandLine.h) only.
struct Command
{
    const char *name;
    const char *summary; // one line for the overview
    std::string help;    // the whole text of COMMAND --help
    std::function<int(const QStringList &args)> run;
    bool hidden = false; // a maintainer's tool, left out of the overview
};

const std::vector<Command> &Commands();

// Writes "veltrio-cli: message" on CliErr() and returns 2.
int UsageError(const QString &message);
// Writes "veltrio-cli: message" on CliErr() and returns 1.
int Failure(const QString &message);
// Writes one line on CliOut().
void PrintLine(const std::string &line);
// Writes text as it stands on CliOut().
void WriteOut(std::string_view text);

// Command entry points
int RunFit(const QStringList &args);
extern const char *const FitHelp;
int RunAnalyse(const QStringList &args);
extern const char *const AnalyseHelp;
int RunInfer(const QStringList &args);
extern const char *const InferHelp;
int RunList(const QStringList &args);
extern const char *const ListHelp;
int RunExport(const QStringList &args);
extern const char *const ExportHelp;
int RunImport(const QStringList &args);
extern const char *const ImportHelp;
int RunRemove(const QStringList &args);
extern const char *const RemoveHelp;
int RunReturns(const QStringList &args);
extern const char *const ReturnsHelp;
int RunDrawReturns(const QStringList &args);
extern const char *const DrawReturnsHelp;
