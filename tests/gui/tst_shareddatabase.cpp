// The database in use and shared with others, as the user sees it: the status bar names it, the
// "Banco de Dados…" dialog tests a connection and switches to the choice it remembers, a server
// that wants a password gets a prompt, an unreachable server at start offers the dialog, and a
// save made after another user's save or removal asks what to do instead of writing over theirs.
// The other user is a connection of its own to the same file or server database.

#include "GuiTestSupport.h"
#include "PgTestServer.h"
#include "TestSupport.h"
#include "app/MDIGarantia.h"
#include "app/StartUp.h"
#include "database/DatabaseBackend.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "shell/DatabaseChoice.h"
#include "shell/FrmBancoDados.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

const QString Relay = QStringLiteral("Relé Térmico RT-20");
// The server's database set up once with the examples, which a case's database copies.
const QString ExamplesTemplate = QStringLiteral("exemplos");
const QString Overwrite =
    QStringLiteral("Já existe registro para esse produto. Você deseja atualizar os dados?");
const QString OthersSave =
    QStringLiteral("Outro usuário salvou este produto depois que você o abriu.");

// Another copy of the program on the same database: a connection of its own.
class OtherUser
{
public:
    explicit OtherUser(const DatabaseChoice &choice)
    {
        QSqlDatabase db;
        if (choice.kind == DatabaseChoice::Kind::File) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
            db.setDatabaseName(choice.file);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Name);
            db.setHostName(choice.host);
            db.setPort(choice.port);
            db.setDatabaseName(choice.database);
            db.setUserName(choice.user);
        }
        if (!db.open())
            qWarning() << db.lastError().text();
    }
    ~OtherUser()
    {
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    OtherUser(const OtherUser &) = delete;
    OtherUser &operator=(const OtherUser &) = delete;

    bool exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(Name, false));
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (query.exec())
            return true;
        qWarning() << sql << query.lastError().text();
        return false;
    }
    QVariant value(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(Name, false));
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec() && query.next() ? query.value(0) : QVariant();
    }
    int warranty(const QString &product) const
    {
        return value(QStringLiteral("SELECT \"Prazo de Garantia\" FROM Tabela_Produtos WHERE "
                                    "Produto = ?"),
                     {product})
            .toInt();
    }
    qint64 version(const QString &product) const
    {
        return value(QStringLiteral("SELECT Versao FROM Tabela_Produtos WHERE Produto = ?"),
                     {product})
            .toLongLong();
    }
    // What a save of the other copy does to the row: a new value and the next version.
    bool save(const QString &product, int warranty) const
    {
        return exec(QStringLiteral("UPDATE Tabela_Produtos SET \"Prazo de Garantia\" = ?, Versao "
                                   "= Versao + 1 WHERE Produto = ?"),
                    {warranty, product});
    }
    bool remove(const QString &product) const
    {
        for (const char *table :
             {"Tabela_Grupos", "Tabela_Vendas", "Tabela_Retornos", "Tabela_Produtos"})
            if (!exec(QStringLiteral("DELETE FROM %1 WHERE Produto = ?").arg(QLatin1String(table)),
                      {product}))
                return false;
        return true;
    }

private:
    static inline const QString Name = QStringLiteral("other_user");
};

QLineEdit *Box(const QString &name)
{
    return Control<QLineEdit>(name);
}

void Type(const QString &name, const QString &text)
{
    QLineEdit *box = Box(name);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void Menu(const char *name)
{
    MenuAction(QString::fromLatin1(name))->trigger();
}

QString DatabasePanel()
{
    auto *panel = MainWindow()->findChild<QLabel *>(QStringLiteral("PanelBancoDados"));
    return panel && panel->isVisible() ? panel->text() : QString();
}

const RecordedMessage *Find(const MessageRecorder &m, const QString &start)
{
    for (const RecordedMessage &message : m.messages())
        if (message.text.startsWith(start))
            return &message;
    return nullptr;
}

// Fills the dialog's boxes with a choice, as the user types it.
void FillDialog(QWidget *dialog, const DatabaseChoice &choice)
{
    const bool server = choice.kind == DatabaseChoice::Kind::Server;
    dialog
        ->findChild<QRadioButton *>(server ? QStringLiteral("OptServidor")
                                           : QStringLiteral("OptArquivo"))
        ->click();
    const auto type = [dialog](const char *name, const QString &text) {
        auto *box = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
        box->clear();
        QTest::keyClicks(box, text);
    };
    if (!server) {
        type("TxtArquivo", choice.file);
        return;
    }
    type("TxtServidor", choice.host);
    dialog->findChild<QSpinBox *>(QStringLiteral("TxtPorta"))->setValue(choice.port);
    type("TxtBanco", choice.database);
    type("TxtUsuario", choice.user);
    dialog->findChild<QComboBox *>(QStringLiteral("CboSSL"))->setCurrentText(choice.sslMode);
    dialog->findChild<QSpinBox *>(QStringLiteral("TxtTempoLimite"))
        ->setValue(choice.connectTimeout);
}

void Press(QWidget *dialog, const char *button)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromLatin1(button)),
                      Qt::LeftButton);
}

} // namespace

class TestSharedDatabase : public QObject, public ProgramFixture
{
    Q_OBJECT

    PgTestServer m_server;
    int m_count = 0;

    QString path(const QString &file) const { return m_dir->filePath(file); }

    // A new database on the private server, as the dialog would name it: a copy of one set up
    // with the examples.
    DatabaseChoice serverChoice()
    {
        if (!m_server.running())
            return {};
        const QString name = QStringLiteral("produtos%1").arg(++m_count);
        if (m_server.createDatabase(name, ExamplesTemplate).isEmpty())
            return {};
        DatabaseChoice choice;
        choice.kind = DatabaseChoice::Kind::Server;
        choice.file = path(QStringLiteral("Produtos.MDB"));
        choice.host = m_server.socketFolder();
        choice.port = m_server.port();
        choice.database = name;
        choice.user = QStringLiteral("veltrio");
        choice.sslMode = QStringLiteral("disable");
        return choice;
    }

    // The program started on the file in its folder (a copy of the examples' database), or on a
    // new server database remembered as the user's choice; the choice in use comes back.
    DatabaseChoice start(bool server)
    {
        DatabaseChoice choice;
        choice.file = path(QStringLiteral("Produtos.MDB"));
        if (server) {
            choice = serverChoice();
            if (choice.database.isEmpty())
                return {};
            RememberDatabaseChoice(choice);
        } else {
            CopyExampleDatabase(choice.file);
        }
        StartProgram(m_dir->path());
        return choice;
    }

    void skipWithoutServer(bool server)
    {
        if (server && !m_server.running())
            QSKIP(qPrintable(m_server.problem()));
    }

private slots:
    void initTestCase()
    {
        if (!m_server.start() && m_server.installed())
            QFAIL(qPrintable(m_server.problem()));
        if (m_server.running()) {
            const QString examples = m_server.createDatabase(ExamplesTemplate);
            QVERIFY2(!examples.isEmpty(), qPrintable(m_server.problem()));
            const DbResult made = MakeBackend(examples, QStringLiteral("veltrio_test_examples"))
                                      ->open(DefaultBusyTimeout);
            QVERIFY2(made, qPrintable(made.userText()));
        }
        // The user's own password file or variable must not answer for the prompt.
        qunsetenv("PGPASSWORD");
        qputenv("PGPASSFILE", "/nonexistent/pgpass");
    }
    void cleanupTestCase() { m_server.stop(); }

    void init()
    {
        beginCase(Launch::Later);
        QSettings().clear();
    }

    void cleanup() { endCase(); }

    void statusBarNamesTheDatabase_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("file") << false;
        QTest::newRow("server") << true;
    }
    void statusBarNamesTheDatabase()
    {
        QFETCH(bool, server);
        skipWithoutServer(server);
        const DatabaseChoice choice = start(server);
        const QString expected =
            server ? QStringLiteral("veltrio@%1:%2/%3")
                         .arg(m_server.socketFolder())
                         .arg(m_server.port())
                         .arg(choice.database)
                   : QDir::toNativeSeparators(path(QStringLiteral("Produtos.MDB")));
        QCOMPARE(DatabasePanel(), QStringLiteral("Banco de dados: ") + expected);
        QCOMPARE(IsServerDatabaseOpen(), server);
        // A passing message does not hide it.
        ShowStatus(QStringLiteral("Carregando dados"));
        QCOMPARE(DatabasePanel(), QStringLiteral("Banco de dados: ") + expected);
    }

    // Both copies load the product and change it; the other saves first. This one is asked, and
    // each answer does what it says, on the file and on the server.
    void othersSaveIsAskedAbout_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<Answer>("answer");  // overwrite, reopen, back to editing
        QTest::addColumn<Answer>("confirm"); // the second question of a reopening
        QTest::newRow("file, overwrite theirs") << false << Answer::Yes << Answer::No;
        QTest::newRow("file, reopen theirs") << false << Answer::No << Answer::Yes;
        QTest::newRow("file, reopen declined") << false << Answer::No << Answer::No;
        QTest::newRow("file, back to editing") << false << Answer::Cancel << Answer::No;
        QTest::newRow("server, overwrite theirs") << true << Answer::Yes << Answer::No;
        QTest::newRow("server, reopen theirs") << true << Answer::No << Answer::Yes;
        QTest::newRow("server, back to editing") << true << Answer::Cancel << Answer::No;
    }
    void othersSaveIsAskedAbout()
    {
        QFETCH(bool, server);
        QFETCH(Answer, answer);
        QFETCH(Answer, confirm);
        skipWithoutServer(server);
        const DatabaseChoice choice = start(server);
        OpenProduct(Relay);
        QCOMPARE(CurrentProductVersion, qint64(1));
        Type(QStringLiteral("TxtVar(0)"), QStringLiteral("321"));
        const OtherUser other(choice);
        QVERIFY(other.save(Relay, 999));

        m_messages->clear();
        m_messages->queueAnswer(Answer::Yes); // update the stored product?
        m_messages->queueAnswer(answer);
        m_messages->queueAnswer(confirm);
        Menu("MenuFile(3)");
        const RecordedMessage *asked = Find(*m_messages, OthersSave);
        QVERIFY(asked);
        QCOMPARE(asked->buttons, Buttons::YesNoCancel);
        QCOMPARE(asked->captions.size(), qsizetype(3));
        QCOMPARE(asked->defaultAnswer, std::optional<Answer>(Answer::Cancel));
        const bool reopenAsked =
            Find(*m_messages, QStringLiteral("O que você digitou neste produto será perdido."));
        QCOMPARE(reopenAsked, answer == Answer::No);

        if (answer == Answer::Yes) {
            QCOMPARE(other.warranty(Relay), 321);
            QCOMPARE(other.version(Relay), qint64(3));
            QCOMPARE(CurrentProductVersion, qint64(3));
            QCOMPARE(UnsavedChanges, false);
            QCOMPARE(Box(QStringLiteral("TxtVar(0)"))->text(), QStringLiteral("321"));
            return;
        }
        if (answer == Answer::No && confirm == Answer::Yes) {
            // Theirs is shown once the save command has ended; it is saved over their version.
            QTRY_COMPARE(Box(QStringLiteral("TxtVar(0)"))->text(), QStringLiteral("999"));
            QCOMPARE(other.warranty(Relay), 999);
            QCOMPARE(CurrentProductVersion, qint64(2));
            QCOMPARE(UnsavedChanges, false);
            Type(QStringLiteral("TxtVar(0)"), QStringLiteral("555"));
            m_messages->clear();
            m_messages->queueAnswer(Answer::Yes);
            Menu("MenuFile(3)");
            QCOMPARE(m_messages->messages().size(), std::size_t(1));
            QCOMPARE(other.warranty(Relay), 555);
            QCOMPARE(other.version(Relay), qint64(3));
            return;
        }
        // Nothing written, and what was typed is still on screen and counts as unsaved.
        QTest::qWait(20);
        QCOMPARE(other.warranty(Relay), 999);
        QCOMPARE(other.version(Relay), qint64(2));
        QCOMPARE(CurrentProductVersion, qint64(1));
        QCOMPARE(UnsavedChanges, true);
        QVERIFY(FindChildWindow(QLatin1String(FrmInput::Name)));
        QCOMPARE(Box(QStringLiteral("TxtVar(0)"))->text(), QStringLiteral("321"));
    }

    // The question on screen, as a message box: Enter presses "Voltar à edição", which writes
    // nothing and leaves what was typed in the window.
    void enterGoesBackToEditing()
    {
        const DatabaseChoice choice = start(false);
        OpenProduct(Relay);
        Type(QStringLiteral("TxtVar(0)"), QStringLiteral("321"));
        const OtherUser other(choice);
        QVERIFY(other.save(Relay, 999));

        m_messages.reset(); // the boxes themselves
        QString asked;
        QString enterButton;
        ModalHook overwrite([&](QWidget *box) {
            // "Já existe registro...": Sim; then the other user's save is found.
            WhenModal([&](QWidget *question) {
                auto *messageBox = qobject_cast<QMessageBox *>(question);
                QVERIFY(messageBox);
                asked = messageBox->text();
                if (QPushButton *button = messageBox->defaultButton())
                    enterButton = button->text();
                QTest::keyClick(messageBox, Qt::Key_Return);
            });
            auto *messageBox = qobject_cast<QMessageBox *>(box);
            QVERIFY(messageBox);
            QTest::mouseClick(messageBox->button(QMessageBox::Yes), Qt::LeftButton);
        });
        Menu("MenuFile(3)");
        QVERIFY(overwrite.ran());
        QTRY_VERIFY(!asked.isEmpty());
        m_messages = std::make_unique<MessageRecorder>();
        QVERIFY2(asked.startsWith(OthersSave), qPrintable(asked));
        QCOMPARE(enterButton, QStringLiteral("&Voltar à edição"));
        QCOMPARE(other.warranty(Relay), 999);
        QCOMPARE(other.version(Relay), qint64(2));
        QCOMPARE(UnsavedChanges, true);
        QCOMPARE(Box(QStringLiteral("TxtVar(0)"))->text(), QStringLiteral("321"));
    }

    // Removed by the other copy between the question and the save: asked, stored as new.
    void removedDuringTheSave()
    {
        const DatabaseChoice choice = start(false);
        OpenProduct(Relay);
        Type(QStringLiteral("TxtVar(0)"), QStringLiteral("321"));
        const OtherUser other(choice);
        m_messages->clear();
        m_messages->onMessage = [&other](const RecordedMessage &message) {
            if (message.text == Overwrite)
                QVERIFY(other.remove(Relay));
        };
        m_messages->queueAnswer(Answer::Yes); // update?
        m_messages->queueAnswer(Answer::Yes); // store it again?
        Menu("MenuFile(3)");
        m_messages->onMessage = nullptr;
        QVERIFY(
            Find(*m_messages,
                 QStringLiteral("O produto \"%1\" não está mais no banco de dados").arg(Relay)));
        QCOMPARE(other.warranty(Relay), 321);
        // A version it never had before its removal.
        QCOMPARE(other.version(Relay), qint64(2));
        QCOMPARE(CurrentProductVersion, qint64(2));
        QCOMPARE(UnsavedChanges, false);
    }

    // OK closes the open product (the save question first), opens the choice and remembers it,
    // without a password; the next start opens it again.
    void choiceIsRemembered()
    {
        skipWithoutServer(true);
        start(false);
        OpenProduct(Relay);
        Type(QStringLiteral("TxtVar(0)"), QStringLiteral("321"));

        DatabaseChoice other;
        other.file = path(QStringLiteral("Outro.MDB"));
        m_messages->clear();
        m_messages->queueAnswer(Answer::No); // save the changes?
        ModalHook hook([&other](QWidget *dialog) {
            FillDialog(dialog, other);
            Press(dialog, "cmdOK");
        });
        Menu("MenuBancoDados");
        QVERIFY(hook.ran());
        QVERIFY(Find(*m_messages, Texts::SaveChangesQuestion));
        QVERIFY(!FindChildWindow(QLatin1String(FrmInput::Name)));
        QCOMPARE(DatabasePath, other.file);
        QVERIFY(QFile::exists(other.file));
        QCOMPARE(DatabasePanel(),
                 QStringLiteral("Banco de dados: ") + QDir::toNativeSeparators(other.file));
        {
            const QSettings settings;
            QCOMPARE(settings.value("database/kind").toString(), QStringLiteral("file"));
            QCOMPARE(settings.value("database/file").toString(), other.file);
        }

        DatabaseChoice server = serverChoice();
        server.connectTimeout = 7;
        m_messages->clear();
        ModalHook second([&server](QWidget *dialog) {
            FillDialog(dialog, server);
            Press(dialog, "cmdOK");
        });
        Menu("MenuBancoDados");
        QVERIFY(second.ran());
        QVERIFY2(m_messages->messages().empty(),
                 qPrintable(m_messages->messages().empty() ? QString()
                                                           : m_messages->messages()[0].text));
        QVERIFY(IsServerDatabaseOpen());
        server.file = other.file; // the file box kept what it showed
        QVERIFY(RememberedDatabaseChoice(QString()) == server);

        ShutDown();
        StartProgram(m_dir->path());
        QVERIFY(IsServerDatabaseOpen());
        QCOMPARE(DatabasePath, server.location());
        QCOMPARE(ReadProductNames().names.size(), qsizetype(4));
        QVERIFY(DatabasePanel().endsWith(QStringLiteral("/") + server.database));
    }

    // "Testar conexão" opens and closes a connection and says how it went; a closed port fails
    // at once.
    void testConnection_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("said");
        QTest::addColumn<MessageIcon>("icon");
        QTest::newRow("private server")
            << "server"
            << "Conexão bem-sucedida com o banco de dados" << MessageIcon::Information;
        QTest::newRow("closed port") << "closed port"
                                     << "o servidor não pôde ser alcançado" << MessageIcon::Warning;
        QTest::newRow("new file") << "new file"
                                  << "ainda não existe" << MessageIcon::Information;
        QTest::newRow("product file")
            << "product file"
            << "é um banco de dados de produtos" << MessageIcon::Information;
        QTest::newRow("not a database")
            << "not a database"
            << "não é um banco de dados de produtos do Veltrio 2000" << MessageIcon::Warning;
    }
    void testConnection()
    {
        QFETCH(QString, target);
        QFETCH(QString, said);
        QFETCH(MessageIcon, icon);
        DatabaseChoice choice;
        choice.file = path(QStringLiteral("novo.MDB"));
        if (target == QLatin1String("server")) {
            skipWithoutServer(true);
            choice = serverChoice();
        } else if (target == QLatin1String("closed port")) {
            choice.kind = DatabaseChoice::Kind::Server;
            choice.host = QStringLiteral("127.0.0.1");
            choice.port = 1;
            choice.database = QStringLiteral("veltrio");
        } else if (target == QLatin1String("product file")) {
            QCOMPARE(RunCli({"list", "--db", choice.file}).status, 0);
        } else if (target == QLatin1String("not a database")) {
            QFile file(choice.file);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Produto;Prazo\n");
        }
        FrmBancoDados dialog(choice, {});
        dialog.show();
        QElapsedTimer clock;
        clock.start();
        Press(&dialog, "CmdTestar");
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_messages->messages().size(), std::size_t(1));
        const RecordedMessage &message = m_messages->messages()[0];
        QVERIFY2(message.text.contains(said), qPrintable(message.text));
        QCOMPARE(message.icon, icon);
        // A server is named as the status bar names it, never by its connection string.
        if (target == QLatin1String("closed port"))
            QVERIFY2(message.text.contains(QStringLiteral("\"127.0.0.1:1/veltrio\"")),
                     qPrintable(message.text));
        QVERIFY2(!message.text.contains(QStringLiteral("postgresql:")), qPrintable(message.text));
        QVERIFY(dialog.isVisible());
        QVERIFY(!IsProductDatabaseOpen());
    }

    // "Procurar…" names the file through the program's one file question; declining it keeps the
    // name typed.
    void browseNamesTheFile()
    {
        DatabaseChoice choice;
        choice.file = path(QStringLiteral("Produtos.MDB"));
        FrmBancoDados dialog(choice, {});
        dialog.show();
        auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("TxtArquivo"));
        const QString other = path(QStringLiteral("Outro.MDB"));
        SetFileQuestion([&other] { return other; });
        Press(&dialog, "CmdProcurar");
        QCOMPARE(file->text(), QDir::toNativeSeparators(other));
        SetFileQuestion([] { return QString(); });
        Press(&dialog, "CmdProcurar");
        QCOMPARE(file->text(), QDir::toNativeSeparators(other));
        SetFileQuestion({});
        QVERIFY(m_messages->messages().empty());
    }

    // A server that wants a password: a prompt, again after a wrong one; the password is used
    // for the connection and written nowhere.
    void passwordIsAskedFor()
    {
        skipWithoutServer(true);
        const QString location = m_server.createPasswordDatabase(
            QStringLiteral("com_senha"), QStringLiteral("ana"), QStringLiteral("segredo"));
        QVERIFY2(!location.isEmpty(), qPrintable(m_server.problem()));
        DatabaseChoice choice;
        choice.kind = DatabaseChoice::Kind::Server;
        choice.file = path(QStringLiteral("Produtos.MDB"));
        choice.host = m_server.socketFolder();
        choice.port = m_server.port();
        choice.database = QStringLiteral("com_senha");
        choice.user = QStringLiteral("ana");
        choice.sslMode = QStringLiteral("disable");
        {
            FrmBancoDados dialog(choice, {});
            dialog.show();
            Press(&dialog, "CmdTestar"); // cancelled prompt
            QCOMPARE(m_messages->messages().size(), std::size_t(2));
            QVERIFY(m_messages->messages()[0].password);
            QVERIFY2(m_messages->messages()[1].text.contains(QStringLiteral("senha")),
                     qPrintable(m_messages->messages()[1].text));
            m_messages->clear();
            m_messages->queuePassword(QStringLiteral("errada"));
            m_messages->queuePassword(QStringLiteral("segredo"));
            Press(&dialog, "CmdTestar");
            QCOMPARE(m_messages->messages().size(), std::size_t(3));
            QVERIFY(m_messages->messages()[1].password);
            QVERIFY(m_messages->messages()[1].text.contains(QStringLiteral("não aceitou")));
            QVERIFY(m_messages->messages()[2].text.startsWith(
                QStringLiteral("Conexão bem-sucedida com o banco de dados ana@")));
        }

        start(false);
        m_messages->clear();
        m_messages->queuePassword(QStringLiteral("segredo"));
        ModalHook hook([&choice](QWidget *dialog) {
            FillDialog(dialog, choice);
            Press(dialog, "cmdOK");
        });
        Menu("MenuBancoDados");
        QVERIFY(hook.ran());
        QCOMPARE(m_messages->messages().size(), std::size_t(1)); // one prompt
        QVERIFY(IsServerDatabaseOpen());
        QCOMPARE(ReadProductNames().names.size(), qsizetype(4)); // set up by its owner at first use
        QVERIFY(DatabasePanel().contains(QStringLiteral("ana@")));
        QVERIFY(!DatabasePath.contains(QStringLiteral("segredo")));
        const QString settingsFile = QSettings().fileName();
        QSettings().sync();
        QFile written(settingsFile);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY(text.contains("com_senha"));
        QVERIFY(!text.contains("segredo"));
    }

    // A remembered server that cannot be reached: said at start, with the dialog offered; without
    // a new choice the program runs on its own file.
    void unreachableServerAtStart_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("another database chosen") << true;
        QTest::newRow("the program's own file") << false;
    }
    void unreachableServerAtStart()
    {
        QFETCH(bool, choose);
        DatabaseChoice gone;
        gone.kind = DatabaseChoice::Kind::Server;
        gone.host = path(QStringLiteral("sem-servidor"));
        gone.database = QStringLiteral("veltrio");
        gone.user = QStringLiteral("ana");
        RememberDatabaseChoice(gone);
        DatabaseChoice other;
        other.file = path(QStringLiteral("Outro.MDB"));
        QString shownDatabase;
        m_messages->queueAnswer(choose ? Answer::Yes : Answer::No);
        std::optional<ModalHook> hook;
        if (choose)
            hook.emplace([&](QWidget *dialog) {
                shownDatabase = dialog->findChild<QLineEdit *>(QStringLiteral("TxtBanco"))->text();
                FillDialog(dialog, other);
                Press(dialog, "cmdOK");
            });
        QElapsedTimer clock;
        clock.start();
        StartProgram(m_dir->path());
        if (hook)
            hook->cancel();
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!m_messages->messages().empty());
        const RecordedMessage &asked = m_messages->messages()[0];
        QVERIFY2(asked.text.contains(QStringLiteral("não pôde ser alcançado")) &&
                     asked.text.contains(QStringLiteral("Deseja escolher outro banco de dados?")),
                 qPrintable(asked.text));
        // The server as the status bar names it: no connection string, no %-encoded folder.
        const QString named = QStringLiteral("\"ana@%1:5432/veltrio\"").arg(gone.host);
        QVERIFY2(asked.text.contains(named), qPrintable(asked.text));
        QCOMPARE(LocationShortText(gone.location()), named.mid(1, named.size() - 2));
        QVERIFY2(!asked.text.contains(QStringLiteral("postgresql:")) &&
                     !asked.text.contains(QStringLiteral("%2F")),
                 qPrintable(asked.text));
        QCOMPARE(hook && hook->ran(), choose);
        const QString file = choose ? other.file : path(QStringLiteral("Produtos.MDB"));
        QCOMPARE(DatabasePath, file);
        QCOMPARE(DatabasePanel(),
                 QStringLiteral("Banco de dados: ") + QDir::toNativeSeparators(file));
        QCOMPARE(ReadProductNames().names.size(), qsizetype(4));
        if (choose)
            QCOMPARE(shownDatabase, gone.database);
        // Only a choice made in the dialog replaces the remembered one.
        QCOMPARE(QSettings().value("database/kind").toString(),
                 choose ? QStringLiteral("file") : QStringLiteral("server"));
    }

    // The server goes away while a product is being edited: the save says so in Portuguese,
    // nothing is written, and what was typed stays on screen; once the server is back, the same
    // save goes through.
    void serverLostBeforeTheSave()
    {
        skipWithoutServer(true);
        const DatabaseChoice choice = start(true);
        OpenProduct(Relay);
        Type(QStringLiteral("TxtVar(0)"), QStringLiteral("321"));
        m_server.stop();
        m_messages->clear();
        m_messages->queueAnswer(Answer::Yes);
        Menu("MenuFile(3)");
        QVERIFY(!m_messages->messages().empty());
        const RecordedMessage &said = m_messages->messages().back();
        QCOMPARE(said.icon, MessageIcon::Warning);
        QVERIFY2(said.text.contains(QStringLiteral("o servidor não pôde ser alcançado")) &&
                     said.text.contains(QStringLiteral("O produto não foi salvo")),
                 qPrintable(said.text));
        QCOMPARE(UnsavedChanges, true);
        QCOMPARE(Box(QStringLiteral("TxtVar(0)"))->text(), QStringLiteral("321"));

        QVERIFY2(m_server.resume(), qPrintable(m_server.problem()));
        m_messages->clear();
        m_messages->queueAnswer(Answer::Yes);
        Menu("MenuFile(3)");
        QCOMPARE(m_messages->messages().size(), std::size_t(1)); // update the stored product?
        QCOMPARE(UnsavedChanges, false);
        const OtherUser other(choice);
        QCOMPARE(other.warranty(Relay), 321);
        QCOMPARE(other.version(Relay), qint64(2));
    }
};

VELTRIO_GUI_TEST_MAIN(TestSharedDatabase)
#include "tst_shareddatabase.moc"
