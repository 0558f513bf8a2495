/*
 * Reads numbers from typed text and writes them back for display. Reading either goes through
 * CommaToPoint and the hand-written scan of NumericValue, which ends in ReadWithPoint, or goes
 * through the locale (LocaleReading). Writing goes through FormatPattern: it parses a pattern into
 * a Pattern, rounds the value's decimal digits with DecimalDigits and joins them with joinNumber.
 * Every displayed separator comes from the one process-wide QLocale held by storedLocale.
 * SetRegionalLocale replaces that locale, so the change affects every later call.
 */
#include "NumericText.h"

#include "Rounding.h"

#include "DecimalDigits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QLocale &storedLocale()
{
    // Built once, on first use; OmitGroupSeparator keeps thousands separators out of any number
    // text this locale writes.
    static QLocale locale = [] {
        QLocale l = QLocale::system();
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

struct Pattern
{
    QString prefix, suffix;
    int wholeZeros = 0; // '0' placeholders before the point
    bool hasPoint = false;
    int fractionMin = 0; // fraction digits always shown
    int fractionMax = 0; // fraction placeholders
    bool exponent = false;
    bool exponentPlus = false; // "E+": the sign is always shown
    QChar exponentLetter = u'E';
    int exponentDigits = 0;

    // Example: "0.####E+00" gives wholeZeros 1, fractionMax 4, fractionMin 0, exponentPlus true,
    // exponentDigits 2, and an empty prefix and suffix. The prefix ends at the first '0', '#' or
    // '.'.
    static Pattern parse(const QString &text)
    {
        Pattern p;
        int i = 0;
        const int n = text.size();
        auto isPlaceholder = [](QChar c) { return c == u'0' || c == u'#' || c == u'.'; };
        while (i < n && !isPlaceholder(text[i]))
            p.prefix += text[i++];
        for (; i < n && (text[i] == u'0' || text[i] == u'#'); ++i)
            p.wholeZeros += text[i] == u'0';
        if (i < n && text[i] == u'.') {
            p.hasPoint = true;
            for (++i; i < n && (text[i] == u'0' || text[i] == u'#'); ++i) {
                ++p.fractionMax;
                // fractionMin is the position of the last '0', so "0.#0#" requires two fraction
                // digits even though the first one is a '#'.
                if (text[i] == u'0')
                    p.fractionMin = p.fractionMax;
            }
        }
        // An E without a following sign is not an exponent; it stays in the suffix as literal
        // text.
        if (i + 1 < n && (text[i] == u'E' || text[i] == u'e') &&
            (text[i + 1] == u'+' || text[i + 1] == u'-')) {
            p.exponent = true;
            p.exponentLetter = text[i];
            p.exponentPlus = text[i + 1] == u'+';
            for (i += 2; i < n && text[i] == u'0'; ++i)
                ++p.exponentDigits;
        }
        p.suffix = text.mid(i);
        return p;
    }
};

QString joinNumber(const Pattern &p, std::string whole, const std::string &fraction)
{
    std::string fr = fraction;
    // Trailing zeros are dropped down to fractionMin: "5000" becomes "50" with fractionMin 2, and
    // becomes "5" with fractionMin 0.
    while (static_cast<int>(fr.size()) > p.fractionMin && !fr.empty() && fr.back() == '0')
        fr.pop_back();
    if (static_cast<int>(whole.size()) < p.wholeZeros)
        whole.insert(0, p.wholeZeros - whole.size(), '0');
    QString text = QString::fromStdString(whole);
    // A whole number ends without the separator ("910", not "910,").
    if (p.hasPoint && !fr.empty())
        text += RegionalLocale().decimalPoint() + QString::fromStdString(fr);
    return text;
}

} // namespace

QLocale RegionalLocale()
{
    return storedLocale();
}

void SetRegionalLocale(const QLocale &locale)
{
    // A copy is changed, so the caller's locale keeps its options.
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    storedLocale() = l;
}

QString CommaToPoint(const QString &text)
{
    QString result = text;
    result.replace(u',', u'.');
    return result;
}

std::optional<double> ArgumentDecimal(const QString &text)
{
    bool ok = false;
    const double value = CommaToPoint(text.trimmed()).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double NumericValue(const QString &text)
{
    std::string compact;
    for (const QChar c : text) {
        // Non-ASCII characters become 0x7f, so they stop the scan like any other non-number
        // character instead of being truncated into ASCII.
        if (c != u' ' && c != u'\t' && c != u'\n')
            compact += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f';
    }
    std::size_t i = 0;
    std::string number;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-'))
        number += compact[i++];
    bool digits = false, point = false;
    // Examples: "12.5.3" reads as 12.5, "-.5" reads as -0.5, and "." or "-" alone has no digit and
    // gives 0.
    for (; i < compact.size(); ++i) {
        const char c = compact[i];
        if (c >= '0' && c <= '9') {
            number += c;
            digits = true;
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    // The exponent is attached only when at least one digit follows: "3E+" reads as 3, and "1.5D3"
    // becomes "1.5e3", which is 1500.
    if (i < compact.size() &&
        (compact[i] == 'E' || compact[i] == 'e' || compact[i] == 'D' || compact[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < compact.size() && (compact[j] == '+' || compact[j] == '-'))
            exponent += compact[j++];
        const std::size_t firstDigit = j;
        while (j < compact.size() && compact[j] >= '0' && compact[j] <= '9')
            exponent += compact[j++];
        if (j > firstDigit)
            number += exponent;
    }
    return ReadWithPoint(number.c_str());
}

double TypedValue(const QString &text)
{
    return NumericValue(CommaToPoint(text));
}

std::optional<double> LocaleReading(const QString &text)
{
    bool ok = false;
    const double value = RegionalLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString DefaultNumberText(double value)
{
    // Negative zero also lands here, so it shows as "0" and never as "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buf[40];
    // %.15G removes trailing zeros and switches to exponent form when the decimal exponent is
    // below -4 or at least 15: 1e15 gives "1E+15", 1e-5 gives "1E-05", and 0.0001 gives "0.0001".
    std::snprintf(buf, sizeof buf, "%.15G", value);
    QString text = QString::fromLatin1(buf);
    text.replace(u'.', RegionalLocale().decimalPoint());
    return text;
}

QString FormatPattern(double value, const QString &pattern)
{
    const Pattern p = Pattern::parse(pattern);
    if (!std::isfinite(value))
        return {};
    DecimalDigits d = DecimalDigits::of(value);
    QString body;
    if (p.exponent) {
        int exponent = 0;
        if (!d.isZero()) {
            // After rounding, the exponent is pointPos - 1; setting pointPos to 1 then leaves one
            // whole digit followed by fractionMax fraction digits.
            d.roundToDigits(1 + p.fractionMax);
            exponent = d.pointPos - 1;
            d.pointPos = 1;
        }
        // A zero value gets an empty whole part, which joinNumber pads to wholeZeros, and exponent
        // 0.
        std::string whole = d.isZero() ? std::string() : d.wholePart();
        body = joinNumber(p, whole, d.fractionPart(p.fractionMax));
        QString exponentText = QString::number(std::abs(exponent));
        // The exponent is padded to exponentDigits but never cut: 5 becomes "05" and 123 stays
        // "123".
        exponentText = exponentText.rightJustified(p.exponentDigits, u'0');
        const QString sign = exponent < 0     ? QStringLiteral("-")
                             : p.exponentPlus ? QStringLiteral("+")
                                              : QString();
        body += p.exponentLetter + sign + exponentText;
    } else {
        d.roundToFraction(p.fractionMax);
        body = joinNumber(p, d.wholePart(), d.fractionPart(p.fractionMax));
    }
    // The sign is decided after rounding, so a negative value that rounds to zero shows no minus.
    const QString sign = d.negative && !d.isZero() ? QStringLiteral("-") : QString();
    return p.prefix + sign + body + p.suffix;
}

QString FormatWithSeparator(double value, const QString &pattern, std::int16_t separatorCode)
{
    QString text = FormatPattern(value, pattern);
    // The replacement covers every regional separator in the text, including any in the pattern's
    // literal prefix or suffix.
    if (separatorCode != 44)
        text.replace(RegionalLocale().decimalPoint(), QChar(separatorCode));
    return text;
}

QString GroupedNumberText(double value, int decimals, std::optional<QChar> separator)
{
    QString text = FormatPattern(
        value, decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0"));
    const QString regional = RegionalLocale().groupSeparator();
    // A given separator wins; otherwise the region's is used, or a blank when the region has none.
    const QChar group = separator.value_or(regional.isEmpty() ? u' ' : regional.front());
    const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
    qsizetype point = text.indexOf(RegionalLocale().decimalPoint());
    if (point < 0)
        point = text.size();
    // Separators are inserted every three digits leftwards from the decimal point, never right
    // after a minus: "1000" becomes "1.000", and "-100" stays as it is.
    for (qsizetype i = point - 3; i > sign; i -= 3)
        text.insert(i, group);
    return text;
}

QString ScaledUnitText(const QString &unit, double scale)
{
    if (scale == 1)
        return unit;
    // A scale of 10000 gives "$ × 10 000".
    return unit + QStringLiteral(" × ") + GroupedNumberText(scale, 0, u' ');
}

QString FormatByMagnitude(std::int16_t /*mode*/, double value)
{
    if (value == 0)
        return QStringLiteral(" 0 ");
    if (value == 1e306)
        return {};
    const double a = std::fabs(value);
    // 1234.5678 uses "###0.###" and shows "1234,568" with a comma region; 0.0005 uses the exponent
    // pattern and shows "5E-04".
    const char *pattern = a >= 1000000 || a < 0.001 ? "0.####E+00"
                          : a >= 1000               ? "###0.###"
                          : a >= 100                ? "##0.####"
                          : a >= 10                 ? "#0.####"
                                                    : "0.####";
    return FormatPattern(value, QLatin1String(pattern));
}
