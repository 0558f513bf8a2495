#pragma once

// The one command-line path of the declared analyses: flags read and checked from the
// parameters' declarations, the product file run, and the output written as JSON, CSV or an
// Excel workbook from the tables' declarations.

#include "Options.h"

#include "engine/Analysis.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The flags of the parameters ("--claims-per-post"), for a command's option list.
std::vector<QString> ParameterFlags(const std::vector<ParameterDecl> &parameters);

// Reads every declared parameter the line gives and checks the pairs that go together; on a
// fault sets error to one line and returns false.
bool ReadParameters(const std::vector<ParameterDecl> &parameters, const Arguments &line,
                    ParameterValues &values, QString &error);

// The --help text of an analysis' command: usage, a line a flag, then its description.
std::string AnalysisHelp(const Analysis &analysis);

// Runs the analysis' command: "COMMAND PRODUCT.json [flags] [--format json|csv|xlsx] [-o FILE]".
int RunAnalysisCommand(const Analysis &analysis, const QStringList &args);
