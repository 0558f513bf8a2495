#include "EngineRun.h"

#include "Command.h"
#include "Json.h"

#include "database/ProductJson.h"
#include "engine/LotSimulation.h"
#include "model/NumericText.h"

#include <cmath>

std::optional<QString> CommandLine::value(const QString &name) const
{
    for (const auto &[key, text] : options) {
        if (key == name)
            return text;
    }
    return std::nullopt;
}

bool ParseCommandLine(const QStringList &args, const QStringList &allowedOptions, CommandLine &line,
                      QString &error)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!line.productPath.isEmpty()) {
                error = QStringLiteral("more than one product file given");
                return false;
            }
            line.productPath = arg;
            continue;
        }
        QString name = arg.mid(2);
        QString text;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            text = name.mid(equals + 1);
            name.truncate(equals);
        } else if (i + 1 < args.size()) {
            text = args[++i];
        } else {
            error = QStringLiteral("--%1 needs a value").arg(name);
            return false;
        }
        if (!allowedOptions.contains(name)) {
            error = QStringLiteral("unknown option --%1").arg(name);
            return false;
        }
        if (line.value(name)) {
            error = QStringLiteral("--%1 given twice").arg(name);
            return false;
        }
        line.options.emplace_back(name, text);
    }
    if (line.productPath.isEmpty()) {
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
    PrintLine(
        JsonObject()
            .add("error_code", code)
            .add("message", JsonString(QStringLiteral("Impossível proceder os cálculos. "
                                                      "Favor verifique os dados de entrada.")))
            .text());
    return 1;
}
