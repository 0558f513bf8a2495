#pragma once

// The product file of the batch interface (UTF-8 JSON):
// { "name": "Furadeira", "unit": "horas", "warranty_days": 360, "lot_size": 100,
//   "life": {"location": 0, "gamma": 1.5, "theta": 1000},
//   "groups": [ {"name": "Doméstico", "percent": 70, "accel_factor": 1, "reduction_factor": 0.8,
//                "use": {"location": 0, "gamma": 2, "theta": 1.5}} ],
//   "sales": [ {"year": "2000", "month": "01", "volume": 500} ],
//   "returns": [ {"sale_year": "2000", "sale_month": "01", "claim_year": "2000",
//                 "claim_month": "03", "count": 4} ] }
// "sales" and "returns" may be absent or empty. A returns row names a month of the sales series
// and a claim month not before it, with a whole count from 0 (see FindReturnFault). A last key
// "version" (the stored version an export names) is not part of the product and is not read. At
// least one group is required, group names are unique, warranty_days and lot_size are whole
// numbers from 0 to 32767, year and month are texts; the values follow the product's own rule
// (model/ProductDomain.h). A file is at most MaxProductFileBytes long and nests at most
// MaxProductFileDepth arrays and objects.

#include "StoredProduct.h"
#include "model/ProductDomain.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr qsizetype MaxProductFileBytes = 32 * 1024 * 1024;
inline constexpr int MaxProductFileDepth = 64;

// The key of the product file that holds the faulty value ("groups[1].accel_factor").
QString ProductFileField(const ProductFault &fault);

// Parses a product file. On failure returns false and sets error to one line naming the field
// ("groups[1].percent: expected a number"), and leaves file untouched.
bool ParseProductJson(const QByteArray &json, StoredProduct &file, QString &error);
bool ReadProductFile(const QString &path, StoredProduct &file, QString &error);

// The product as a product file, keys in the order above; with version, a last key "version"
// (the stored product's version, which a later import --if-version can name).
QByteArray ProductToJson(const ProductData &product, const QString &unit,
                         std::optional<qint64> version = std::nullopt);
