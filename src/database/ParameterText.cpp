/*
 * Reads one declared parameter's value from command-line text by the parameter's kind and stores
 * it in the given values, or leaves a one-line refusal in the caller's language. ReadParameter
 * picks the check from the kind: decimals go through ArgumentDecimal, whole numbers through
 * WholeNumber, and choices and months are matched on their own. Every refusal goes through one
 * lambda. It fills a template from Message with the flag as %1 and the given text as %2, and
 * optionally a detail as %3.
 */
#include "ParameterText.h"

#include "model/NumericText.h"
#include "model/ReturnRows.h"

#include <QStringList>

#include <limits>

namespace {

// Accepts only whole numbers from least to the int16 maximum, 32767, with blanks around them
// ignored. With least 0, " 12 " gives 12, while "-1", "40000" and "1.5" give no value.
std::optional<int> WholeNumber(const QString &text, int least)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // The upper bound keeps every accepted value inside std::int16_t, which the day list narrows
    // to without loss.
    if (!ok || value < least || value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return value;
}

// What was expected, by kind, in each language: "%1" the flag, "%2" the text given.
enum class Refusal { Decimal, OutOfRange, Least, Percent, Probability, Days, Count, Choice, Month };

// %3 appears only in the Least and Choice templates; the others take just the flag and the text.
QString Message(Refusal refusal, MessageLanguage language)
{
    const bool en = language == MessageLanguage::English;
    switch (refusal) {
    case Refusal::Decimal:
        return en ? QStringLiteral("%1: expected a decimal number, got '%2'")
                  : QStringLiteral("%1: esperado um número decimal, recebido \"%2\"");
    case Refusal::OutOfRange:
        return en ? QStringLiteral("%1: out of range, got '%2'")
                  : QStringLiteral("%1: fora do intervalo, recebido \"%2\"");
    case Refusal::Least:
        return en ? QStringLiteral("%1: expected an amount of at least %3, got '%2'")
                  : QStringLiteral("%1: esperado um valor de pelo menos %3, recebido \"%2\"");
    case Refusal::Percent:
        return en ? QStringLiteral("%1: expected a percentage of at least 0, got '%2'")
                  : QStringLiteral("%1: esperada uma porcentagem de pelo menos 0, recebido \"%2\"");
    case Refusal::Probability:
        return en ? QStringLiteral("%1: expected a probability between 0 and 1, got '%2'")
                  : QStringLiteral("%1: esperada uma probabilidade entre 0 e 1, recebido \"%2\"");
    case Refusal::Days:
        return en ? QStringLiteral("%1: expected a whole number of days from 0 to 32767, got '%2'")
                  : QStringLiteral("%1: esperados números inteiros de dias de 0 a 32767, recebido "
                                   "\"%2\"");
    case Refusal::Count:
        return en ? QStringLiteral("%1: expected a whole number from 1 to 32767, got '%2'")
                  : QStringLiteral("%1: esperado um número inteiro de 1 a 32767, recebido \"%2\"");
    case Refusal::Choice:
        return en ? QStringLiteral("%1: expected %3, got '%2'")
                  : QStringLiteral("%1: esperado %3, recebido \"%2\"");
    case Refusal::Month:
        return en ? QStringLiteral("%1: expected a month as MM/YYYY, got '%2'")
                  : QStringLiteral("%1: esperado um mês como MM/AAAA, recebido \"%2\"");
    }
    // Reached only by a value outside the enumerators, which yields an empty template.
    return {};
}

// Lists the choice keys in declared order with the language's "or" before the last. Keys a, b and
// c give "a, b or c", and a single key gives just that key. It needs at least one choice to take
// the last from.
QString ChoiceList(const ParameterDecl &p, MessageLanguage language)
{
    QStringList keys;
    for (const ParameterChoice &c : p.choices)
        keys << QString::fromStdString(c.key);
    const QString last = keys.takeLast();
    const QString orWord =
        language == MessageLanguage::English ? QStringLiteral(" or ") : QStringLiteral(" ou ");
    return keys.isEmpty() ? last : keys.join(QStringLiteral(", ")) + orWord + last;
}

} // namespace

bool ReadParameter(const ParameterDecl &p, const QString &text, ParameterValues &values,
                   QString &error, MessageLanguage language)
{
    const QString flag = QStringLiteral("--") + QString::fromStdString(p.key);
    // arg with two strings fills %1 and %2 in one pass, leaving %3 as the lowest remaining marker,
    // which the second arg then fills with the detail.
    const auto refuse = [&](Refusal refusal, const QString &given, const QString &detail = {}) {
        error = Message(refusal, language).arg(flag, given);
        if (!detail.isEmpty())
            error = error.arg(detail);
        return false;
    };
    switch (p.kind) {
    case ParameterKind::Money: {
        const auto value = ArgumentDecimal(text);
        if (!value)
            return refuse(Refusal::Decimal, text);
        // A decimal that Money cannot hold is refused as out of range, not as malformed.
        const auto money = Money::fromValue(*value);
        if (!money)
            return refuse(Refusal::OutOfRange, text);
        // The minimum is compared after conversion to Money, so the stored double is the Money
        // value, not the raw decimal.
        if (money->toDouble() < p.minimum)
            return refuse(Refusal::Least, text, DefaultNumberText(p.minimum));
        values.set(p.key, money->toDouble());
        return true;
    }
    case ParameterKind::Percent: {
        const auto value = ArgumentDecimal(text);
        if (!value || *value < 0)
            return refuse(Refusal::Percent, text);
        values.set(p.key, *value);
        return true;
    }
    case ParameterKind::Probability: {
        const auto value = ArgumentDecimal(text);
        // The interval is open, so 0 and 1 themselves are refused. The negated form also refuses a
        // NaN, for which both comparisons are false.
        if (!value || !(*value > 0 && *value < 1))
            return refuse(Refusal::Probability, text);
        values.set(p.key, *value);
        return true;
    }
    case ParameterKind::Days: {
        const auto days = WholeNumber(text, 0);
        if (!days)
            return refuse(Refusal::Days, text);
        values.set(p.key, double(*days));
        return true;
    }
    case ParameterKind::Count: {
        const auto count = WholeNumber(text, 1);
        if (!count)
            return refuse(Refusal::Count, text);
        values.set(p.key, double(*count));
        return true;
    }
    case ParameterKind::DayList: {
        std::vector<std::int16_t> list;
        // Each comma-separated part is checked on its own, and the refusal quotes only the bad
        // part. "0, 7,30" gives {0, 7, 30}, while "3,,5" or empty text fails on the empty part.
        for (const QString &part : text.split(QLatin1Char(','))) {
            const auto days = WholeNumber(part, 0);
            if (!days)
                return refuse(Refusal::Days, part);
            list.push_back(static_cast<std::int16_t>(*days));
        }
        values.set(p.key, std::move(list));
        return true;
    }
    case ParameterKind::Choice:
        for (const ParameterChoice &c : p.choices) {
            // Matching is exact and case-sensitive, with no trimming.
            if (text == QString::fromStdString(c.key)) {
                values.set(p.key, c.key);
                return true;
            }
        }
        return refuse(Refusal::Choice, text, ChoiceList(p, language));
    case ParameterKind::Month: {
        // Text without exactly one '/' is refused before CalendarMonth is called. The year part
        // goes as its first argument and the month part as its second.
        const QStringList parts = text.split(QLatin1Char('/'));
        const auto month = parts.size() == 2
                               ? CalendarMonth(parts[1].toStdString(), parts[0].toStdString())
                               : std::nullopt;
        if (!month)
            return refuse(Refusal::Month, text);
        values.set(p.key, double(*month));
        return true;
    }
    }
    // Reached only for a kind the switch does not list; error is then left unchanged.
    return false;
}
