// Saving and closing the current product, on top of the database layer.

#include "ProductCommands.h"

#include "MDIGarantia.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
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
            Texts::WarningTitle, MessageIcon::Question, Buttons::YesNo);
        if (answer != Answer::Yes)
            return false;
        result = OverwriteProduct({CurrentProduct, FailureUnit}, BackupPath);
    } else {
        result = InsertProduct({CurrentProduct, FailureUnit}, BackupPath);
    }
    // The save runs whole or not at all; a failure must not pass for a save.
    if (!result) {
        ShowMessage(result.message, Texts::WarningTitle, MessageIcon::Warning);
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
    if (UnsavedChanges) {
        const Answer answer = Ask(Texts::SaveChangesQuestion, Texts::SaveQuestionTitle,
                                  MessageIcon::Question, Buttons::YesNo);
        // A save that did not happen keeps the product open with what was typed.
        if (answer == Answer::Yes && !SaveProduct())
            return false;
    }
    UnsavedChanges = false;
    CloseProductWindows();
    ResetRecordOnClose();
    if (MDIGarantia *main = MDIGarantia::instance())
        main->setSaveEnabled(false);
    return true;
}
