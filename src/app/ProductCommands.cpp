// Saving and closing the current product, on top of the database layer.

#include "ProductCommands.h"

#include "MDIGarantia.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "shell/FrmMensagem.h"
#include "shell/Platform.h"
#include "shell/Shell.h"

#include <QString>

bool SaveProduct()
{
    const QString name = QString::fromStdString(CurrentProduct.Name);
    DbResult result;
    if (ProductExists(name)) {
        const Answer answer = Ask(
            QStringLiteral("Já existe registro para esse produto. Você deseja atualizar os dados?"),
            QStringLiteral("Aviso do Veltrio 2000"), MessageIcon::Question, Buttons::YesNo);
        if (answer != Answer::Yes)
            return false;
        result = OverwriteProduct({CurrentProduct, FailureUnit}, BackupPath);
    } else {
        result = InsertProduct({CurrentProduct, FailureUnit}, BackupPath);
    }
    // The save runs whole or not at all; a failure must not pass for a save.
    if (!result) {
        ShowMessage(result.message, QStringLiteral("Aviso do Veltrio 2000"), MessageIcon::Warning);
        return false;
    }
    FitSalesMonthsToSeries(CurrentProduct);
    UnsavedChanges = false;
    return true;
}

bool ReadProductList()
{
    ProductNames = QStringList{QString()} + ReadProductNames();
    return ProductNames.size() > 1;
}

bool CloseProduct()
{
    // A run still waiting to start belongs to this product: it must not open its window later,
    // nor while the question below is on screen.
    FrmMensagem::Abandon();
    if (UnsavedChanges) {
        const Answer answer =
            Ask(QStringLiteral("Você deseja salvar as últimas alterações realizadas?"),
                QStringLiteral("Ombrisk"), MessageIcon::Question, Buttons::YesNo);
        // A save that did not happen keeps the product open with what was typed.
        if (answer == Answer::Yes && !SaveProduct())
            return false;
    }
    UnsavedChanges = false;
    for (const char *window : {"frmCusto", "frmInput", "frmLoteUn", "frmModelagem"})
        CloseChildWindow(QString::fromLatin1(window));
    ResetRecordOnClose();
    if (MDIGarantia *main = MDIGarantia::instance())
        main->setSaveEnabled(false);
    return true;
}
