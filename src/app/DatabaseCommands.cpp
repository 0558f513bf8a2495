#include "DatabaseCommands.h"

#include "ProductCommands.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "shell/DatabaseChoice.h"
#include "shell/FrmBancoDados.h"
#include "shell/Platform.h"

#include <QDir>

namespace {

// The file the program uses when nothing else was chosen or a chosen database cannot be used.
QString g_embeddedFile;
// The choice in use, and the location it was opened with: with a typed password, kept in memory
// only, to go back to it when another database cannot be opened.
DatabaseChoice g_inUse;
QString g_openedLocation;

void UseDatabase(const DatabaseChoice &choice, const QString &openedLocation)
{
    g_inUse = choice;
    g_openedLocation = openedLocation;
    DatabasePath = choice.location();
    // A server keeps no backup copies: its own tools do.
    BackupPath =
        choice.kind == DatabaseChoice::Kind::File ? SaveBackupPath(choice.file) : QString();
}

// Opens the chosen database in place of the one in use, after a trial connection (with the
// password prompt) so that the open product is closed only for a database that answers.
bool SwitchDatabase(const DatabaseChoice &choice, bool productOpen)
{
    SetBusyPointer(true);
    const DatabaseAccess tried = ReachChosenDatabase(choice, Reach::Try);
    SetBusyPointer(false);
    if (!tried.result) {
        ShowMessage(tried.result.userText(), Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    if (productOpen) {
        // The open product belongs to the database in use: its changes are saved there or not.
        if (!AskToSaveChanges())
            return false;
        UnsavedChanges = false;
        if (!CloseProduct())
            return false;
        ProductLoaded = false;
        CurrentProduct = ProductData{};
        CurrentProductVersion = 0;
    }
    SetBusyPointer(true);
    const DbResult opened = OpenProductDatabase(tried.location);
    if (!opened) {
        const bool back = !g_openedLocation.isEmpty() && OpenProductDatabase(g_openedLocation);
        SetBusyPointer(false);
        ShowMessage(opened.userText() +
                        (back ? QStringLiteral("\n\nO banco de dados em uso continua sendo %1.")
                                    .arg(DatabaseInUseText())
                              : QStringLiteral("\n\nO banco de dados anterior também não pôde "
                                               "ser reaberto: escolha um banco de dados.")),
                    Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    SetBusyPointer(false);
    UseDatabase(choice, tried.location);
    RememberDatabaseChoice(choice);
    return true;
}

} // namespace

bool OpenStartDatabase()
{
    g_embeddedFile = DatabasePath;
    g_openedLocation.clear();
    const DatabaseChoice remembered = RememberedDatabaseChoice(g_embeddedFile);
    DatabaseChoice embedded = remembered;
    embedded.kind = DatabaseChoice::Kind::File;
    embedded.file = g_embeddedFile;

    if (remembered != embedded) {
        const DatabaseAccess access = ReachChosenDatabase(remembered, Reach::Open);
        if (access.result) {
            UseDatabase(remembered, access.location);
            return true;
        }
        // A server that is down does not keep the program from starting: the user chooses
        // another database, or works on the program's own file for this run.
        const Answer answer = Ask(
            access.result.userText() +
                QStringLiteral("\n\nDeseja escolher outro banco de dados? Se não, o programa usa "
                               "o arquivo \"%1\" nesta sessão.")
                    .arg(QDir::toNativeSeparators(g_embeddedFile)),
            Texts::WarningTitle, MessageIcon::Warning, Buttons::YesNo);
        if (answer == Answer::Yes) {
            FrmBancoDados dialog(remembered, [](const DatabaseChoice &choice) {
                return SwitchDatabase(choice, false);
            });
            if (dialog.exec() == QDialog::Accepted)
                return true;
        }
    }

    const DbResult opened = OpenProductDatabase(g_embeddedFile);
    if (!opened) {
        ShowMessage(QStringLiteral("Não foi possível abrir o banco de dados \"%1\".\n%2\n\nO "
                                   "programa será encerrado.")
                        .arg(QDir::toNativeSeparators(g_embeddedFile), opened.userText()),
                    Texts::WarningTitle, MessageIcon::Critical);
        return false;
    }
    UseDatabase(embedded, g_embeddedFile);
    return true;
}

void ChooseDatabase(QWidget *parent)
{
    FrmBancoDados dialog(
        g_inUse, [](const DatabaseChoice &choice) { return SwitchDatabase(choice, true); }, parent);
    dialog.exec();
}

DbResult RestoreLostConnection()
{
    if (g_inUse.kind != DatabaseChoice::Kind::Server || g_openedLocation.isEmpty() ||
        ProductDatabaseAnswers())
        return DbResult::success();
    SetBusyPointer(true);
    const DbResult opened = OpenProductDatabase(g_openedLocation);
    SetBusyPointer(false);
    return opened;
}

QString DatabaseInUseText()
{
    return LocationShortText(DatabasePath);
}
