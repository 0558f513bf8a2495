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

std::optional<Money> MoneyArgument(const QString &option, const QString &text, QString &error)
{
    const auto value = ArgumentDecimal(text);
    if (!value) {
        error = QStringLiteral("%1: expected a decimal number, got '%2'").arg(option, text);
        return std::nullopt;
    }
    const auto money = Money::fromValue(*value);
    if (!money)
        error = QStringLiteral("%1: out of range, got '%2'").arg(option, text);
    return money;
}

std::optional<std::int16_t> ClaimsPerPostArgument(const QString &text, QString &error)
{
    bool ok = false;
    const int c = text.trimmed().toInt(&ok);
    if (!ok || c < 1 || c > std::numeric_limits<std::int16_t>::max()) {
        error = QStringLiteral("--claims-per-post: expected a whole number from 1 to 32767, got "
                               "'%1'")
                    .arg(text);
        return std::nullopt;
    }
    return static_cast<std::int16_t>(c);
}

std::optional<int> RunProductFile(const QString &path, SingleLotResult &run)
{
    StoredProduct file;
    QString error;
    if (!ReadProductFile(path, file, error))
        return UsageError(error);
    if (const std::int16_t code = RunSingleLot(file.product, run))
        return PrintEngineError(code);
    return std::nullopt;
}

QString EngineErrorMessage()
{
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
