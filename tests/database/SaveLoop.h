#pragma once

// The two versions of one product that the save loop writes in turn, so that a reader can tell
// whether a product on disk is wholly one of them.

#include "database/StoredProduct.h"

// Version 0 or 1 of the product "Interrompido".
StoredProduct SaveLoopVersion(int version);
