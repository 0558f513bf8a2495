/*
 * Holds the steps the engine commands share. ParseCommandLine builds an option spec from each
 * allowed name, lets ParseArguments check the line, then requires exactly one positional product
 * file. RunProductFile reads that file and runs the single-lot engine on its product, turning
 * either failure into the exit status to stop with. PrintEngineError reports an engine refusal as
 * one JSON line.
 */
#include "EngineRun.h"

#include "Command.h"

#include "database/JsonWriter.h"
#include "database/ProductJson.h"
#include "model/MessageTexts.h"
#include "model/NumericText.h"

#include <cmath>
#include <limits>

bool ParseCommandLine(const QStringList &args, const QStringList &allowedOptions, Arguments &line,
                      QString &error)
{
    std::vector<OptionSpec> allowed;
    for (const QString &name : allowedOptions)
        allowed.push_back({name});
    if (!ParseArguments(args, allowed, line, error))
        return false;
    // Too many files is checked before none, so each case gets its own one-line error.
    if (line.positional.size() > 1) {
        error = QStringLiteral("more than one product file given");
        return false;
    }
    if (line.positional.isEmpty()) {
        error = QStringLiteral("no product file given");
        return false;
    }
    return true;
}

std::optional<int> RunProductFile(const QString &path, SingleLotResult &run)
{
    StoredProduct file;
    QString error;
    if (!ReadProductFile(path, file, error))
        return UsageError(error);
    // A nonzero code is the engine's refusal; zero lets the caller go on with the filled-in run.
    if (const std::int16_t code = RunSingleLot(file.product, run))
        return PrintEngineError(code);
    return std::nullopt;
}

QString EngineErrorMessage()
{
    // The text does not depend on the code, so every engine code prints the same message.
    return Texts::CalculationFailed;
}

int PrintEngineError(std::int16_t code)
{
    PrintLine(JsonObject()
                  .add("error_code", code)
                  .add("message", JsonString(EngineErrorMessage()))
                  .text());
    return 1;
}
