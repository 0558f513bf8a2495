#pragma once

// The product commands of the "&Arquivo" menu on top of the database layer: they are the ones
// that put a stored product into the application state and take it out again.

#include <QObject>
#include <QString>
#include <QStringList>

// What the product commands tell the main window, which connects to these signals.
class ProductCommandSignals : public QObject
{
    Q_OBJECT

signals:
    // The product was closed: there is nothing to save and no product to name.
    void productClosed();
};
ProductCommandSignals &ProductCommandNotices();

// Stores CurrentProduct, asking before an overwrite; a failure is shown to the user. What the
// data entry window shows but "Aceitar" has not yet taken is taken first, with the same checks
// and messages (a refused value stops the save). True when the product was stored (the changes
// then count as saved); false when the save failed or the user declined, so that what asked for
// the save stops there. The product opened is stored only over the version it was loaded with:
// when another user saved it since, the user chooses to overwrite theirs, to reopen theirs (after
// a second question; the reopening follows once the command that asked for the save has ended)
// or to go back to editing; when another user removed it, whether to store it again.
bool SaveProduct();
// Fills ProductNames (element 0 unused) from the database; false, after saying so, when it holds no
// product or the list cannot be read.
bool ReadProductList();
// The product chosen in the list loaded into the application state (the record, its unit, the
// product loaded and its groups accepted). False when it could not be loaded (the reason shown)
// or is no longer stored; the state is then left as it was, ProductLoaded cleared for the latter.
bool LoadChosenProduct(const QString &name);
// Removes the chosen products once the user confirmed, in one transaction with a backup first.
// False when the user declined or the removal failed (the reason shown; nothing removed).
bool RemoveChosenProducts(const QStringList &names);
// Asks to save unsaved changes, closes the product's windows and resets the shared state. False,
// with everything left as it was, when the user asked for a save that did not happen.
bool CloseProduct();

// Before a command that leaves the product (Novo, Abrir, Sair): with unsaved changes, asks once
// whether to save them, with Yes, No and Cancel. False when the command must stop (Cancel, or a
// save that did not happen). After No the changes still count until the command clears them,
// so a command that does not go on (a product list cancelled) leaves them to be asked for again.
bool AskToSaveChanges();

// The product just opened from the database: a save under another name will create a new
// product beside it, and a save after it was removed asks before storing it again.
void NoteProductOpened();
// After a removal: says so when the open product is no longer in the database (its window keeps
// what it shows).
void ReportOpenProductRemoved();
