// Saving and closing the current product, on top of the database layer.

#include "ProductCommands.h"

#include "MDIGarantia.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "shell/FrmMensagem.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmInput.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <QStringList>

#include <utility>

namespace {

// The name under which the product of the data entry window is stored: set when it is opened or
// saved, empty for a product never stored.
QString g_storedAs;

bool SameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The data entry window, also while it is closing (its close asks for the save).
FrmInput *InputWindow()
{
    if (QMdiArea *area = MdiArea())
        for (QMdiSubWindow *sub : area->subWindowList())
            if (auto *input = qobject_cast<FrmInput *>(sub->widget()))
                return input;
    return nullptr;
}

} // namespace

bool SaveProduct()
{
    if (FrmInput *input = InputWindow(); input && !input->acceptShownData())
        return false;
    const QString name = QString::fromStdString(CurrentProduct.Name);
    const bool renamed = !g_storedAs.isEmpty() && !SameName(g_storedAs, name);
    bool created = false;
    DbResult result;
    if (ProductExists(name)) {
        const Answer answer = Ask(
            QStringLiteral("Já existe registro para esse produto. Você deseja atualizar os dados?"),
            Texts::WarningTitle, MessageIcon::Question, Buttons::YesNo);
        if (answer != Answer::Yes)
            return false;
        result = OverwriteProduct({CurrentProduct, FailureUnit}, BackupPath);
    } else {
        // The product shown was removed since it was opened: storing it again is the user's call.
        if (!g_storedAs.isEmpty() && !renamed &&
            Ask(QStringLiteral("O produto \"%1\" não está mais no banco de dados: foi removido. "
                               "Deseja salvá-lo de novo, como um novo produto?")
                    .arg(g_storedAs),
                Texts::WarningTitle, MessageIcon::Question, Buttons::YesNo) != Answer::Yes)
            return false;
        result = InsertProduct({CurrentProduct, FailureUnit}, BackupPath);
        created = true;
    }
    // The save runs whole or not at all; a failure must not pass for a save.
    if (!result) {
        ShowMessage(result.userText(), Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    FitSalesMonthsToSeries(CurrentProduct);
    UnsavedChanges = false;
    // A new name makes a new product; the one opened stays as it was stored.
    if (created && renamed && ProductExists(g_storedAs))
        ShowMessage(QStringLiteral("Foi criado o novo produto \"%1\". O produto \"%2\" continua "
                                   "no banco de dados, como estava.")
                        .arg(name.trimmed(), g_storedAs),
                    Texts::WarningTitle, MessageIcon::Information);
    g_storedAs = name.trimmed();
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
        ShowMessage(load.result.userText(), Texts::WarningTitle, MessageIcon::Warning);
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
        ShowMessage(result.userText(), Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    return true;
}

bool CloseProduct()
{
    // A run still waiting to start belongs to this product: it must not open its window later,
    // nor while the question below is on screen.
    FrmMensagem::Abandon();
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
    g_storedAs.clear();
    if (MDIGarantia *main = MDIGarantia::instance()) {
        main->setSaveEnabled(false);
        main->setProductPanel(QStringLiteral("Produto:  ")); // as at start: no product
    }
    return true;
}

bool AskToSaveChanges()
{
    if (!UnsavedChanges)
        return true;
    const Answer answer = Ask(Texts::SaveChangesQuestion, Texts::SaveQuestionTitle,
                              MessageIcon::Question, Buttons::YesNoCancel);
    if (answer == Answer::Yes)
        return SaveProduct();
    return answer == Answer::No;
}

void NoteProductOpened()
{
    g_storedAs = QString::fromStdString(CurrentProduct.Name).trimmed();
}

void ReportOpenProductRemoved()
{
    if (g_storedAs.isEmpty() || !FindChildWindow(QString::fromLatin1(FrmInput::Name)) ||
        ProductExists(g_storedAs))
        return;
    ShowMessage(QStringLiteral("O produto \"%1\", aberto na janela Entrada de Dados, foi removido "
                               "do banco de dados. A janela continua com os dados; \"Salvar\" "
                               "perguntará antes de gravá-lo de novo.")
                    .arg(g_storedAs),
                Texts::WarningTitle, MessageIcon::Information);
}
