#pragma once

#include "model/ProductData.h"

#include <QString>

// A product as the database and the product files hold it: the record's inputs and the time
// unit of its models. GroupCount and SalesMonths follow the series.
struct StoredProduct
{
    ProductData product;
    QString unit;
};
