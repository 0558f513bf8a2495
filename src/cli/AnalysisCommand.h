#pragma once

// The one command-line path of the declared analyses: flags read and checked from the
// parameters' declarations, the product file run, and the output written as JSON, CSV or an
// Excel workbook from the tables' declarations.

#include "Options.h"

#include "engine/Analysis.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// The flags of the parameters ("--claims-per-post"), for a command's option list.
std::vector<QString> ParameterFlags(const std::vector<ParameterDecl> &parameters);

// Reads every declared parameter the line gives and checks the pairs that go together; on a
// fault sets error to one line and returns false.
bool ReadParameters(const std::vector<ParameterDecl> &parameters, const Arguments &line,
                    ParameterValues &values, QString &error);

// A declared analysis' command line, read: the one product file, the parameters (each checked by
// its kind, then together) and where the output goes.
struct AnalysisLine
{
    Arguments arguments;
    ParameterValues values;
    QString format;              // json, csv or xlsx
    std::optional<QString> file; // -o: a workbook needs one
};

// Reads an analysis' command line, beside its parameters, --format and -o, the extra options the
// command takes. With jsonIntoFile false, -o goes with a workbook only (the command streams its
// JSON and CSV to the output). On a fault returns the exit status after the usage error.
std::optional<int> ReadAnalysisLine(const Analysis &analysis, const QStringList &args,
                                    const std::vector<OptionSpec> &extra, bool jsonIntoFile,
                                    AnalysisLine &line);

// Writes the run's output as the line chose, JSON by the declared tables; returns the exit
// status.
int WriteAnalysisOutput(const Analysis &analysis, const AnalysisLine &line,
                        const AnalysisOutput &output);

// The --help text of an analysis' command: usage, a line a flag, then its description.
std::string AnalysisHelp(const Analysis &analysis);

// Runs the analysis' command: "COMMAND PRODUCT.json [flags] [--format json|csv|xlsx] [-o FILE]".
int RunAnalysisCommand(const Analysis &analysis, const QStringList &args);
