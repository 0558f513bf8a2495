#pragma once

// The values a product may hold: one rule for the database reader, the product-file reader and
// the save of the data entry window, so what one of them writes the others read back. A value
// the engine can compute with is allowed (an acceleration factor of 0.5, a model not entered
// yet, shown as 0); a value it cannot is refused, naming the field. Each reader names the field
// in its own words (a product-file key, a database column) from ProductFault.

#include "ProductData.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

enum class ProductField {
    Name,
    Unit,
    WarrantyDays,
    LotSize,
    GroupCount,
    Location,
    Gamma,
    Theta,
    GroupName,
    Percent,
    AccelFactor,
    ReductionFactor,
    UseLocation,
    UseGamma,
    UseTheta,
    SalesYear,
    SalesMonth,
    SalesVolume,
};

struct ProductFault
{
    ProductField field = ProductField::Name;
    std::size_t row = 0; // the group or the month, counted from 1; 0 for the product's own fields
    QString problem;     // in English, as the product files word their errors
    std::optional<qsizetype> namePosition; // a character a name may not hold, counted from 1
    char32_t nameCode = 0;
};

// The first value of the product that the program cannot store or compute with, in the order of
// the product file: name, unit, whole numbers, life model, groups, sales. GroupCount must equal
// the groups the record holds and SalesMonths the months.
std::optional<ProductFault> CheckProduct(const ProductData &product, const QString &unit);

// The text a stored name or group name holds: a leading U+FEFF is kept; no value when the bytes
// are not UTF-8.
std::optional<QString> NameText(const std::string &utf8);

// A number read for a single-precision field: any finite double that rounds to a finite single
// (3.4028235e38, the text of the largest single, included).
bool ToSingle(double value, float &out);
