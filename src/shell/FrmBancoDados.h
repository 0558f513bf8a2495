#pragma once

// "Ferramentas > Banco de Dados…": which product database the program uses, a file or a database
// on a PostgreSQL server (host, port, database, user, SSL mode, connection timeout), with
// "Testar conexão". OK hands the choice to the function given, and the dialog closes only when
// that function says the choice is in use: otherwise everything typed stays on screen.

#include "DatabaseChoice.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class FrmBancoDados : public QDialog
{
    Q_OBJECT

public:
    using Apply = std::function<bool(const DatabaseChoice &)>;
    FrmBancoDados(const DatabaseChoice &current, Apply apply, QWidget *parent = nullptr);

    // What the boxes say now.
    DatabaseChoice choice() const;

    void cmdTestar_Click();
    void cmdOK_Click();
    void cmdProcurar_Click();

private:
    void showKind();

    Apply m_apply;
    QRadioButton *m_optFile = nullptr;
    QRadioButton *m_optServer = nullptr;
    QGroupBox *m_fileFrame = nullptr;
    QGroupBox *m_serverFrame = nullptr;
    QLineEdit *m_file = nullptr;
    QLineEdit *m_host = nullptr;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QComboBox *m_sslMode = nullptr;
    QSpinBox *m_timeout = nullptr;
};
