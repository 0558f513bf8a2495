#pragma once

// The product commands of the "&Arquivo" menu on top of the database layer: they are the ones
// that put a stored product into the application state and take it out again.

// Stores CurrentProduct, asking before an overwrite; a failure is shown to the user.
void SaveProduct();
// Fills ProductNames (element 0 unused) from the database; false when it holds no product.
bool ReadProductList();
// Asks to save unsaved changes, closes the product's windows and resets the shared state.
void CloseProduct();
