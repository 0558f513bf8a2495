#include "SaveLoop.h"

StoredProduct SaveLoopVersion(int version)
{
    StoredProduct stored;
    ProductData &p = stored.product;
    p.Name = "Interrompido";
    const int groups = version == 0 ? 3 : 5;
    const int months = version == 0 ? 24 : 7;
    p.GroupCount = static_cast<std::int16_t>(groups);
    p.Groups.assign(groups + 1, UserGroup{});
    for (int g = 1; g <= groups; ++g) {
        UserGroup &u = p.Groups[g];
        u.Name = "Grupo " + std::to_string(g) + (version == 0 ? "a" : "b");
        u.Percent = 100.0 / groups;
        u.Gamma = 1.5 + version;
        u.Theta = 8 + g;
        u.AccelFactor = 1;
        u.ReductionFactor = version == 0 ? 1.0f : 0.5f;
        u.LocationGiven = u.GammaGiven = u.ThetaGiven = true;
    }
    p.LotSize = static_cast<std::int16_t>(version == 0 ? 100 : 250);
    p.WarrantyDays = static_cast<std::int16_t>(version == 0 ? 360 : 720);
    p.Gamma = 2 + version;
    p.Theta = 5000;
    p.SalesMonths = static_cast<std::int16_t>(months);
    p.SalesMonth.assign(1, {});
    p.SalesYear.assign(1, {});
    p.SalesVolume.assign(1, 0);
    for (int m = 1; m <= months; ++m) {
        p.SalesMonth.push_back(std::to_string((m - 1) % 12 + 1));
        p.SalesYear.push_back(std::to_string(2000 + version + (m - 1) / 12));
        p.SalesVolume.push_back(100 * m + version);
    }
    stored.unit = version == 0 ? QStringLiteral("horas") : QStringLiteral("ciclos");
    return stored;
}
