#pragma once

// The product's rule (model/ProductDomain.h) in the database's words: the column that holds a
// faulty value, and the messages of a product that cannot be read or saved.

#include "ProductDatabase.h"
#include "StoredProduct.h"
#include "model/ProductDomain.h"

#include <QString>

#include <optional>

// The column that holds the faulty value ("Fator_Acel do grupo 2", "Volume do mês 3").
QString ColumnOf(const ProductFault &fault);

// "o campo COLUMN tem um valor inválido".
QString InvalidFieldText(const QString &column);

// "O produto "NAME" não pôde ser lido: PROBLEM."
DbResult UnreadableProduct(const QString &name, const QString &problem);

// Why a product, as a save stores it (AsStored), may not be saved: no name, a name holding what
// a list or SQLite would change, or a value outside the product's rule. No value when it may.
std::optional<DbResult> RefusedSave(const StoredProduct &stored);
