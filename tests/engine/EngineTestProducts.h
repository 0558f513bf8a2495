#pragma once

// Products the engine tests share: one small enough to work by hand and one of a realistic kind.

#include "model/ProductData.h"
#include "model/ReturnRows.h"

#include <cstdint>
#include <string>
#include <vector>

inline UserGroup Group(double percent, float accel, float reduction, double location, double gamma,
                       double theta)
{
    UserGroup g;
    g.Name = "Grupo";
    g.Percent = percent;
    g.AccelFactor = accel;
    g.ReductionFactor = reduction;
    g.Location = location;
    g.Gamma = gamma;
    g.Theta = theta;
    return g;
}

// Exponential life of mean 1000 hours, every user at exactly 1 hour a day: the sample is the
// twenty life levels 1000 * -ln r, each 100 times, and a period's share is read off by hand.
inline ProductData HandProduct()
{
    ProductData p;
    p.Name = "Manual";
    p.LotSize = 100;
    p.WarrantyDays = 360;
    p.Location = 0;
    p.Gamma = 1;
    p.Theta = 1000;
    p.GroupCount = 1;
    p.Groups.push_back(Group(100, 1, 0.5f, 1, 1, 0));
    return p;
}

// A product of a realistic kind: two user groups with spread daily use.
inline ProductData TwoGroupProduct(std::int16_t warranty = 365)
{
    ProductData p;
    p.Name = "Furadeira";
    p.LotSize = 100;
    p.WarrantyDays = warranty;
    p.Location = 100;
    p.Gamma = 1.5;
    p.Theta = 2000;
    p.GroupCount = 2;
    p.Groups.push_back(Group(70, 1, 0.8f, 0, 2, 1.5));
    p.Groups.push_back(Group(30, 1.2f, 0.6f, 0.5, 1.8, 4));
    return p;
}

// Sales volumes whose months do not matter (every row 01/2000).
inline void SetSales(ProductData &p, std::vector<double> volumes)
{
    p.SalesMonths = static_cast<std::int16_t>(volumes.size());
    volumes.insert(volumes.begin(), 0.0);
    p.SalesVolume = volumes;
    p.SalesMonth.assign(volumes.size(), "01");
    p.SalesYear.assign(volumes.size(), "2000");
}

// Monthly sales from month/year on, one a month.
inline void SetSales(ProductData &p, int year, int month, const std::vector<double> &volumes)
{
    p.SalesMonths = static_cast<std::int16_t>(volumes.size());
    p.SalesVolume.assign(1, 0.0);
    p.SalesMonth.assign(1, std::string());
    p.SalesYear.assign(1, std::string());
    int calendar = year * 12 + month - 1;
    for (double v : volumes) {
        p.SalesVolume.push_back(v);
        p.SalesYear.push_back(YearText(calendar));
        p.SalesMonth.push_back(MonthText(calendar));
        ++calendar;
    }
}
