/*
 * Builds the database dialog from a DatabaseChoice, reads it back through choice(), and checks it
 * with ChoiceStands before testing or applying it. The two radio buttons decide which frame is
 * enabled. choice() still reads every box, so the fields of the kind not selected are carried
 * along unchanged. Test reaches the database in trial mode and reports the result in a message. OK
 * passes the choice to the Apply function and accepts only when there is no such function or it
 * returns true.
 */
#include "FrmBancoDados.h"

#include "Platform.h"
#include "WindowPlacement.h"
#include "model/MessageTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

namespace {

// Says what is missing or wrong in the choice, if anything.
bool ChoiceStands(const DatabaseChoice &chosen)
{
    // A file choice with an empty path is refused here, before problem() is consulted. Any other
    // fault comes from problem(). Each refusal shows its warning and returns false; true means the
    // choice may be tested or applied.
    if (chosen.kind == DatabaseChoice::Kind::File && chosen.file.isEmpty()) {
        ShowMessage(QStringLiteral("Informe o arquivo do banco de dados."), Texts::WarningTitle,
                    MessageIcon::Warning);
        return false;
    }
    if (const auto problem = chosen.problem()) {
        ShowMessage(*problem, Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    return true;
}

// Names the line edit so it can be found by object name, and parents it to the frame passed in.
QLineEdit *Box(const char *name, const QString &text, QWidget *parent)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Auto-default is turned off so that Enter pressed in a box triggers only the default OK button,
// not whichever button last held the focus.
QPushButton *Button(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The window gets a title bar and a close button only, with none of the other frame buttons.
FrmBancoDados::FrmBancoDados(const DatabaseChoice &current, Apply apply, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("frmBancoDados"));
    setWindowTitle(QStringLiteral("Banco de Dados"));

    m_optFile = new QRadioButton(QStringLiteral("&Arquivo"), this);
    m_optFile->setObjectName(QStringLiteral("OptArquivo"));
    m_optServer = new QRadioButton(QStringLiteral("&Servidor PostgreSQL"), this);
    m_optServer->setObjectName(QStringLiteral("OptServidor"));

    m_fileFrame = new QGroupBox(QStringLiteral("Arquivo"), this);
    m_fileFrame->setObjectName(QStringLiteral("FrameArquivo"));
    m_file = Box("TxtArquivo", QDir::toNativeSeparators(current.file), m_fileFrame);
    m_file->setMinimumWidth(320);
    QPushButton *browse = Button("CmdProcurar", QStringLiteral("&Procurar…"), m_fileFrame);
    auto *fileRow = new QHBoxLayout(m_fileFrame);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);

    m_serverFrame = new QGroupBox(QStringLiteral("Servidor"), this);
    m_serverFrame->setObjectName(QStringLiteral("FrameServidor"));
    m_host = Box("TxtServidor", current.host, m_serverFrame);
    m_port = new QSpinBox(m_serverFrame);
    m_port->setObjectName(QStringLiteral("TxtPorta"));
    // The spin box clamps any value set into this range, so a port of 0 in current shows as 1 and
    // comes back as 1 from choice().
    m_port->setRange(1, 65535);
    m_port->setValue(current.port);
    m_database = Box("TxtBanco", current.database, m_serverFrame);
    m_user = Box("TxtUsuario", current.user, m_serverFrame);
    m_sslMode = new QComboBox(m_serverFrame);
    m_sslMode->setObjectName(QStringLiteral("CboSSL"));
    m_sslMode->addItems(SslModes());
    // On a non-editable combo, setCurrentText only selects an item that exists, so a mode not in
    // SslModes() leaves the first item selected.
    m_sslMode->setCurrentText(current.sslMode);
    m_timeout = new QSpinBox(m_serverFrame);
    m_timeout->setObjectName(QStringLiteral("TxtTempoLimite"));
    // libpq counts less than 2 s as 2 s, and 0 would wait for ever.
    m_timeout->setRange(2, 120);
    m_timeout->setSuffix(QStringLiteral(" s"));
    // A stored timeout outside the range is clamped by the spin box: 0 becomes 2 and 300 becomes
    // 120.
    m_timeout->setValue(current.connectTimeout);
    auto *form = new QFormLayout(m_serverFrame);
    form->addRow(QStringLiteral("Se&rvidor:"), m_host);
    form->addRow(QStringLiteral("P&orta:"), m_port);
    form->addRow(QStringLiteral("&Banco de dados:"), m_database);
    form->addRow(QStringLiteral("&Usuário:"), m_user);
    form->addRow(QStringLiteral("&Modo SSL:"), m_sslMode);
    form->addRow(QStringLiteral("&Tempo limite da conexão:"), m_timeout);
    auto *note = new QLabel(QStringLiteral("A senha não é guardada: ela vem de ~/.pgpass ou de "
                                           "PGPASSWORD, ou é pedida ao conectar."),
                            m_serverFrame);
    note->setWordWrap(true);
    form->addRow(note);

    QPushButton *test = Button("CmdTestar", QStringLiteral("&Testar conexão"), this);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = Button("cmdOK", QStringLiteral("OK"), this);
    ok->setDefault(true);
    QPushButton *cancel = Button("cmdCancel", QStringLiteral("Cancelar"), this);
    buttons->addButton(test, QDialogButtonBox::ActionRole);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_optFile);
    layout->addWidget(m_fileFrame);
    layout->addWidget(m_optServer);
    layout->addWidget(m_serverFrame);
    layout->addWidget(buttons);

    (current.kind == DatabaseChoice::Kind::Server ? m_optServer : m_optFile)->setChecked(true);
    // Runs once before the signal is connected, so the frames already match the radio button
    // checked above.
    showKind();
    // The two radio buttons are siblings and therefore auto-exclusive, so m_optFile toggles on
    // every switch in either direction and one connection covers both.
    connect(m_optFile, &QRadioButton::toggled, this, &FrmBancoDados::showKind);
    connect(browse, &QPushButton::clicked, this, &FrmBancoDados::cmdProcurar_Click);
    connect(test, &QPushButton::clicked, this, &FrmBancoDados::cmdTestar_Click);
    connect(ok, &QPushButton::clicked, this, &FrmBancoDados::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog is sized before it is centred, so the centring uses its final size.
    adjustSize();
    CentreOnScreen(this, VerticalPlace::UpperThird);
}

DatabaseChoice FrmBancoDados::choice() const
{
    DatabaseChoice chosen;
    chosen.kind =
        m_optServer->isChecked() ? DatabaseChoice::Kind::Server : DatabaseChoice::Kind::File;
    // A blank path gives an empty file, which ChoiceStands refuses for the file kind. Any other
    // path is made absolute against the current directory, so "dados.mdb" typed while running from
    // /srv becomes "/srv/dados.mdb".
    chosen.file = m_file->text().trimmed().isEmpty()
                      ? QString()
                      : QFileInfo(QDir::fromNativeSeparators(m_file->text())).absoluteFilePath();
    chosen.host = m_host->text().trimmed();
    chosen.port = m_port->value();
    chosen.database = m_database->text().trimmed();
    chosen.user = m_user->text().trimmed();
    chosen.sslMode = m_sslMode->currentText();
    chosen.connectTimeout = m_timeout->value();
    return chosen;
}

void FrmBancoDados::showKind()
{
    // Disabling a frame disables every box inside it, but the boxes keep their text, and choice()
    // still reads it.
    m_fileFrame->setEnabled(m_optFile->isChecked());
    m_serverFrame->setEnabled(m_optServer->isChecked());
}

void FrmBancoDados::cmdProcurar_Click()
{
    // A file that does not exist yet may be named: it is created with the example products.
    const QString file = AskFileName(
        this, FileQuestion::SaveOrCreate, QStringLiteral("Banco de Dados de Produtos"),
        m_file->text(), QStringLiteral("Banco de dados (*.MDB *.mdb);;Todos os arquivos (*)"));
    // An empty answer means the question was cancelled, and the box keeps what it had.
    if (!file.isEmpty())
        m_file->setText(QDir::toNativeSeparators(file));
}

void FrmBancoDados::cmdTestar_Click()
{
    const DatabaseChoice chosen = choice();
    if (!ChoiceStands(chosen))
        return;
    // The busy pointer covers only the attempt to reach the database and is cleared before any
    // message appears.
    SetBusyPointer(true);
    const DatabaseAccess access = ReachChosenDatabase(chosen, Reach::Try);
    SetBusyPointer(false);
    if (!access.result) {
        ShowMessage(access.result.userText(), Texts::WarningTitle, MessageIcon::Warning);
        return;
    }
    QString text;
    // A server success names the location. For a file, the message tells an existing database
    // apart from a name that does not exist yet.
    if (chosen.kind == DatabaseChoice::Kind::Server)
        text = QStringLiteral("Conexão bem-sucedida com o banco de dados %1.")
                   .arg(LocationShortText(chosen.location()));
    else if (QFileInfo::exists(chosen.file))
        text = QStringLiteral("O arquivo \"%1\" é um banco de dados de produtos.")
                   .arg(QDir::toNativeSeparators(chosen.file));
    else
        text = QStringLiteral("O arquivo \"%1\" ainda não existe: será criado, com os produtos de "
                              "exemplo, quando for usado.")
                   .arg(QDir::toNativeSeparators(chosen.file));
    ShowMessage(text, Texts::ApplicationTitle, MessageIcon::Information);
}

void FrmBancoDados::cmdOK_Click()
{
    const DatabaseChoice chosen = choice();
    if (!ChoiceStands(chosen))
        return;
    // A false return from the Apply function leaves the dialog open with every box as typed.
    if (!m_apply || m_apply(chosen))
        accept();
}
