#pragma once

// The product database: an SQLite file ("Produtos.MDB" beside the program) with the tables
// Tabela_Produtos, Tabela_Grupos, Tabela_Vendas and unidades. Product names are always bound as
// parameters. Every write runs in one transaction and is preceded by a backup copy of the whole
// file made with SQLite's consistent copy.
//
// The functions work on the application-wide state (CurrentProduct, FailureUnit, DatabasePath,
// BackupPath, ProductNames, ProductLoaded, GroupsAccepted) as the program's windows expect.
// They never show a message: failures come back as a DbResult with a text for the user.
//
// Names: trailing blanks never count. Saves store the name without them and the existence check
// ignores them, so "Furadeira" and "Furadeira  " are one product; loads and removals use the name
// exactly as the list shows it. Sales rows load in calendar order also for months typed "1".

#include <QString>
#include <QStringList>

struct DbResult
{
    bool ok = true;
    QString message; // for the user, in Portuguese, when !ok

    static DbResult success() { return {}; }
    static DbResult failure(const QString &message) { return {false, message}; }
    explicit operator bool() const { return ok; }
};

// Opens the database at DatabasePath, creating it with the schema, the unit list and example
// products when the file is missing. A file that is not a product database, or cannot be opened,
// is refused untouched (the message names the file and the reason).
DbResult OpenProductDatabase();
void CloseProductDatabase();
bool IsProductDatabaseOpen();

// Fills ProductNames (element 0 unused) with the distinct product names. Returns false when the
// product table is empty (the caller shows "Banco de Dados Vazio") and then leaves only element 0.
bool ReadProductNames();

// The time units offered in the data entry window, sorted.
QStringList ReadUnits();

// Loads one product into CurrentProduct and FailureUnit and sets ProductLoaded and
// GroupsAccepted. A name that is not in the database gives false and sets ProductLoaded false.
// A database failure is returned with its message; fields copied so far stay.
DbResult LoadProduct(const QString &name, bool *found = nullptr);

// True when a product with the name (trailing blanks removed) is stored.
bool ProductExists(const QString &name);

// Stores CurrentProduct with FailureUnit: as a new product (refused when the name is stored), or
// over the stored one with the same name (the caller has asked the user). Makes the backup copy
// first. The insert stores the whole sales series, the overwrite SalesMonths months but never
// more than the series holds; SalesMonths is brought down to the series when it exceeds it.
DbResult InsertCurrentProduct();
DbResult OverwriteCurrentProduct();

// Removes products by name, all or none. One name: BackupPath becomes "Backup_of_Produtos.mdb"
// in the database's folder; several: "Backup_of_Produto.mdb"; the backup is made first and the
// name stays in force for later saves.
DbResult RemoveProducts(const QStringList &names);

// The record side of closing a product: UnsavedChanges cleared, the record's series emptied
// when ProductLoaded is false, FailureSample emptied, ListRemoveMode cleared.
void ResetRecordOnClose();
