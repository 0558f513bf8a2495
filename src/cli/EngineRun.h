#pragma once

// What the engine commands share: reading their options, loading the product file and running
// the sample and the curves.

#include "model/ProductData.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The options of a command: the one product file and "--name value" (or "--name=value") pairs,
// each name one of the allowed ones and given at most once.
struct CommandLine
{
    QString productPath;
    std::vector<std::pair<QString, QString>> options;

    std::optional<QString> value(const QString &name) const;
};

// Splits args; on a malformed line returns false with error set to one line.
bool ParseCommandLine(const QStringList &args, const QStringList &allowedOptions, CommandLine &line,
                      QString &error);

// A decimal number written with a point or a comma; no value when the text is not one.
std::optional<double> DecimalArgument(const QString &text);

// Reads the product file and runs the failure sample and the period curves. Gives the exit status
// to stop with when either fails (2 after the file's error line, 1 after the engine's refusal),
// nothing when both ran.
std::optional<int> SimulateProductFile(const QString &path, ProductData &product,
                                       std::vector<double> &sample);

// Prints the engine's refusal ({"error_code": code, "message": ...}) and returns exit status 1.
int PrintEngineError(std::int16_t code);
