#pragma once

// The rules by which "Aceitar" of the general data turns the typed user groups into the record's
// groups. Standard library only.

#include "ProductData.h"

#include <optional>
#include <string>
#include <vector>

// One typed row of the group grid: the name as typed and the share read from its text (none when
// the share was left blank).
struct TypedGroup
{
    std::string name;
    std::optional<double> share;
};

struct AcceptedGroups
{
    std::vector<UserGroup> groups = std::vector<UserGroup>(1); // element 0 unused
    // The shares do not come to 100 % (within 0.01), or blanks were left with nothing to share.
    bool sharesOff = false;
};

// The groups for rows 1..n of `typed` (element 0 unused):
// - a blank name becomes "Grupo i";
// - each share is rounded to 4 significant digits; when some shares are blank and the others
//   leave room, the rest of 100 is spread over the blanks (rounded likewise, the last blank taking
//   the rounding excess); otherwise a sum that is not 100 sets sharesOff;
// - a name equal to an earlier one becomes "Renomear j";
// - with `keepModels` (the groups were accepted before), each row keeps the factors and the given
//   X2 parameters of the same row of `previous`; otherwise (and for rows `previous` lacks) the
//   factors are 1 and nothing is given.
AcceptedGroups AcceptGroups(const std::vector<TypedGroup> &typed,
                            const std::vector<UserGroup> &previous, bool keepModels);
