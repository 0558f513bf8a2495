/*
 * Turns the typed rows of the group grid into the record's groups in three passes over rows 1..n,
 * with element 0 of both input and output left unused. The first pass names each group and rounds
 * its share; blank shares are then filled from what is left of 100. The second pass renames
 * repeated names. The last pass either carries each row's factors and given parameters over from
 * `previous` or resets them.
 */
#include "GroupAcceptance.h"

#include "Rounding.h"

#include <cmath>

AcceptedGroups AcceptGroups(const std::vector<TypedGroup> &typed,
                            const std::vector<UserGroup> &previous, bool keepModels)
{
    // An empty `typed` gives n = 0 and a result holding only the unused element 0.
    const int n = typed.empty() ? 0 : static_cast<int>(typed.size()) - 1;
    AcceptedGroups result;
    std::vector<UserGroup> &groups = result.groups;
    groups.assign(n + 1, UserGroup{});

    std::vector<int> blanks;
    double sum = 0;
    for (int i = 1; i <= n; ++i) {
        UserGroup &g = groups[i];
        g.Name = typed[i].name.empty() ? "Grupo " + std::to_string(i) : typed[i].name;
        if (!typed[i].share)
            blanks.push_back(i);
        g.Percent = RoundToSignificant(typed[i].share.value_or(0), 4);
        sum += g.Percent;
    }

    const int blankCount = static_cast<int>(blanks.size());
    // Example with three blanks and a sum of 0: share = 33.33, excess = rounded(99.99 - 100) =
    // -0.01, so the last blank takes 33.34 and the total is exactly 100.
    if (blankCount > 0 && sum <= 100) {
        const double share = RoundToSignificant((100 - sum) / blankCount, 4);
        const double excess = RoundToSignificant(sum + blankCount * share - 100, 4);
        for (int b = 0; b < blankCount; ++b)
            groups[blanks[b]].Percent = b == blankCount - 1 ? share - excess : share;
    } else if (blankCount > 0 || std::fabs(100 - sum) > 0.01) {
        result.sharesOff = true;
    }

    // The later row is renamed with its own index, so the first of two equal names keeps it; later
    // rows are compared with names already renamed.
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (groups[j].Name == groups[i].Name)
                groups[j].Name = "Renomear " + std::to_string(j);

    for (int i = 1; i <= n; ++i) {
        UserGroup &g = groups[i];
        // A fresh row keeps the default false Given flags and zero parameters.
        if (!keepModels || i >= static_cast<int>(previous.size())) {
            g.AccelFactor = 1;
            g.ReductionFactor = 1;
            continue;
        }
        const UserGroup &old = previous[i];
        g.AccelFactor = old.AccelFactor;
        g.ReductionFactor = old.ReductionFactor;
        g.LocationGiven = old.LocationGiven;
        g.GammaGiven = old.GammaGiven;
        g.ThetaGiven = old.ThetaGiven;
        // A parameter not marked as given is zeroed rather than copied.
        g.Location = old.LocationGiven ? old.Location : 0;
        g.Gamma = old.GammaGiven ? old.Gamma : 0;
        g.Theta = old.ThetaGiven ? old.Theta : 0;
    }
    return result;
}
