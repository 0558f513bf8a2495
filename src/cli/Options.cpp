/*
 * Splits a command's arguments into positional ones and options kept in the order given, and looks
 * up an option's value afterwards.
 */
#include "Options.h"

#include <algorithm>

std::optional<QString> Arguments::value(const QString &name) const
{
    // The first match wins; ParseArguments refuses a repeated option, so there is at most one
    // match.
    for (const auto &[key, text] : options) {
        if (key == name)
            return text;
    }
    return std::nullopt;
}

bool ParseArguments(const QStringList &args, const std::vector<OptionSpec> &allowed, Arguments &out,
                    QString &error)
{
    // The result is built apart and moved into out only at the end, so out keeps its old contents
    // whenever an error returns false.
    Arguments parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--")) {
            parsed.positional << args.mid(i + 1);
            break;
        }
        if (!arg.startsWith(QLatin1Char('-')) || arg.size() == 1) {
            parsed.positional << arg;
            continue;
        }
        QString name = arg;
        std::optional<QString> text;
        // Only the first "=" splits, so "--db=a=b" names "--db" with the value "a=b". "--db="
        // gives an empty value, which is refused below, and "--replace=" counts as a value given
        // to a flag.
        if (const qsizetype equals = arg.indexOf(QLatin1Char('=')); equals > 0) {
            name = arg.left(equals);
            text = arg.mid(equals + 1);
        }
        const auto spec = std::find_if(allowed.begin(), allowed.end(),
                                       [&name](const OptionSpec &s) { return s.name == name; });
        if (spec == allowed.end()) {
            error = QStringLiteral("unknown option '%1'").arg(name);
            return false;
        }
        if (parsed.has(name)) {
            error = QStringLiteral("%1 given twice").arg(name);
            return false;
        }
        if (!spec->takesValue && text) {
            error = QStringLiteral("%1 takes no value").arg(name);
            return false;
        }
        if (spec->takesValue && !text) {
            // The next argument is the value, unless it is another option: "export NAME -o
            // --db PATH" lacks the file rather than naming one "--db".
            if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))) {
                error = QStringLiteral("%1 needs a value").arg(name);
                return false;
            }
            text = args[++i];
        }
        if (spec->takesValue && text->isEmpty()) {
            error = QStringLiteral("%1 needs a value").arg(name);
            return false;
        }
        // A flag is stored with an empty text, and has() finds it just the same.
        parsed.options.emplace_back(name, text.value_or(QString()));
    }
    out = std::move(parsed);
    return true;
}
