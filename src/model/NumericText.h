#pragma once

// Numbers typed and shown. Typed text is read with the point as the only decimal separator (after
// commas become points); shown text uses the regional decimal separator.

#include "Rounding.h" // RoundToSignificant, which the number formats share

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

// The regional settings, read once from the system; tests pin them with SetRegionalLocale.
QLocale RegionalLocale();
void SetRegionalLocale(const QLocale &locale);

// Every comma becomes a point; the length stays the same.
QString CommaToPoint(const QString &text);

// The numeric value of a text: blanks, tabs and line feeds are ignored anywhere, then the longest
// leading number (sign, digits with at most one point, exponent E or D) is read; otherwise 0.
double NumericValue(const QString &text);

// The value of a typed number: commas read as points, then NumericValue.
double TypedValue(const QString &text);

// The whole text (outer blanks apart) read as a finite decimal number with a point or a comma, as
// the command lines take their amounts; no value otherwise.
std::optional<double> ArgumentDecimal(const QString &text);

// The whole text (outer blanks apart) read as a regional number, thousands separators allowed;
// no value when it is not such a number.
std::optional<double> LocaleReading(const QString &text);

// Shortest text with up to 15 significant digits, regional separator, exponent form ("1E+15",
// "1E-05") for very large and very small magnitudes.
QString DefaultNumberText(double value);

// The value formatted by a display pattern of 0, #, ., E+00/E-00 and literal characters, in the
// regional form. Rounding is half away from zero on the value's 15-digit decimal form.
QString FormatPattern(double value, const QString &pattern);

// As FormatPattern; separatorCode 44 (the comma) asks for the regional form, any other code puts
// that character in place of the regional decimal separator.
QString FormatWithSeparator(double value, const QString &pattern, std::int16_t separatorCode = 44);

// The value with a fixed number of decimals, rounded as FormatPattern rounds, its whole part in
// groups of three ("1.054.710,00" in Brazil): the regional group separator unless another is given.
QString GroupedNumberText(double value, int decimals, std::optional<QChar> separator = {});

// An axis's unit with the scale its values were divided by: "$", "$ × 10 000".
QString ScaledUnitText(const QString &unit, double scale);

inline constexpr std::int16_t FormatAutomatic = 999;

// Display text chosen by the magnitude of the value (" 0 " for zero, empty for 1e306).
QString FormatByMagnitude(std::int16_t mode, double value);
