/*
 * Turns the product rule's faults into the database's words and builds the messages for a product
 * that cannot be read or saved. ColumnOf names the column and its group or month for a
 * ProductFault, and InvalidFieldText wraps that name in the invalid-value phrase. RefusedSave runs
 * CheckProduct on the product as it will be stored. It reports a missing name, a bad character in
 * a name with its position and code, or any other fault through ColumnOf.
 */
#include "ProductChecks.h"

#include "ProductRows.h"
#include "model/ProductName.h"

QString ColumnOf(const ProductFault &fault)
{
    // Group fields carry the group's number from fault.row, so AccelFactor with row 2 gives
    // "Fator_Acel do grupo 2".
    const auto group = [&fault](const char *column) {
        return QStringLiteral("%1 do grupo %2").arg(QLatin1String(column)).arg(fault.row);
    };
    const auto month = [&fault](const char *column) {
        // Row 0 marks a fault in the sales table as a whole, so the table itself is named.
        // Otherwise SalesVolume with row 3 gives "Volume do mês 3".
        return fault.row == 0
                   ? QStringLiteral("Tabela_Vendas")
                   : QStringLiteral("%1 do mês %2").arg(QLatin1String(column)).arg(fault.row);
    };
    switch (fault.field) {
    case ProductField::Name:
        return QStringLiteral("Produto");
    case ProductField::Unit:
        return QStringLiteral("Unidade");
    case ProductField::WarrantyDays:
        return QStringLiteral("Prazo de Garantia");
    case ProductField::LotSize:
        return QStringLiteral("Tamanho do Lote");
    case ProductField::GroupCount:
        return QStringLiteral("N_Grupos");
    case ProductField::Location:
        return QStringLiteral("Location");
    case ProductField::Gamma:
        return QStringLiteral("Gamma");
    case ProductField::Theta:
        return QStringLiteral("Theta");
    case ProductField::GroupName:
        return group("Nome_Grupo");
    case ProductField::Percent:
        return group("Percentual");
    case ProductField::AccelFactor:
        return group("Fator_Acel");
    case ProductField::ReductionFactor:
        return group("Fator_Red");
    case ProductField::UseLocation:
        return group("Location");
    case ProductField::UseGamma:
        return group("Gamma");
    case ProductField::UseTheta:
        return group("Theta");
    case ProductField::SalesYear:
        return month("Ano");
    case ProductField::SalesMonth:
        return month("Mes");
    case ProductField::SalesVolume:
        return month("Volume");
    }
    // Only a field value outside the enumerators gets an empty column name.
    return QString();
}

QString InvalidFieldText(const QString &column)
{
    return QStringLiteral("o campo %1 tem um valor inválido").arg(column);
}

DbResult UnreadableProduct(const QString &name, const QString &problem)
{
    return DbResult::failure(
        QStringLiteral("O produto \"%1\" não pôde ser lido: %2.").arg(name, problem));
}

std::optional<DbResult> RefusedSave(const StoredProduct &stored)
{
    const ProductData &p = stored.product;
    const QString name = TextWithMark(p.Name);
    // An empty marked name is refused before any rule check.
    if (name.isEmpty())
        return DbResult::failure(QStringLiteral("O produto precisa de um nome para ser salvo."));
    // What is stored is read back: a value outside the product's rule is refused here as the
    // load and the product files refuse it. A name is stored, listed and matched as it is: what
    // SQLite, a list or a terminal would drop or split is refused, so two names never become one.
    const std::optional<ProductFault> fault = CheckProduct(p, stored.unit);
    if (!fault)
        return std::nullopt;
    // A fault with a name position is a character fault in a name. It is the product's name for
    // the Name field, and otherwise the name of the group at fault->row, so row indexes Groups
    // directly here.
    if (fault->namePosition) {
        const std::string &faulty =
            fault->field == ProductField::Name ? p.Name : p.Groups[fault->row].Name;
        return DbResult::failure(
            QStringLiteral("O nome \"%1\" contém um caractere não permitido "
                           "na posição %2 (%3). O produto não foi salvo.")
                .arg(TextWithMark(faulty))
                .arg(*fault->namePosition)
                .arg(NameFault{*fault->namePosition, fault->nameCode}.codeText()));
    }
    // Every other fault is reported by the column that holds it.
    return DbResult::failure(QStringLiteral("Não foi possível salvar o produto \"%1\": %2. O banco "
                                            "de dados não foi alterado.")
                                 .arg(name, InvalidFieldText(ColumnOf(*fault))));
}
