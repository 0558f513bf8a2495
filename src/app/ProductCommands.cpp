// Saving and closing the current product, on top of the database layer.

#include "ProductCommands.h"

#include "MDIGarantia.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "shell/Platform.h"
#include "shell/Shell.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <utility>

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

bool LoadChosenProduct(const QString &name)
{
    ShowStatus(QStringLiteral("Carregando dados"));
    ProductLoad load = LoadProduct(name);
    if (!load.result) {
        SetBusyPointer(false);
        ShowStatus(QString());
        ShowMessage(load.result.message, Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    if (!load.product) {
        ProductLoaded = false;
        ShowStatus(QString());
        return false;
    }
    CurrentProduct = std::move(load.product->product);
    FailureUnit = load.product->unit;
    ProductLoaded = true;
    GroupsAccepted = true;
    return true;
}

bool RemoveChosenProducts(const QStringList &names)
{
    const Answer answer = Ask(QStringLiteral("Esta operação é irreversível. Deseja continuar?"),
                              QStringLiteral("Atenção"), MessageIcon::Question, Buttons::YesNo);
    if (answer != Answer::Yes)
        return false;
    const QString backupFolder = QFileInfo(DatabasePath).absolutePath();
    BackupPath = RemovalBackupPath(backupFolder, names.size()); // in force for later saves too
    const DbResult result = RemoveProducts(names, backupFolder);
    SetBusyPointer(false);
    if (!result) {
        // The removal runs as one transaction: nothing was removed, the list stays.
        ShowMessage(result.message, Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    return true;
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
