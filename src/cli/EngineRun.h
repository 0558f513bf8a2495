#pragma once

// What the engine commands share: reading their options, loading the product file and running
// the sample and the curves.

#include "Options.h"

#include "engine/AnalysisRuns.h"

#include "model/NumericText.h" // ArgumentDecimal, which the commands read amounts with
#include "model/ProductData.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The one product file and the options of an engine command ("--gain 1,5" or "--gain=1,5"), each
// one of the allowed names and given at most once; on a malformed line returns false with error
// set to one line.
bool ParseCommandLine(const QStringList &args, const QStringList &allowedOptions, Arguments &line,
                      QString &error);

// Reads the product file and makes its single-lot run. Gives the exit status to stop with when
// either fails (2 after the file's error line, 1 after the engine's refusal), nothing when both
// went through.
std::optional<int> RunProductFile(const QString &path, SingleLotResult &run);

// The text that goes with an engine code.
QString EngineErrorMessage();

// Prints the engine's refusal ({"error_code": code, "message": ...}) and returns exit status 1.
int PrintEngineError(std::int16_t code);
