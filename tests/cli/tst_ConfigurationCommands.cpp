#include "CliRunner.h"
#include "TestFiles.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestConfigurationCommands : public QObject {
    Q_OBJECT
private slots:
    void init();

    void newCreatesAndPrintsDirectory();
    void newRefuses_data();
    void newRefuses();
    void usageErrors_data();
    void usageErrors();
    void listShowsWhatTheOpenDialogShows();
    void listOfNoConfigurationsIsEmpty();

private:
    CliRun run(const QStringList& arguments) { return m_cli->run(arguments); }
    QStringList everything() const { return TestFiles::everything(m_root->path()); }

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<CliRunner> m_cli;
    QString m_workspace;
    QString m_projects;
};

void TestConfigurationCommands::init() {
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_workspace = m_root->path() + u"/ws"_s;
    m_projects = m_workspace + u"/PROJECTS"_s;
    QVERIFY(QDir().mkpath(m_projects));
    m_cli = std::make_unique<CliRunner>(m_workspace);
}

void TestConfigurationCommands::newCreatesAndPrintsDirectory() {
    const CliRun result = run({u"new"_s, u" Plant 7 "_s});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, m_projects + u"/ Plant 7 \n"_s);
    QCOMPARE(result.err, QString());
    QVERIFY(QFileInfo(m_projects + u"/ Plant 7 /bin"_s).isDir());
    // The command line never writes the settings.
    QVERIFY(!QFileInfo::exists(m_workspace + u"/Fabricator.xml"_s));
}

void TestConfigurationCommands::newRefuses_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString notValid = u"Error! Name project is not valid\n"_s;
    QTest::addRow("empty") << "" << u"Error! Name Project is not valid\n"_s;
    QTest::addRow("existing") << "Existing" << u"Error! Name project is not valid because directory already exists\n"_s;
    QTest::addRow("parent then name") << "../outside" << notValid;
    QTest::addRow("subdirectory") << "a/b" << notValid;
    QTest::addRow("parent") << ".." << notValid;
    QTest::addRow("current") << "." << notValid;
    QTest::addRow("backslash") << "a\\b" << notValid;
    QTest::addRow("line feed") << "a\nb" << notValid;
}

void TestConfigurationCommands::newRefuses() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QVERIFY(QDir().mkdir(m_projects + u"/Existing"_s));
    run({u"list"_s}); // lets the workspace create its directories first
    const QStringList before = everything();

    const CliRun result = run({u"new"_s, name});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    // The refusal names the configuration.
    QCOMPARE(result.err, name.isEmpty() ? message : name + u": "_s + message);
    QCOMPARE(everything(), before);
}

void TestConfigurationCommands::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("new without a name") << QStringList{u"new"_s};
    QTest::addRow("new with two names") << QStringList{u"new"_s, u"a"_s, u"b"_s};
    QTest::addRow("list with an argument") << QStringList{u"list"_s, u"a"_s};
}

void TestConfigurationCommands::usageErrors() {
    QFETCH(QStringList, arguments);
    const CliRun result = run(arguments);
    QCOMPARE(result.status, 2);
    QVERIFY(!result.err.isEmpty());
    QCOMPARE(QDir(m_projects).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestConfigurationCommands::listShowsWhatTheOpenDialogShows() {
    for (const QString& dir : {u"Alpha"_s, u"beta"_s, u".hidden"_s, u"Alpha/nested"_s})
        QVERIFY(QDir().mkpath(m_projects + QLatin1Char('/') + dir));
    QVERIFY(TestFiles::write(m_projects + u"/notes.txt"_s, "x"));
    for (const QString& dir : {u"Süd"_s, u"Line 10"_s, u"line 3"_s, u"Line 2"_s})
        QVERIFY(QDir().mkpath(m_projects + QLatin1Char('/') + dir));

    // In the order the Open dialog lists them: natural, without regard to case.
    const CliRun result = run({u"list"_s});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, u"Alpha\nbeta\nLine 2\nline 3\nLine 10\nSüd\n"_s);
}

void TestConfigurationCommands::listOfNoConfigurationsIsEmpty() {
    const CliRun result = run({u"list"_s});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QString());
}

QTEST_GUILESS_MAIN(TestConfigurationCommands)
#include "tst_ConfigurationCommands.moc"
