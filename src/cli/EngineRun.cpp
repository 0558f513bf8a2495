#include "EngineRun.h"

#include "Command.h"

#include "database/JsonWriter.h"
#include "database/ProductJson.h"
#include "engine/LotSimulation.h"
#include "model/MessageTexts.h"
#include "model/NumericText.h"

#include <cmath>

bool ParseCommandLine(const QStringList &args, const QStringList &allowedOptions, Arguments &line,
                      QString &error)
{
    std::vector<OptionSpec> allowed;
    for (const QString &name : allowedOptions)
        allowed.push_back({name});
    if (!ParseArguments(args, allowed, line, error))
        return false;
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

std::optional<double> DecimalArgument(const QString &text)
{
    bool ok = false;
    const double value = CommaToPoint(text.trimmed()).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> SimulateProductFile(const QString &path, ProductData &product,
                                       std::vector<double> &sample)
{
    StoredProduct file;
    QString error;
    if (!ReadProductFile(path, file, error))
        return UsageError(error);
    product = file.product;
    if (const std::int16_t code = SimulateLot(product, sample))
        return PrintEngineError(code);
    return std::nullopt;
}

int PrintEngineError(std::int16_t code)
{
    PrintLine(JsonObject()
                  .add("error_code", code)
                  .add("message", JsonString(Texts::CalculationFailed))
                  .text());
    return 1;
}
