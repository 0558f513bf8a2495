#pragma once

// What a product or group name may hold. A name is stored, listed and matched as typed, so it
// must not hold what SQLite, a terminal or a list would change, hide or split: control
// characters (line feed and tab included), the byte-order mark U+FEFF, noncharacters (U+FFFE,
// U+FFFF, U+FDD0..U+FDEF and the last two of every plane) and lone surrogates.

#include <QString>

#include <optional>

struct NameFault
{
    qsizetype position = 0; // of the character, counted from 1
    char32_t code = 0;      // the code point (a lone surrogate as itself)

    QString codeText() const; // "U+FEFF"
};

// The first character the name may not hold, or no value when it may be stored.
std::optional<NameFault> FindNameFault(const QString &name);
