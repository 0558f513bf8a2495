#pragma once

// The one option parser of the batch commands.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// An option a command accepts, named as typed ("--db", "-o", "--replace"). One that takes a value
// reads it from the next argument, or after "=" ("--db=PATH").
struct OptionSpec
{
    QString name;
    bool takesValue = true;
};

struct Arguments
{
    QStringList positional;
    std::vector<std::pair<QString, QString>> options; // in the order given; flags have no value

    std::optional<QString> value(const QString &name) const;
    bool has(const QString &name) const { return value(name).has_value(); }
};

// Splits a command's arguments. "--" ends the options: every argument after it is positional, so
// a name such as "-x" or "--help" can be given. Any other argument that begins with "-" (a lone
// "-" apart) is an option: unknown ones, one given twice, one whose value is missing or empty
// and a value for a flag are errors. On an error returns false with error set to one line.
bool ParseArguments(const QStringList &args, const std::vector<OptionSpec> &allowed, Arguments &out,
                    QString &error);
