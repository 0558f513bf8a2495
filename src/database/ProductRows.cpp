/*
 * Reads, writes and deletes one product's rows in four tables through a DatabaseBackend, which
 * prepares the statements, binds the name and gives the row order. ReadProduct reads the product
 * row first and, only when it exists, the group, sales and returns rows. Each step fills the
 * shared ProductData and a Reading that holds either a query error or the first unreadable column,
 * and CheckProduct then applies the product's rule. Writing takes the product as AsStored shapes
 * it and inserts the product row, its groups, its sales months and its returns, with one prepared
 * statement per table. Index 0 of Groups and of the sales vectors is a placeholder, so stored rows
 * begin at index 1.
 */
#include "ProductRows.h"

#include "ProductChecks.h"
#include "model/ProductDomain.h"
#include "model/ReturnRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Used for group names and series texts; the product name goes through TextWithMark instead.
QString FromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

// The values of a stored row by their kinds, nothing changed on the way in. The first fault names
// its column.
struct StoredValues
{
    QString fault;

    // Only a non-null value stored as Double, LongLong or Int passes; a text such as "12" is
    // refused rather than converted, so a number written as text by another tool counts as a
    // fault.
    bool number(const QVariant &value, double &out)
    {
        const int type = value.metaType().id();
        if (value.isNull() ||
            (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::Int))
            return false;
        out = value.toDouble();
        return true;
    }
    // Only the first column noted is kept, so later faults in the same row never replace it;
    // callers test fault once, after every column has been read.
    void note(const QString &column)
    {
        if (fault.isEmpty())
            fault = column;
    }
    void real(const QVariant &value, const QString &column, double &out)
    {
        if (!number(value, out))
            note(column);
    }
    // Location, Gamma and Theta, the three columns of a life model from the first one on.
    void life(const QSqlQuery &row, int first, double &location, double &gamma, double &theta)
    {
        real(row.value(first), QStringLiteral("Location"), location);
        real(row.value(first + 1), QStringLiteral("Gamma"), gamma);
        real(row.value(first + 2), QStringLiteral("Theta"), theta);
    }
    // The number must also pass ToSingle; a double it refuses marks the column just as a wrong
    // kind does.
    void single(const QVariant &value, const QString &column, float &out)
    {
        double d = 0;
        if (!number(value, d) || !ToSingle(d, out))
            note(column);
    }
    // StoredWholeNumber must give a value, and that value must lie in -32768..32767: 40000, 2.5 or
    // a text each mark the column.
    void whole16(const QVariant &value, const QString &column, std::int16_t &out)
    {
        const auto whole = StoredWholeNumber(value);
        if (!whole || *whole < std::numeric_limits<std::int16_t>::min() ||
            *whole > std::numeric_limits<std::int16_t>::max()) {
            note(column);
            return;
        }
        out = static_cast<std::int16_t>(*whole);
    }
    // Only a value stored as text is taken; a number in a text column is a fault rather than being
    // converted.
    void text(const QVariant &value, const QString &column, QString &out)
    {
        if (value.isNull() || value.metaType().id() != QMetaType::QString)
            note(column);
        else
            out = value.toString();
    }
    // A name read as its bytes (the backend's nameColumn), so text that is not UTF-8 is seen.
    void bytes(const QVariant &value, const QString &column, std::string &out)
    {
        // Bytes are kept as they are, with no decoding, so the UTF-8 check is left to the
        // product's rule.
        if (value.isNull())
            note(column);
        else
            out = value.toByteArray().toStdString();
    }
};

// How reading a product's rows ended: found or not, or why not.
struct Reading
{
    DbError error;   // the query failed
    QString problem; // a value cannot be read: why, for "não pôde ser lido: ..."
    bool found = false;

    // Always returns false, so a reader can return it directly and end the chain in ReadProduct.
    bool unreadable(const QString &column)
    {
        problem = InvalidFieldText(column);
        return false;
    }
};

// Runs a statement on one product's rows in the backend's words: {name} is the product's name,
// bound, and {order} the order the rows were written in.
bool Select(const DatabaseBackend &db, QSqlQuery &query, QString sql, const QString &name,
            DbError &error)
{
    // The placeholders are replaced before preparing; the backend binds the name in whatever form
    // its nameParameter expects, and a failed prepare or exec fills error.
    if (!db.prepare(query,
                    sql.replace(QLatin1String("{name}"), db.nameParameter())
                        .replace(QLatin1String("{order}"), db.rowOrder()),
                    error))
        return false;
    db.bindName(query, name);
    return db.exec(query, error);
}

bool ReadProductRow(const DatabaseBackend &db, const QString &name, StoredProduct &stored,
                    Reading &reading)
{
    QSqlQuery row(db.connection());
    if (!Select(db, row,
                QStringLiteral(R"(SELECT %1, Location, Gamma, Theta, N_Grupos,
                  "Prazo de Garantia", "Tamanho do Lote", Unidade, Versao, Ano_Dados_Ate,
                  Mes_Dados_Ate
           FROM Tabela_Produtos WHERE Produto = {name})")
                    .arg(db.nameColumn(QStringLiteral("Produto"))),
                name, reading.error))
        return false;
    // No row is not a failure: true with found false makes ReadProduct return success without a
    // product.
    reading.found = row.next();
    if (!reading.found)
        return true;
    ProductData &p = stored.product;
    StoredValues read;
    read.bytes(row.value(0), QStringLiteral("Produto"), p.Name);
    read.life(row, 1, p.Location, p.Gamma, p.Theta);
    read.whole16(row.value(4), QStringLiteral("N_Grupos"), p.GroupCount);
    read.whole16(row.value(5), QStringLiteral("Prazo de Garantia"), p.WarrantyDays);
    read.whole16(row.value(6), QStringLiteral("Tamanho do Lote"), p.LotSize);
    read.text(row.value(7), QStringLiteral("Unidade"), stored.unit);
    // The version must be a whole number from 1 (StoredVersionValue); 0, a negative number or a
    // text is noted as Versao.
    if (const std::optional<qint64> version = StoredVersionValue(row.value(8)))
        stored.version = *version;
    else
        read.note(QStringLiteral("Versao"));
    // Faults in the typed columns are reported before the month pair is tried, so the first noted
    // column is the one named.
    if (!read.fault.isEmpty())
        return reading.unreadable(read.fault);
    // The month up to which data runs is optional. It is absent only when both columns are null;
    // if either is set, CalendarMonth must accept the pair, and a refusal is reported under
    // Ano_Dados_Ate even when Mes_Dados_Ate is the bad value.
    if (!row.value(9).isNull() || !row.value(10).isNull()) {
        p.ReturnsUntil = CalendarMonth(row.value(9).toString().toStdString(),
                                       row.value(10).toString().toStdString());
        if (!p.ReturnsUntil)
            return reading.unreadable(QStringLiteral("Ano_Dados_Ate"));
    }
    // Checked here because ReadGroupRows converts GroupCount to an unsigned loop bound.
    if (p.GroupCount < 0)
        return reading.unreadable(QStringLiteral("N_Grupos"));
    return true;
}

// Rows beyond N_Grupos are not read: the record has room for N_Grupos groups only. Fewer rows than
// N_Grupos leave the count unmet, which the product's rule refuses.
bool ReadGroupRows(const DatabaseBackend &db, const QString &name, ProductData &p, Reading &reading)
{
    // Slot 0 is the placeholder; the groups read are appended after it.
    p.Groups.assign(1, UserGroup{});
    QSqlQuery rows(db.connection());
    if (!Select(db, rows,
                QStringLiteral(R"(SELECT %1, Percentual, Location, Gamma, Theta, Fator_Acel,
                  Fator_Red
           FROM Tabela_Grupos WHERE Produto = {name} ORDER BY {order})")
                    .arg(db.nameColumn(QStringLiteral("Nome_Grupo"))),
                name, reading.error))
        return false;
    // Stops at whichever runs out first: with N_Grupos 2 and three stored rows, the third row is
    // never fetched.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(p.GroupCount) && rows.next(); ++i) {
        UserGroup &g = p.Groups.emplace_back();
        StoredValues read;
        read.bytes(rows.value(0), QStringLiteral("Nome_Grupo"), g.Name);
        read.real(rows.value(1), QStringLiteral("Percentual"), g.Percent);
        read.life(rows, 2, g.Location, g.Gamma, g.Theta);
        read.single(rows.value(5), QStringLiteral("Fator_Acel"), g.AccelFactor);
        read.single(rows.value(6), QStringLiteral("Fator_Red"), g.ReductionFactor);
        // A stored group always holds all three model values, so each is marked as given.
        g.LocationGiven = g.GammaGiven = g.ThetaGiven = true;
        if (!read.fault.isEmpty())
            return reading.unreadable(QStringLiteral("%1 do grupo %2").arg(read.fault).arg(i));
    }
    return true;
}

// The series as it was typed: the save writes the rows in series order. Months may be any text
// ("Jan", "1", "01"), so no sort could give that order back.
bool ReadSalesRows(const DatabaseBackend &db, const QString &name, ProductData &p, Reading &reading)
{
    QSqlQuery rows(db.connection());
    if (!Select(db, rows,
                QStringLiteral("SELECT Ano, Mes, Volume FROM Tabela_Vendas WHERE Produto = {name} "
                               "ORDER BY {order}"),
                name, reading.error))
        return false;
    // Slot 0 of each sales vector is the placeholder.
    p.SalesYear.assign(1, std::string());
    p.SalesMonth.assign(1, std::string());
    p.SalesVolume.assign(1, 0.0);
    while (rows.next()) {
        // The size includes slot 0, so after 32767 rows it is 32768 and a 32768th row is refused;
        // this keeps the int16 cast below in range.
        if (p.SalesYear.size() > 32767) {
            reading.problem = QStringLiteral("tem mais de 32767 meses de vendas");
            return false;
        }
        StoredValues read;
        QString year, month;
        read.text(rows.value(0), QStringLiteral("Ano"), year);
        read.text(rows.value(1), QStringLiteral("Mes"), month);
        // The year and month are pushed even when faulty, so size() - 1 in the message is this
        // row's number, counted from 1.
        p.SalesYear.push_back(year.toStdString());
        p.SalesMonth.push_back(month.toStdString());
        read.real(rows.value(2), QStringLiteral("Volume"), p.SalesVolume.emplace_back());
        if (!read.fault.isEmpty())
            return reading.unreadable(
                QStringLiteral("%1 do mês %2").arg(read.fault).arg(p.SalesYear.size() - 1));
    }
    // The number of months equals the number of rows read.
    p.SalesMonths = static_cast<std::int16_t>(p.SalesYear.size() - 1);
    return true;
}

bool ReadReturnRows(const DatabaseBackend &db, const QString &name, ProductData &p,
                    Reading &reading)
{
    // Unlike groups and sales, returns have no placeholder slot.
    p.Returns.clear();
    QSqlQuery rows(db.connection());
    if (!Select(db, rows, QStringLiteral(R"(SELECT Ano_Venda, Mes_Venda, Ano_Retorno, Mes_Retorno,
                  Quantidade
           FROM Tabela_Retornos WHERE Produto = {name} ORDER BY {order})"),
                name, reading.error))
        return false;
    while (rows.next()) {
        ReturnRecord r;
        // These four texts are taken with toString, without the kind checks used for the other
        // tables.
        r.SaleYear = rows.value(0).toString().toStdString();
        r.SaleMonth = rows.value(1).toString().toStdString();
        r.ClaimYear = rows.value(2).toString().toStdString();
        r.ClaimMonth = rows.value(3).toString().toStdString();
        const double count = rows.value(4).toDouble();
        // The count must be whole and lie in 0..2147483647, and a NaN fails the range test; 4.5 or
        // -1 on the third row yields "Quantidade do retorno 3".
        if (!(count >= 0 && count <= std::numeric_limits<std::int32_t>::max()) ||
            count != std::floor(count))
            return reading.unreadable(
                QStringLiteral("Quantidade do retorno %1").arg(p.Returns.size() + 1));
        r.Count = static_cast<std::int32_t>(count);
        p.Returns.push_back(std::move(r));
    }
    return true;
}

bool WriteReturnRows(const DatabaseBackend &db, const ProductData &p, const QString &name,
                     DbError &error)
{
    // With no returns, no statement is prepared at all.
    if (p.Returns.empty())
        return true;
    QSqlQuery row(db.connection());
    if (!db.prepare(row, QStringLiteral(R"(INSERT INTO Tabela_Retornos (Produto, Ano_Venda,
               Mes_Venda, Ano_Retorno, Mes_Retorno, Quantidade)
           VALUES (?, ?, ?, ?, ?, ?))"),
                    error))
        return false;
    for (const ReturnRecord &r : p.Returns) {
        row.addBindValue(name);
        row.addBindValue(FromStd(r.SaleYear));
        row.addBindValue(FromStd(r.SaleMonth));
        row.addBindValue(FromStd(r.ClaimYear));
        row.addBindValue(FromStd(r.ClaimMonth));
        row.addBindValue(static_cast<qlonglong>(r.Count));
        if (!db.exec(row, error))
            return false;
    }
    return true;
}

} // namespace

// Integer kinds rely on toLongLong's fits flag. A double must have no fraction and lie in [-2^63,
// 2^63), so 3.0 gives 3 while 3.5, a text or a null give no value.
std::optional<qint64> StoredWholeNumber(const QVariant &value)
{
    const int type = value.metaType().id();
    if (value.isNull())
        return std::nullopt;
    if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong ||
        type == QMetaType::UInt) {
        bool fits = false;
        const qint64 whole = value.toLongLong(&fits);
        return fits ? std::optional(whole) : std::nullopt;
    }
    if (type != QMetaType::Double)
        return std::nullopt;
    const double d = value.toDouble();
    // 2^63 itself is the first double beyond range.
    if (d != std::floor(d) || !(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<qint64> StoredVersionValue(const QVariant &value)
{
    const std::optional<qint64> version = StoredWholeNumber(value);
    return version && *version >= 1 ? version : std::nullopt;
}

QString TextWithMark(const std::string &utf8)
{
    // ConvertInitialBom keeps a leading U+FEFF as a character instead of dropping it, so a name
    // that starts with one stays a distinct name.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

StoredProduct AsStored(const StoredProduct &stored, bool replace)
{
    StoredProduct out = stored;
    ProductData &p = out.product;
    p.Name = TextWithMark(stored.product.Name).trimmed().toStdString();
    // GroupCount is set from the resized vector, so the N_Grupos written always equals the number
    // of group rows written.
    p.Groups.resize(GroupRowsOf(stored.product) + 1);
    p.GroupCount = static_cast<std::int16_t>(p.Groups.size() - 1);
    const std::size_t series = SalesSeriesLength(p);
    // On an overwrite, SalesMonths is clamped to 0..series: 12 months with a series of 10 keeps
    // 10, and -1 keeps 0. A new product keeps the whole series.
    const std::size_t months =
        replace ? std::min<std::size_t>(std::max<int>(p.SalesMonths, 0), series) : series;
    p.SalesYear.resize(months + 1);
    p.SalesMonth.resize(months + 1);
    p.SalesVolume.resize(months + 1);
    p.SalesMonths = static_cast<std::int16_t>(months);
    return out;
}

bool WriteProductRows(const DatabaseBackend &db, const StoredProduct &stored, qint64 version,
                      DbError &error)
{
    const ProductData &p = stored.product;
    // Converted once and bound as Produto in every table, so all rows of the product carry the
    // same text.
    const QString name = TextWithMark(p.Name);
    QSqlQuery product(db.connection());
    if (!db.prepare(product, QStringLiteral(R"(INSERT INTO Tabela_Produtos (Produto, Location,
               Gamma, Theta, N_Grupos, "Prazo de Garantia", "Tamanho do Lote", Unidade, Versao,
               Ano_Dados_Ate, Mes_Dados_Ate)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
                    error))
        return false;
    product.addBindValue(name);
    product.addBindValue(p.Location);
    product.addBindValue(p.Gamma);
    product.addBindValue(p.Theta);
    product.addBindValue(static_cast<int>(p.GroupCount));
    product.addBindValue(static_cast<int>(p.WarrantyDays));
    product.addBindValue(static_cast<int>(p.LotSize));
    product.addBindValue(stored.unit);
    product.addBindValue(version);
    // A null of text kind, written when no month is set, so both columns receive NULL.
    const QVariant none(QMetaType(QMetaType::QString));
    product.addBindValue(p.ReturnsUntil ? QVariant(FromStd(YearText(*p.ReturnsUntil))) : none);
    product.addBindValue(p.ReturnsUntil ? QVariant(FromStd(MonthText(*p.ReturnsUntil))) : none);
    if (!db.exec(product, error))
        return false;

    QSqlQuery group(db.connection());
    if (!db.prepare(group, QStringLiteral(R"(INSERT INTO Tabela_Grupos (Produto, Nome_Grupo,
               Percentual, Location, Gamma, Theta, Fator_Acel, Fator_Red)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?))"),
                    error))
        return false;
    // Starts at 1, skipping the placeholder group.
    for (std::size_t i = 1; i < p.Groups.size(); ++i) {
        const UserGroup &g = p.Groups[i];
        group.addBindValue(name);
        group.addBindValue(FromStd(g.Name));
        group.addBindValue(g.Percent);
        group.addBindValue(g.Location);
        group.addBindValue(g.Gamma);
        group.addBindValue(g.Theta);
        group.addBindValue(static_cast<double>(g.AccelFactor));
        group.addBindValue(static_cast<double>(g.ReductionFactor));
        if (!db.exec(group, error))
            return false;
    }

    QSqlQuery sale(db.connection());
    if (!db.prepare(sale,
                    QStringLiteral("INSERT INTO Tabela_Vendas (Produto, Ano, Mes, Volume) VALUES "
                                   "(?, ?, ?, ?)"),
                    error))
        return false;
    // Relies on SalesMonths being at most the vectors' size minus 1, which AsStored ensures.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(p.SalesMonths); ++i) {
        sale.addBindValue(name);
        sale.addBindValue(FromStd(p.SalesYear[i]));
        sale.addBindValue(FromStd(p.SalesMonth[i]));
        sale.addBindValue(p.SalesVolume[i]);
        if (!db.exec(sale, error))
            return false;
    }
    // Returns go last, after the product, group and sales rows.
    return WriteReturnRows(db, p, name, error);
}

bool DeleteProductRows(const DatabaseBackend &db, const QString &name, DbError &error,
                       int *products)
{
    // The dependent tables come before Tabela_Produtos, so a foreign key from them to the product
    // row, where one exists, cannot block the final delete.
    for (const char *table :
         {"Tabela_Grupos", "Tabela_Vendas", "Tabela_Retornos", "Tabela_Produtos"}) {
        QSqlQuery remove(db.connection());
        if (!Select(
                db, remove,
                QStringLiteral("DELETE FROM %1 WHERE Produto = {name}").arg(QLatin1String(table)),
                name, error))
            return false;
        // Overwritten on each pass, so the value left is the row count of Tabela_Produtos, the
        // last table in the list.
        if (products)
            *products = remove.numRowsAffected();
    }
    return true;
}

ProductLoad ReadProduct(const DatabaseBackend &db, const QString &name)
{
    StoredProduct stored;
    ProductData &p = stored.product;
    Reading reading;
    // Short-circuits: groups, sales and returns are read only when the product row exists, and the
    // first failure stops the chain.
    const bool read = ReadProductRow(db, name, stored, reading) &&
                      (!reading.found || (ReadGroupRows(db, name, p, reading) &&
                                          ReadSalesRows(db, name, p, reading) &&
                                          ReadReturnRows(db, name, p, reading)));
    // An empty problem means a query failed, so the failure carries the database error; otherwise
    // a stored value could not be read.
    if (!read && reading.problem.isEmpty())
        return {FailedBecause(QStringLiteral("Não foi possível carregar o produto \"%1\": %2.")
                                  .arg(name, reading.error.reason),
                              reading.error),
                std::nullopt};
    if (!read)
        return {UnreadableProduct(name, reading.problem), std::nullopt};
    if (!reading.found)
        return {};
    // A fault against the product's rule is reported under the column ColumnOf gives it, just like
    // a value of the wrong kind.
    if (const auto fault = CheckProduct(p, stored.unit))
        return {UnreadableProduct(name, InvalidFieldText(ColumnOf(*fault))), std::nullopt};
    return {DbResult::success(), std::move(stored)};
}
