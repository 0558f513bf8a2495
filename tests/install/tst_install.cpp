// Installed like a desktop program: the files land in the prefix, the desktop tools accept them,
// and an installed program whose folder it may not write keeps its database in the user's data
// folder.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names the installed desktop entry, icon and metainfo files that are checked and validated below.
const QString AppId = QStringLiteral("io.github.veltrio.Veltrio");

struct Run
{
    // Stays -1 when the run times out or crashes, so any check of status == 0 fails.
    int status = -1;
    QByteArray out;
};

Run RunProgram(const QString &program, const QStringList &args,
               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    // Merged channels put error messages into out, where the failing checks print them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // A run still going after two minutes yields a default Run, with status -1 and no output.
    if (!process.waitForFinished(120000))
        return {};
    // A crash reports -1 whatever its exit code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll()};
}

// The installed program run as a user who may not write its folder: as root (who may write
// anywhere) the run drops to the unprivileged "nobody"; otherwise the folder is made read-only.
QStringList AsUnprivileged(const QString &program, const QStringList &args)
{
    if (::geteuid() == 0)
        return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                           QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                           program} +
               args;
    // As the current user the program runs unchanged; its folder was already made read-only in
    // initTestCase.
    return QStringList{program} + args;
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsTheProgramAndItsDesktopFiles();
    void desktopToolsAcceptTheFiles_data();
    void desktopToolsAcceptTheFiles();
    void unwritableProgramFolderKeepsTheDatabaseInTheDataFolder_data();
    void unwritableProgramFolderKeepsTheDatabaseInTheDataFolder();
    void writableProgramFolderToo_data();
    void writableProgramFolderToo();

private:
    // Holds the prefix and the data folder for the whole test case; both go when the directory is
    // destroyed.
    QTemporaryDir m_root;
    QString m_prefix;
    QString m_dataHome;
    QProcessEnvironment m_env;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Everything below the root must be reachable by the unprivileged user.
    QVERIFY(::chmod(QFile::encodeName(m_root.path()).constData(), 0755) == 0);
    m_prefix = m_root.filePath(QStringLiteral("prefix"));
    m_dataHome = m_root.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(m_dataHome));
    // The data folder is writable by everyone, so the unprivileged run can create its own folder
    // inside it.
    QVERIFY(::chmod(QFile::encodeName(m_dataHome).constData(), 0777) == 0);

    // Installs the build into the temporary prefix with cmake --install; the install output is the
    // failure message.
    const Run install = RunProgram(QStringLiteral(VELTRIO_CMAKE_COMMAND),
                                   {QStringLiteral("--install"), QStringLiteral(VELTRIO_BUILD_DIR),
                                    QStringLiteral("--prefix"), m_prefix});
    QVERIFY2(install.status == 0, install.out.constData());

    const QByteArray bin = QFile::encodeName(m_prefix + QStringLiteral("/bin"));
    // Root writes through any permission bits, so it leaves the folder as it is and relies on
    // AsUnprivileged instead; the next check accepts either case.
    if (::geteuid() != 0)
        QVERIFY(::chmod(bin.constData(), 0555) == 0);
    QVERIFY(::access(bin.constData(), W_OK) != 0 || ::geteuid() == 0);

    // Every run below gets this environment: the data folder, home and runtime folder all point
    // into the temporary data folder, and the offscreen platform lets the desktop program start
    // without a display.
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_dataHome);
    m_env.insert(QStringLiteral("HOME"), m_dataHome);
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dataHome);
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
}

void TestInstall::installsTheProgramAndItsDesktopFiles()
{
    // Each name is checked relative to the prefix, and a missing name becomes the failure message.
    for (const QString &file :
         {QStringLiteral("bin/veltrio"), QStringLiteral("bin/veltrio-cli"),
          QStringLiteral("share/applications/%1.desktop").arg(AppId),
          QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(AppId),
          QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId)})
        QVERIFY2(QFile::exists(QDir(m_prefix).filePath(file)), qPrintable(file));
}

void TestInstall::desktopToolsAcceptTheFiles_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");
    // Each row names a validator and its options; the test appends the installed file to validate.
    QTest::newRow("desktop entry") << QStringLiteral("desktop-file-validate") << QStringList()
                                   << QStringLiteral("share/applications/%1.desktop").arg(AppId);
    QTest::newRow("metainfo") << QStringLiteral("appstreamcli")
                              << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net")}
                              << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId);
}

void TestInstall::desktopToolsAcceptTheFiles()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    // args is the fetched copy, so appending the path leaves the row unchanged.
    const Run run = RunProgram(program, args << QDir(m_prefix).filePath(file));
    QVERIFY2(run.status == 0, run.out.constData());
}

void TestInstall::unwritableProgramFolderKeepsTheDatabaseInTheDataFolder_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("batch interface") << QStringLiteral("veltrio-cli");
    QTest::newRow("desktop program") << QStringLiteral("veltrio");
}

void TestInstall::unwritableProgramFolderKeepsTheDatabaseInTheDataFolder()
{
    QFETCH(QString, program);
    // Both rows share this data folder, so the file is removed first and each program must create
    // it again itself.
    const QString database = m_dataHome + QStringLiteral("/Veltrio/Produtos.MDB");
    QFile::remove(database);
    const QString installed = m_prefix + QStringLiteral("/bin/") + program;

    // veltrio-cli list must exit with 0 and print at least one product.
    if (program == QLatin1String("veltrio-cli")) {
        const QStringList command = AsUnprivileged(installed, {QStringLiteral("list")});
        // command.first() is setpriv when running as root, otherwise the installed program itself.
        const Run list = RunProgram(command.first(), command.mid(1), m_env);
        QVERIFY2(list.status == 0, list.out.constData());
        QVERIFY2(!list.out.trimmed().isEmpty(), "the new database holds the example products");
    } else {
        // The desktop program creates its database at start-up and then waits for the user.
        const QStringList command = AsUnprivileged(installed, {});
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.start(command.first(), command.mid(1));
        QVERIFY(process.waitForStarted());
        // Waits up to 60 seconds; a program that exits early also ends the wait, and the database
        // check below then fails.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(database) || process.state() != QProcess::Running,
                                 60000);
        // The desktop program never quits by itself, so it is killed once the wait ends.
        process.kill();
        process.waitForFinished();
    }
    QVERIFY2(QFile::exists(database), qPrintable(database));
    // Nothing may land in the read-only program folder.
    QVERIFY(!QFile::exists(m_prefix + QStringLiteral("/bin/Produtos.MDB")));
}

void TestInstall::writableProgramFolderToo_data()
{
    // databaseBeside chooses whether a Produtos.MDB is made beside the program before the plain
    // list runs.
    QTest::addColumn<bool>("databaseBeside");
    QTest::newRow("nothing beside the program: the data folder") << false;
    QTest::newRow("a Produtos.MDB beside the program: that one") << true;
}

// Installed with a prefix the user may write (~/.local, as the README shows): the products still
// live in the data folder, so that moving between copies of the program finds them; a database
// that already stands beside the program stays in use.
void TestInstall::writableProgramFolderToo()
{
    QFETCH(bool, databaseBeside);
    // Each row gets a fresh home, so its install and databases start empty; all of it goes when
    // home is destroyed.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString prefix = home.filePath(QStringLiteral(".local"));
    const Run install = RunProgram(QStringLiteral(VELTRIO_CMAKE_COMMAND),
                                   {QStringLiteral("--install"), QStringLiteral(VELTRIO_BUILD_DIR),
                                    QStringLiteral("--prefix"), prefix});
    QVERIFY2(install.status == 0, install.out.constData());
    const QString bin = prefix + QStringLiteral("/bin");
    const QString dataHome = home.filePath(QStringLiteral(".local/share"));
    const QString inData = dataHome + QStringLiteral("/Veltrio/Produtos.MDB");
    const QString beside = bin + QStringLiteral("/Produtos.MDB");

    // Starts from m_env to keep the offscreen platform and runtime folder, then moves home and the
    // data folder into the fresh home.
    QProcessEnvironment env = m_env;
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    if (databaseBeside) {
        // A database made there on purpose, holding one product of its own.
        const Run made = RunProgram(bin + QStringLiteral("/veltrio-cli"),
                                    {QStringLiteral("list"), QStringLiteral("--db"), beside}, env);
        QVERIFY2(made.status == 0, made.out.constData());
        // Removing this product marks the database: a list from it lacks the name, while a list
        // from a new data-folder database shows it.
        const Run removed =
            RunProgram(bin + QStringLiteral("/veltrio-cli"),
                       {QStringLiteral("remove"), QStringLiteral("--db"), beside,
                        QStringLiteral("--"), QStringLiteral("Furadeira de Impacto 650 W")},
                       env);
        QVERIFY2(removed.status == 0, removed.out.constData());
    }
    // With no --db the program picks the database itself.
    const Run list =
        RunProgram(bin + QStringLiteral("/veltrio-cli"), {QStringLiteral("list")}, env);
    QVERIFY2(list.status == 0, list.out.constData());
    // Worked case: with nothing beside the program, a new data-folder database lists the product;
    // with the marked database beside it, the product is absent.
    QCOMPARE(list.out.contains("Furadeira de Impacto 650 W"), !databaseBeside);
    // Exactly one of the two database files exists afterwards.
    QCOMPARE(QFile::exists(inData), !databaseBeside);
    QCOMPARE(QFile::exists(beside), databaseBeside);
}

VELTRIO_TEST_MAIN(TestInstall)
#include "tst_install.moc"
