#pragma once

// The product tables on any backend: what a product database must hold, the steps that bring an
// older one to the current schema, and what a new one starts with.

#include "DatabaseBackend.h"

// True when the database holds the product tables with their columns; otherwise error's reason
// names what is missing.
bool HasProductSchema(const DatabaseBackend &db, DbError &error);

// Brings a database of an older schema to the current one, in one write; a database of a newer
// program is refused.
bool BringToCurrentSchema(DatabaseBackend &db, DbError &error);

// The tables, the unit list and the example products of a new database, inside the caller's
// write.
bool FillNewDatabase(const DatabaseBackend &db, DbError &error);
