/*
 * Validates a product record and stops at the first value it cannot store or compute with. The
 * result is a ProductFault naming the field, the row and an English problem text. CheckProduct
 * walks the fields in product-file order, calling CheckName, CheckWhole and CheckModel, all of
 * which build their faults through Fault. NameText and ToSingle serve the readers as well: the
 * first decodes stored bytes as UTF-8, and the second narrows a read double to a single-precision
 * field.
 */
#include "ProductDomain.h"

#include "ProductName.h"

#include <QStringDecoder>

#include <cmath>
#include <limits>
#include <set>

namespace {

ProductFault Fault(ProductField field, std::size_t row, const QString &problem)
{
    // Only CheckName fills the name position and code; every other fault leaves them empty.
    return ProductFault{field, row, problem, std::nullopt, 0};
}

const QString NotFinite = QStringLiteral("expected a finite number");

// A name's own rule: UTF-8, none of the characters a list or SQLite would change, and (for a
// product) not empty and without blanks around it, which the save takes off.
std::optional<ProductFault> CheckName(const std::string &utf8, ProductField field, std::size_t row,
                                      bool productName)
{
    const std::optional<QString> name = NameText(utf8);
    if (!name)
        return Fault(field, row, QStringLiteral("not a valid UTF-8 text"));
    // The character rule comes first, so a name that is both blank and holds a refused character
    // reports the character.
    if (const auto fault = FindNameFault(*name)) {
        ProductFault f = Fault(field, row,
                               QStringLiteral("character %1 (%2) is not allowed in a name")
                                   .arg(fault->position)
                                   .arg(fault->codeText()));
        f.namePosition = fault->position;
        f.nameCode = fault->code;
        return f;
    }
    if (productName && name->trimmed().isEmpty())
        return Fault(field, row, QStringLiteral("expected a non-empty text"));
    // trimmed() differs from the name only when there is whitespace at either end, so " A" is
    // refused and "A B" is accepted.
    if (productName && name->trimmed() != *name)
        return Fault(field, row, QStringLiteral("blanks at the start or the end of a name"));
    return std::nullopt;
}

std::optional<ProductFault> CheckWhole(std::int16_t value, ProductField field)
{
    if (value < 0)
        return Fault(field, 0, QStringLiteral("expected a whole number from 0 to 32767"));
    return std::nullopt;
}

// location: any finite number; shape: not below 0; scale: not below 0 (0: not entered yet).
std::optional<ProductFault> CheckModel(double location, double gamma, double theta,
                                       ProductField first, std::size_t row)
{
    // next relies on the enum order: Location is followed by Gamma and Theta, and UseLocation by
    // UseGamma and UseTheta.
    const auto next = [first](int k) { return static_cast<ProductField>(int(first) + k); };
    if (!std::isfinite(location))
        return Fault(first, row, NotFinite);
    if (!std::isfinite(gamma))
        return Fault(next(1), row, NotFinite);
    if (gamma < 0)
        return Fault(next(1), row, QStringLiteral("expected a number not below 0"));
    if (!std::isfinite(theta))
        return Fault(next(2), row, NotFinite);
    if (theta < 0)
        return Fault(next(2), row, QStringLiteral("expected a number not below 0"));
    return std::nullopt;
}

} // namespace

std::optional<QString> NameText(const std::string &utf8)
{
    // ConvertInitialBom keeps a leading byte-order mark as U+FEFF instead of dropping it;
    // CheckName then refuses it through FindNameFault.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    if (decode.hasError())
        return std::nullopt;
    return text;
}

bool ToSingle(double value, float &out)
{
    // Halfway between the largest single and 2^128: below it a double rounds to a finite single.
    constexpr double limit = 0x1.ffffffp+127;
    // Written as !(x < limit) so that NaN and infinities are refused along with values at or past
    // the limit.
    if (!(std::fabs(value) < limit))
        return false;
    constexpr float largest = std::numeric_limits<float>::max();
    // Converting a double outside the float range is undefined in C++, so values between the
    // largest single and the limit, such as 3.4028235e38, are set to ±largest explicitly.
    if (std::fabs(value) > largest)
        out = value > 0 ? largest : -largest;
    else
        out = static_cast<float>(value);
    return true;
}

std::optional<ProductFault> CheckProduct(const ProductData &p, const QString &)
{
    if (auto f = CheckName(p.Name, ProductField::Name, 0, true))
        return f;
    if (auto f = CheckWhole(p.WarrantyDays, ProductField::WarrantyDays))
        return f;
    if (auto f = CheckWhole(p.LotSize, ProductField::LotSize))
        return f;
    if (auto f = CheckModel(p.Location, p.Gamma, p.Theta, ProductField::Location, 0))
        return f;

    // The group count comes from the vector size without element 0; GroupCount must be at least 1
    // and equal it.
    const std::size_t groups = p.Groups.size() - 1;
    if (p.GroupCount < 1)
        return Fault(ProductField::GroupCount, 0, QStringLiteral("expected at least one group"));
    if (static_cast<std::size_t>(p.GroupCount) != groups)
        return Fault(ProductField::GroupCount, 0,
                     QStringLiteral("%1 groups counted, %2 given").arg(p.GroupCount).arg(groups));
    std::set<std::string> names;
    for (std::size_t i = 1; i <= groups; ++i) {
        const UserGroup &g = p.Groups[i];
        if (auto f = CheckName(g.Name, ProductField::GroupName, i, false))
            return f;
        // Repeats are found by the exact UTF-8 bytes; insert reports false for a name already
        // seen.
        if (!names.insert(g.Name).second)
            return Fault(ProductField::GroupName, i,
                         QStringLiteral("another group has the same name"));
        if (!std::isfinite(g.Percent))
            return Fault(ProductField::Percent, i, NotFinite);
        // !(x > 0) refuses NaN as well as 0 and negatives; the finiteness test then refuses
        // +infinity.
        if (!(g.AccelFactor > 0) || !std::isfinite(g.AccelFactor))
            return Fault(ProductField::AccelFactor, i, QStringLiteral("expected a number above 0"));
        // NaN fails this test because every comparison with it is false; 0 and 1 are both
        // accepted.
        if (!(g.ReductionFactor >= 0 && g.ReductionFactor <= 1))
            return Fault(ProductField::ReductionFactor, i,
                         QStringLiteral("expected a number from 0 to 1"));
        if (auto f = CheckModel(g.Location, g.Gamma, g.Theta, ProductField::UseLocation, i))
            return f;
    }

    const std::size_t months = SalesSeriesLength(p);
    // SalesMonths must equal the shortest series, and all three series must have equal sizes, so
    // one fault covers any mismatch; a negative count is refused before the cast.
    if (p.SalesMonths < 0 || static_cast<std::size_t>(p.SalesMonths) != months ||
        p.SalesYear.size() != p.SalesMonth.size() || p.SalesYear.size() != p.SalesVolume.size())
        return Fault(ProductField::SalesVolume, 0,
                     QStringLiteral("the sales series do not hold %1 months").arg(p.SalesMonths));
    // Year and month texts need only valid UTF-8, not the name rule, while volumes must be finite
    // and not negative.
    for (std::size_t i = 1; i <= months; ++i) {
        if (!NameText(p.SalesYear[i]))
            return Fault(ProductField::SalesYear, i, QStringLiteral("not a valid UTF-8 text"));
        if (!NameText(p.SalesMonth[i]))
            return Fault(ProductField::SalesMonth, i, QStringLiteral("not a valid UTF-8 text"));
        if (!std::isfinite(p.SalesVolume[i]))
            return Fault(ProductField::SalesVolume, i, NotFinite);
        if (p.SalesVolume[i] < 0)
            return Fault(ProductField::SalesVolume, i,
                         QStringLiteral("expected a number not below 0"));
    }
    return std::nullopt;
}
