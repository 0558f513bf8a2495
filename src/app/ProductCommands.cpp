// Saving and closing the current product, on top of the database layer.

#include "ProductCommands.h"

#include "DatabaseCommands.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "model/ProductDomain.h"
#include "shell/FrmMensagem.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmInput.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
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

namespace {

enum class OthersSave { Overwrite, Reopen, BackToEditing };

// Another user saved the product after it was opened here: overwrite theirs, show theirs (what
// was typed goes only after a second question), or go back to editing with nothing changed.
OthersSave AskAboutOthersSave(const QString &message)
{
    const Answer answer = Ask(
        message + QStringLiteral("\n\nSobrescrever: grava o que você digitou no lugar do que ele "
                                 "salvou.\nReabrir: mostra o produto como ele o salvou; o que "
                                 "você digitou será perdido.\nVoltar à edição: nada é gravado; "
                                 "o que você digitou continua na janela."),
        Texts::WarningTitle, MessageIcon::Question, Buttons::YesNoCancel,
        {QStringLiteral("&Sobrescrever o dele"), QStringLiteral("&Reabrir o dele"),
         QStringLiteral("&Voltar à edição")},
        Answer::Cancel); // Enter never overwrites another user's work
    if (answer == Answer::Yes)
        return OthersSave::Overwrite;
    if (answer == Answer::No &&
        Ask(QStringLiteral("O que você digitou neste produto será perdido. Deseja mesmo reabrir o "
                           "produto como o outro usuário o salvou?"),
            Texts::WarningTitle, MessageIcon::Question, Buttons::YesNo) == Answer::Yes)
        return OthersSave::Reopen;
    return OthersSave::BackToEditing;
}

// The stored product in place of the one on screen, once the command that asked for the save has
// ended (the save may have been asked by the closing data entry window itself).
void ReopenLater(const QString &name)
{
    QTimer::singleShot(0, MainWindow(), [name] {
        UnsavedChanges = false;
        if (!CloseProduct())
            return;
        if (!LoadChosenProduct(name)) {
            ShowMessage(QStringLiteral("O produto \"%1\" não pôde ser reaberto.").arg(name),
                        Texts::WarningTitle, MessageIcon::Warning);
            return;
        }
        NoteProductOpened();
        ChildWindow::Open<FrmInput>();
    });
}

// A group without a use model is stored with 0 for the parameters it lacks and keeps the analyses
// from running: the question names it before such a save, and No goes back to give the model.
bool AcceptGroupsWithoutModel()
{
    QStringList names;
    for (int i = 1; i <= CurrentProduct.GroupCount && i < int(CurrentProduct.Groups.size()); ++i) {
        const UserGroup &g = CurrentProduct.Groups[i];
        if (g.Gamma == 0 || g.Theta == 0)
            names << QStringLiteral("\"%1\"").arg(QString::fromStdString(g.Name));
    }
    if (names.isEmpty())
        return true;
    const QString which =
        names.size() == 1
            ? QStringLiteral("O grupo %1 não tem modelo de uso (X2) e será salvo assim")
                  .arg(names.front())
            : QStringLiteral("Os grupos %1 e %2 não têm modelo de uso (X2) e serão salvos assim")
                  .arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.back());
    return Ask(which + QStringLiteral(": os parâmetros que faltam ficam 0, e as análises só "
                                      "poderão ser feitas depois que o modelo for informado na "
                                      "aba \"Tempo de Uso\". Deseja salvar assim mesmo?"),
               Texts::WarningTitle, MessageIcon::Question, Buttons::YesNo) == Answer::Yes;
}

} // namespace

ProductCommandSignals &ProductCommandNotices()
{
    static ProductCommandSignals notices;
    return notices;
}

bool SaveProduct()
{
    if (FrmInput *input = InputWindow(); input && !input->acceptShownData())
        return false;
    if (const DbResult connected = RestoreLostConnection(); !connected) {
        ShowMessage(connected.userText() +
                        QStringLiteral("\n\nO produto não foi salvo: o que você digitou continua "
                                       "na janela."),
                    Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    const QString name = QString::fromStdString(CurrentProduct.Name);
    const bool renamed = !g_storedAs.isEmpty() && !SameName(g_storedAs, name);
    const StoredProduct stored{CurrentProduct, FailureUnit};
    // The product opened here is saved only over the version it was loaded with: a save or a
    // removal by another user since then is found inside the save's transaction.
    const bool opened = !g_storedAs.isEmpty() && !renamed && CurrentProductVersion > 0;
    const QString removedQuestion =
        QStringLiteral("O produto \"%1\" não está mais no banco de dados: foi removido. "
                       "Deseja salvá-lo de novo, como um novo produto?")
            .arg(g_storedAs);
    const bool exists = ProductExists(name);
    if (exists &&
        Ask(QStringLiteral("Já existe registro para esse produto. Você deseja atualizar os dados?"),
            Texts::WarningTitle, MessageIcon::Question, Buttons::YesNo) != Answer::Yes)
        return false;
    // Asked once the save is otherwise decided; a product the save would refuse is not asked about.
    if (!CheckProduct(CurrentProduct, FailureUnit) && !AcceptGroupsWithoutModel())
        return false;
    bool created = false;
    DbResult result;
    if (opened) {
        result = OverwriteProduct(stored, BackupPath, CurrentProductVersion);
    } else if (exists) {
        // Another product of that name: the user has just agreed to overwrite it.
        result = OverwriteProduct(stored, BackupPath);
    } else {
        // The product shown was removed since it was opened: storing it again is the user's call.
        if (!g_storedAs.isEmpty() && !renamed &&
            Ask(removedQuestion, Texts::WarningTitle, MessageIcon::Question, Buttons::YesNo) !=
                Answer::Yes)
            return false;
        result = InsertProduct(stored, BackupPath);
        created = true;
    }
    // Another user saved or removed the product in between: nothing was written, the user decides.
    while (result.conflict != SaveConflict::None) {
        if (result.conflict == SaveConflict::RemovedByOther) {
            if (Ask(removedQuestion, Texts::WarningTitle, MessageIcon::Question, Buttons::YesNo) !=
                Answer::Yes)
                return false;
            result = InsertProduct(stored, BackupPath);
            created = true;
            continue;
        }
        switch (AskAboutOthersSave(result.message)) {
        case OthersSave::Overwrite:
            // Over the version just found: a third save in between is asked about again.
            result = OverwriteProduct(stored, BackupPath, result.version);
            break;
        case OthersSave::Reopen:
            ReopenLater(g_storedAs);
            return false;
        case OthersSave::BackToEditing:
            return false;
        }
    }
    // The save runs whole or not at all; a failure must not pass for a save.
    if (!result) {
        ShowMessage(result.userText(), Texts::WarningTitle, MessageIcon::Warning);
        RestoreLostConnection();
        return false;
    }
    FitSalesMonthsToSeries(CurrentProduct);
    UnsavedChanges = false;
    CurrentProductVersion = result.version;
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
    RestoreLostConnection();
    const StoredNames stored = ReadProductNames();
    ProductNames = QStringList{QString()} + stored.names;
    if (!stored.result) {
        ShowMessage(stored.result.userText(), Texts::WarningTitle, MessageIcon::Warning);
        RestoreLostConnection();
    } else if (stored.names.isEmpty()) {
        ShowMessage(Texts::DatabaseEmpty, Texts::WarningTitle, MessageIcon::Warning);
    }
    return !stored.names.isEmpty();
}

bool LoadChosenProduct(const QString &name)
{
    ShowStatus(QStringLiteral("Carregando dados"));
    ProductLoad load = LoadProduct(name);
    if (!load.result) {
        SetBusyPointer(false);
        ShowStatus(QString());
        ShowMessage(load.result.userText(), Texts::WarningTitle, MessageIcon::Warning);
        RestoreLostConnection();
        return false;
    }
    if (!load.product) {
        ProductLoaded = false;
        ShowStatus(QString());
        return false;
    }
    CurrentProduct = std::move(load.product->product);
    CurrentProductVersion = load.product->version;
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
    // In force for later saves too; a server keeps no copies.
    if (!IsServerDatabaseOpen())
        BackupPath =
            RemovalBackupPath(backupFolder, names.size(), QFileInfo(DatabasePath).fileName());
    const DbResult result = RemoveProducts(names, backupFolder);
    SetBusyPointer(false);
    if (!result) {
        // The removal runs as one transaction: nothing was removed, the list stays.
        ShowMessage(result.userText(), Texts::WarningTitle, MessageIcon::Warning);
        RestoreLostConnection();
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
    emit ProductCommandNotices().productClosed();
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
