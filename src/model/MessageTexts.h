#pragma once

// The program's message texts and titles that more than one place shows, in one header so that
// every window, command and the batch interface say them alike.

#include "model/CheckedArithmetic.h"

#include <QString>

namespace Texts {

// Titles
inline const QString WarningTitle = QStringLiteral("Aviso do Veltrio 2000");
inline const QString ApplicationTitle = QStringLiteral("Veltrio 2000");
inline const QString SaveQuestionTitle = QStringLiteral("Ombrisk");

// Texts
inline const QString CalculationFailed = QString::fromUtf8(checked::RefusalText);
inline const QString SaveChangesQuestion =
    QStringLiteral("Você deseja salvar as últimas alterações realizadas?");
inline const QString DatabaseEmpty = QStringLiteral("Banco de Dados Vazio");
inline const QString NoFieldReturns = QStringLiteral(
    "Para analisar os retornos de campo, o produto deve ter os grupos de usuários aceitos e os "
    "retornos informados na aba \"Retornos\" da entrada de dados.");

} // namespace Texts
