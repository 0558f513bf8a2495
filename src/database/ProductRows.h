#pragma once

// One product's rows in Tabela_Produtos, Tabela_Grupos, Tabela_Vendas and Tabela_Retornos: written,
// read and deleted inside the caller's connection and transaction, on any backend. Group, sales
// and returns rows are written and read in the series order.

#include "DatabaseBackend.h"
#include "StoredProduct.h"

#include <QString>

// A name of the record as text, a leading byte-order mark kept (QString::fromStdString drops it).
QString TextWithMark(const std::string &utf8);

// The product as a save stores it: the name without blanks around it, GroupRowsOf groups, and
// the whole series for a new product or SalesMonths months (never more than the series holds) for
// an overwrite.
StoredProduct AsStored(const StoredProduct &stored, bool replace);

// Writes every row of a product as AsStored gives it, with its version.
bool WriteProductRows(const DatabaseBackend &db, const StoredProduct &stored, qint64 version,
                      DbError &error);

// Deletes a product's rows, its group, sales and returns rows explicitly: a copy of the database
// made by another tool may lack the cascading keys. products, when given, receives the number of
// product rows deleted.
bool DeleteProductRows(const DatabaseBackend &db, const QString &name, DbError &error,
                       int *products = nullptr);

// Reads the product stored under exactly that name: its inputs (the groups' models marked as
// given), its unit and its version. Another tool may have written anything into the database: a
// value that is not of its column's kind, or breaks the product's rule, makes the product
// unreadable, naming the column. Success without a product when none has the name.
ProductLoad ReadProduct(const DatabaseBackend &db, const QString &name);
