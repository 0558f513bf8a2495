#pragma once

#include "model/ProductData.h"

#include <QString>

// A product as the database and the product files hold it: the record's inputs and the time
// unit of its models. GroupCount and SalesMonths follow the series. version is the stored row's
// version when the product was loaded (every save increments it; 0: not loaded from a database).
struct StoredProduct
{
    ProductData product;
    QString unit;
    qint64 version = 0;
};
