/*
 * Finds the first character a name may not hold. The UTF-16 text is scanned with surrogate pairs
 * joined, so positions count code points from 1.
 */
#include "ProductName.h"

namespace {

bool Refused(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true;
    // The mask test matches the last two code points of every plane, for example U+1FFFE and
    // U+1FFFF.
    if (c == 0xfeff || (c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe)
        return true;
    return c >= 0xd800 && c <= 0xdfff; // only a lone surrogate gets here
}

} // namespace

QString NameFault::codeText() const
{
    // Written in upper-case hex with at least four digits: 0x1fffe gives "U+1FFFE".
    return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

std::optional<NameFault> FindNameFault(const QString &name)
{
    qsizetype position = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        ++position;
        char32_t c = name.at(i).unicode();
        // A high surrogate without a low one after it stays unjoined and is refused as a lone
        // surrogate.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            ++i;
        }
        if (Refused(c))
            return NameFault{position, c};
    }
    return std::nullopt;
}
