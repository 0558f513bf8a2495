/*
 * Reads and writes one product as JSON text. ParseProductJson bounds the size and nesting depth,
 * parses with nlohmann's strict reader, turns the result into Qt's JSON types, and ReadProduct
 * then takes each field by kind through small readers that throw a FieldError naming the field's
 * path, such as "groups[1].use.theta". The product's own rule (CheckProduct) runs last, and
 * ProductFileField names its fault by the same path. ProductToJson writes the product back as
 * hand-built text. Groups and sales are kept from index 1 in vectors whose element 0 stays unused.
 */
#include "ProductJson.h"

#include "JsonWriter.h"
#include "model/ProductDomain.h"
#include "model/ProductName.h"
#include "model/ReturnRows.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Thrown by the readers below; carries the one line that names the field.
struct FieldError
{
    // The whole user line, path and problem, for example "life.gamma: expected a number".
    QString text;
};

// Always throws, so callers write no return after it; the catch in ParseProductJson turns the text
// into the error.
[[noreturn]] void Fail(const QString &field, const QString &what)
{
    throw FieldError{field + QStringLiteral(": ") + what};
}

// Builds a field path: Sub({}, "name") gives "name", Sub("life", "gamma") gives "life.gamma".
QString Sub(const QString &parent, const char *key)
{
    const QString k = QString::fromLatin1(key);
    return parent.isEmpty() ? k : parent + QLatin1Char('.') + k;
}

// Paths count array entries from 0 as the file does: Item("sales", 0) is "sales[0]", which is row
// 1 of the product.
QString Item(const QString &array, qsizetype index)
{
    return array + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

// A key present with a null value is returned here, and the caller's kind check then refuses it.
QJsonValue Required(const QJsonObject &o, const char *key, const QString &field)
{
    const auto it = o.constFind(QLatin1String(key));
    if (it == o.constEnd())
        Fail(field, QStringLiteral("missing"));
    return *it;
}

// Every JSON number reaches here as a double (ToQt converts integers too), so isDouble accepts 3
// as well as 3.5.
double Number(const QJsonObject &o, const char *key, const QString &parent)
{
    const QString field = Sub(parent, key);
    const QJsonValue v = Required(o, key, field);
    if (!v.isDouble())
        Fail(field, QStringLiteral("expected a number"));
    const double d = v.toDouble();
    if (!std::isfinite(d))
        Fail(field, QStringLiteral("expected a finite number"));
    return d;
}

// The whole-number check comes before the range check, so the cast is exact: 2.5 fails as not
// whole, 40000 fails the range, and -3 passes here for the product rule to refuse.
std::int16_t WholeNumber16(const QJsonObject &o, const char *key, const QString &parent)
{
    const double d = Number(o, key, parent);
    if (d != std::floor(d))
        Fail(Sub(parent, key), QStringLiteral("expected a whole number"));
    // Below 0 the product's own rule refuses it, with the same words.
    if (d < std::numeric_limits<std::int16_t>::min() ||
        d > std::numeric_limits<std::int16_t>::max())
        Fail(Sub(parent, key), QStringLiteral("expected a whole number from 0 to 32767"));
    return static_cast<std::int16_t>(d);
}

QString Text(const QJsonObject &o, const char *key, const QString &parent)
{
    const QString field = Sub(parent, key);
    const QJsonValue v = Required(o, key, field);
    if (!v.isString())
        Fail(field, QStringLiteral("expected a text"));
    return v.toString();
}

// A number for a single-precision field: one that rounds to a finite single.
float SingleNumber(const QJsonObject &o, const char *key, const QString &parent)
{
    float out = 0;
    if (!ToSingle(Number(o, key, parent), out))
        Fail(Sub(parent, key), QStringLiteral("out of range for a single-precision number"));
    return out;
}

// Object looks a key up in its parent; ObjectItem checks a value already taken, such as an array
// element.
QJsonObject Object(const QJsonObject &o, const char *key, const QString &parent)
{
    const QString field = Sub(parent, key);
    const QJsonValue v = Required(o, key, field);
    if (!v.isObject())
        Fail(field, QStringLiteral("expected an object"));
    return v.toObject();
}

QJsonObject ObjectItem(const QJsonValue &v, const QString &field)
{
    if (!v.isObject())
        Fail(field, QStringLiteral("expected an object"));
    return v.toObject();
}

// The 32767 cap keeps every later cast of an array size to std::int16_t (GroupCount, SalesMonths)
// exact.
QJsonArray Array(const QJsonValue &v, const QString &field)
{
    if (!v.isArray())
        Fail(field, QStringLiteral("expected an array"));
    const QJsonArray a = v.toArray();
    if (a.size() > std::numeric_limits<std::int16_t>::max())
        Fail(field, QStringLiteral("more than 32767 entries"));
    return a;
}

// A 32-bit count not below 0: 4 and 4.0 pass, -1 and 0.5 fail.
std::int32_t Count(const QJsonObject &o, const char *key, const QString &parent)
{
    const double d = Number(o, key, parent);
    if (d != std::floor(d) || d < 0 || d > std::numeric_limits<std::int32_t>::max())
        Fail(Sub(parent, key), QStringLiteral("expected a whole number not below 0"));
    return static_cast<std::int32_t>(d);
}

// "returns": claims per sale and claim month, read after the sales they refer to. Absent or null
// means none.
void ReadReturns(const QJsonObject &root, ProductData &p)
{
    const QString returnsField = QStringLiteral("returns");
    // Cleared first, so a file without "returns" leaves no rows behind in p.
    p.Returns.clear();
    const auto it = root.constFind(returnsField);
    if (it == root.constEnd() || it->isNull())
        return;
    const QJsonArray rows = Array(*it, returnsField);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString field = Item(returnsField, i);
        const QJsonObject r = ObjectItem(rows.at(i), field);
        ReturnRecord row;
        row.SaleYear = Text(r, "sale_year", field).toStdString();
        row.SaleMonth = Text(r, "sale_month", field).toStdString();
        row.ClaimYear = Text(r, "claim_year", field).toStdString();
        row.ClaimMonth = Text(r, "claim_month", field).toStdString();
        row.Count = Count(r, "count", field);
        p.Returns.push_back(std::move(row));
    }
    // The shared returns rule checks the rows against the sales already read; its fault names a
    // row and field, which become the path under "returns".
    if (const auto fault = FindReturnFault(p))
        Fail(Sub(Item(returnsField, qsizetype(fault->row)), fault->field.c_str()),
             QString::fromStdString(fault->what));
}

// "returns_until": {"year": "2001", "month": "12"}, the last month whose claims were watched.
// Absent or null means none: the last month holding a claim.
void ReadReturnsUntil(const QJsonObject &root, ProductData &p)
{
    const QString field = QStringLiteral("returns_until");
    p.ReturnsUntil.reset();
    const auto it = root.constFind(field);
    if (it == root.constEnd() || it->isNull())
        return;
    const QJsonObject until = ObjectItem(*it, field);
    const QString year = Text(until, "year", field);
    const QString month = Text(until, "month", field);
    // CalendarMonth gives nothing for an invalid pair, which is refused with both texts quoted.
    p.ReturnsUntil = CalendarMonth(year.toStdString(), month.toStdString());
    if (!p.ReturnsUntil)
        Fail(field, QStringLiteral("expected a year and a month from 1 to 12, got \"%1\", \"%2\"")
                        .arg(year, month));
}

// Writes the "returns" member one row per line, in the same indented layout ProductToJson uses for
// groups and sales.
std::string ReturnsJson(const ProductData &p)
{
    std::string out = " \"returns\": [";
    for (std::size_t i = 0; i < p.Returns.size(); ++i) {
        const ReturnRecord &r = p.Returns[i];
        out += i > 0 ? ",\n  " : "\n  ";
        out += "{\"sale_year\": " + JsonString(r.SaleYear) +
               ", \"sale_month\": " + JsonString(r.SaleMonth) +
               ", \"claim_year\": " + JsonString(r.ClaimYear) +
               ", \"claim_month\": " + JsonString(r.ClaimMonth) +
               ", \"count\": " + std::to_string(r.Count) + "}";
    }
    return out + "\n ]";
}

// Reads the fields by their kinds; the values are then checked by the product's own rule.
void ReadProduct(const QJsonObject &root, StoredProduct &out)
{
    ProductData &p = out.product;
    p.Name = Text(root, "name", {}).toStdString();
    out.unit = Text(root, "unit", {});
    p.WarrantyDays = WholeNumber16(root, "warranty_days", {});
    p.LotSize = WholeNumber16(root, "lot_size", {});

    const QString lifeField = QStringLiteral("life");
    const QJsonObject life = Object(root, "life", {});
    p.Location = Number(life, "location", lifeField);
    p.Gamma = Number(life, "gamma", lifeField);
    p.Theta = Number(life, "theta", lifeField);

    const QString groupsField = QStringLiteral("groups");
    // "groups" is required: an empty array means no groups, but a missing key fails, unlike
    // "sales" and "returns".
    const QJsonArray groups = Array(Required(root, "groups", groupsField), groupsField);
    p.GroupCount = static_cast<std::int16_t>(groups.size());
    // One more element than groups, with entry 0 left default: two groups give a vector of three,
    // filled at 1 and 2.
    p.Groups.assign(groups.size() + 1, UserGroup{});
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString field = Item(groupsField, i);
        const QJsonObject g = ObjectItem(groups.at(i), field);
        UserGroup &u = p.Groups[i + 1];
        u.Name = Text(g, "name", field).toStdString();
        u.Percent = Number(g, "percent", field);
        u.AccelFactor = SingleNumber(g, "accel_factor", field);
        u.ReductionFactor = SingleNumber(g, "reduction_factor", field);
        const QString useField = Sub(field, "use");
        const QJsonObject use = Object(g, "use", field);
        u.Location = Number(use, "location", useField);
        u.Gamma = Number(use, "gamma", useField);
        u.Theta = Number(use, "theta", useField); // 0: the same use every day
        // A product file gives every model value, so each is marked as given.
        u.LocationGiven = u.GammaGiven = u.ThetaGiven = true;
    }

    const QString salesField = QStringLiteral("sales");
    QJsonArray sales;
    const auto salesIt = root.constFind(salesField);
    // Absent or null sales read as none: SalesMonths 0 and vectors of one unused element.
    if (salesIt != root.constEnd() && !salesIt->isNull())
        sales = Array(*salesIt, salesField);
    p.SalesMonths = static_cast<std::int16_t>(sales.size());
    p.SalesVolume.assign(sales.size() + 1, 0.0);
    p.SalesMonth.assign(sales.size() + 1, std::string());
    p.SalesYear.assign(sales.size() + 1, std::string());
    for (qsizetype i = 0; i < sales.size(); ++i) {
        const QString field = Item(salesField, i);
        const QJsonObject s = ObjectItem(sales.at(i), field);
        p.SalesYear[i + 1] = Text(s, "year", field).toStdString();
        p.SalesMonth[i + 1] = Text(s, "month", field).toStdString();
        p.SalesVolume[i + 1] = Number(s, "volume", field);
    }
    // Returns are read after the sales because their check compares them with the sales series.
    ReadReturns(root, p);
    ReadReturnsUntil(root, p);

    // The rule runs only after every field has been read, so kind errors are reported first and
    // value errors after.
    if (const auto fault = CheckProduct(p, out.unit))
        throw FieldError{ProductFileField(*fault) + QStringLiteral(": ") + fault->problem};
}

// The deepest nesting of arrays and objects in the text, counted without parsing it, so a
// document nested beyond any product file is refused before anything recurses over it.
std::optional<qsizetype> TooDeepAt(const QByteArray &json)
{
    // Counts bracket depth outside strings; a backslash skips the next character, so an escaped
    // quote does not end a string. The offset returned is that of the first bracket past
    // MaxProductFileDepth; malformed text is left to the parser.
    int depth = 0;
    bool inText = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxProductFileDepth)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

// One model object, used for "life" and for each group's "use".
std::string Model(double location, double gamma, double theta)
{
    return "{\"location\": " + JsonNumber(location) + ", \"gamma\": " + JsonNumber(gamma) +
           ", \"theta\": " + JsonNumber(theta) + "}";
}

// nlohmann's byte counts from 1, so 1 is taken off to give a 0-based offset; exceptions other than
// parse errors report offset 0.
std::size_t ErrorOffset(const nlohmann::json::exception &e)
{
    const auto *parse = dynamic_cast<const nlohmann::json::parse_error *>(&e);
    return parse && parse->byte > 0 ? parse->byte - 1 : 0;
}

// The parsed document in Qt's types, which the field readers use. Texts keep a leading U+FEFF,
// which QString::fromUtf8 would drop, so the name rule sees it.
QJsonValue ToQt(const nlohmann::json &value)
{
    // Recurses through the whole tree, which TooDeepAt has already bounded.
    switch (value.type()) {
    case nlohmann::json::value_t::object: {
        QJsonObject object;
        for (const auto &[key, item] : value.items())
            object.insert(QString::fromStdString(key), ToQt(item));
        return object;
    }
    case nlohmann::json::value_t::array: {
        QJsonArray array;
        for (const auto &item : value)
            array.append(ToQt(item));
        return array;
    }
    case nlohmann::json::value_t::string: {
        const auto &text = value.get_ref<const std::string &>();
        // A new decoder per string, so each string's own first character counts as the initial one
        // that the flag keeps.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return QString(decode(QByteArrayView(text.data(), qsizetype(text.size()))));
    }
    case nlohmann::json::value_t::boolean:
        // Booleans stay booleans, so a field expecting a number or a text refuses true.
        return value.get<bool>();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        // Integer and float kinds alike become doubles, so 3 and 3.0 read the same.
        return value.get<double>();
    default:
        // Null and any other kind become a null value, which every reader refuses as the wrong
        // kind.
        return QJsonValue(QJsonValue::Null);
    }
}

} // namespace

// Fault rows count from 1 and paths from 0: row 3 of a group gives "groups[2].percent"; a sales
// fault on row 0 names the whole "sales" array.
QString ProductFileField(const ProductFault &fault)
{
    const auto group = [&fault](const char *key) {
        return QStringLiteral("groups[%1].%2").arg(fault.row - 1).arg(QLatin1String(key));
    };
    const auto sale = [&fault](const char *key) {
        return fault.row == 0
                   ? QStringLiteral("sales")
                   : QStringLiteral("sales[%1].%2").arg(fault.row - 1).arg(QLatin1String(key));
    };
    switch (fault.field) {
    case ProductField::Name:
        return QStringLiteral("name");
    case ProductField::Unit:
        return QStringLiteral("unit");
    case ProductField::WarrantyDays:
        return QStringLiteral("warranty_days");
    case ProductField::LotSize:
        return QStringLiteral("lot_size");
    case ProductField::GroupCount:
        return QStringLiteral("groups");
    case ProductField::Location:
        return QStringLiteral("life.location");
    case ProductField::Gamma:
        return QStringLiteral("life.gamma");
    case ProductField::Theta:
        return QStringLiteral("life.theta");
    case ProductField::GroupName:
        return group("name");
    case ProductField::Percent:
        return group("percent");
    case ProductField::AccelFactor:
        return group("accel_factor");
    case ProductField::ReductionFactor:
        return group("reduction_factor");
    case ProductField::UseLocation:
        return group("use.location");
    case ProductField::UseGamma:
        return group("use.gamma");
    case ProductField::UseTheta:
        return group("use.theta");
    case ProductField::SalesYear:
        return sale("year");
    case ProductField::SalesMonth:
        return sale("month");
    case ProductField::SalesVolume:
        return sale("volume");
    }
    // Reached only for a field value outside the cases above; the caller then gets a path that is
    // empty.
    return QString();
}

// file is assigned only after every check passes, so on failure it keeps its old value and only
// error changes. Checks run in order: size, depth, syntax, top-level kind, fields.
bool ParseProductJson(const QByteArray &json, StoredProduct &file, QString &error)
{
    // nlohmann's reader is strict where Qt's is lenient (".5", "1.", unknown escapes and raw
    // control characters are refused) and reads 1e-400 as JSON allows, as 0.
    if (json.size() > MaxProductFileBytes) {
        error = QStringLiteral("larger than %1 bytes, more than any product file holds")
                    .arg(MaxProductFileBytes);
        return false;
    }
    if (const auto at = TooDeepAt(json)) {
        error = QStringLiteral("invalid JSON at offset %1: nested deeper than %2 levels")
                    .arg(*at)
                    .arg(MaxProductFileDepth);
        return false;
    }
    nlohmann::json parsedJson;
    try {
        parsedJson = nlohmann::json::parse(json.constBegin(), json.constEnd());
    } catch (const nlohmann::json::exception &e) { // a parse error, or a number beyond a double
        QString what = QString::fromUtf8(e.what());
        // Strips the bracketed exception tag at the start of nlohmann's text, leaving only the
        // description after the offset.
        static const QRegularExpression kind(QStringLiteral("^\\[json\\.exception[^\\]]*\\] "));
        what.remove(kind);
        error = QStringLiteral("invalid JSON at offset %1: %2")
                    .arg(ErrorOffset(e))
                    .arg(what.simplified());
        return false;
    }
    // A valid document that is an array, a number or a text is refused here before any field is
    // read.
    if (!parsedJson.is_object()) {
        error = QStringLiteral("expected a JSON object holding one product");
        return false;
    }
    StoredProduct parsed;
    try {
        ReadProduct(ToQt(parsedJson).toObject(), parsed);
    } catch (const FieldError &e) {
        error = e.text;
        return false;
    }
    file = std::move(parsed);
    return true;
}

bool ReadProductFile(const QString &path, StoredProduct &file, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: cannot be read (%2)").arg(path, f.errorString());
        return false;
    }
    // A device or a pipe may never end: no more is read than a product file may hold.
    const QByteArray data = f.read(MaxProductFileBytes + 1);
    if (f.error() != QFileDevice::NoError) {
        error = QStringLiteral("%1: cannot be read (%2)").arg(path, f.errorString());
        return false;
    }
    if (!ParseProductJson(data, file, error)) {
        // Both read and parse failures begin with the path, so the message names the file.
        error = path + QStringLiteral(": ") + error;
        return false;
    }
    return true;
}

// Builds the text directly as a std::string; the version member is written only when given, and
// ReadProduct does not read it back.
QByteArray ProductToJson(const ProductData &product, const QString &unit,
                         std::optional<qint64> version)
{
    std::string out = "{\"name\": " + JsonString(product.Name) + ", \"unit\": " + JsonString(unit) +
                      ", \"warranty_days\": " + std::to_string(product.WarrantyDays) +
                      ", \"lot_size\": " + std::to_string(product.LotSize) + ",\n";
    out += " \"life\": " + Model(product.Location, product.Gamma, product.Theta) + ",\n";

    out += " \"groups\": [";
    const std::size_t groups = GroupRowsOf(product);
    for (std::size_t i = 1; i <= groups; ++i) {
        const UserGroup &g = product.Groups[i];
        out += i > 1 ? ",\n  " : "\n  ";
        out += "{\"name\": " + JsonString(g.Name) + ", \"percent\": " + JsonNumber(g.Percent) +
               ", \"accel_factor\": " + JsonSingle(g.AccelFactor) +
               ", \"reduction_factor\": " + JsonSingle(g.ReductionFactor) +
               ", \"use\": " + Model(g.Location, g.Gamma, g.Theta) + "}";
    }
    // With no groups the array is written as "[]"; otherwise it closes on its own indented line.
    out += groups > 0 ? "\n ],\n" : "],\n";

    out += " \"sales\": [";
    // SalesMonths is clamped below at 0 and above at the series length: SalesMonths 12 with 10
    // stored months writes 10, and -1 writes none.
    const std::size_t months =
        std::min<std::size_t>(std::max<int>(product.SalesMonths, 0), SalesSeriesLength(product));
    for (std::size_t i = 1; i <= months; ++i) {
        out += i > 1 ? ",\n  " : "\n  ";
        out += "{\"year\": " + JsonString(product.SalesYear[i]) +
               ", \"month\": " + JsonString(product.SalesMonth[i]) +
               ", \"volume\": " + JsonNumber(product.SalesVolume[i]) + "}";
    }
    out += months > 0 ? "\n ]" : "]";
    // A product without returns is written as it always was.
    if (!product.Returns.empty())
        out += ",\n" + ReturnsJson(product);
    // Written only when set, so a read of the text gives an empty ReturnsUntil back.
    if (product.ReturnsUntil)
        out += ",\n \"returns_until\": {\"year\": " + JsonString(YearText(*product.ReturnsUntil)) +
               ", \"month\": " + JsonString(MonthText(*product.ReturnsUntil)) + "}";
    if (version)
        out += ",\n \"version\": " + std::to_string(*version);
    out += "}\n";
    return QByteArray::fromStdString(out);
}
