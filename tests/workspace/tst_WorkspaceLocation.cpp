#include "TestFiles.h"
#include "workspace/WorkspaceLocation.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestWorkspaceLocation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void portableKeepsWorkspaceBesideExecutable_data();
    void portableKeepsWorkspaceBesideExecutable();
    void installedUsesPerUserDirectory();
    void readOnlyFolderCopiesLanguagesBesideIt();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_perUser;
};

void TestWorkspaceLocation::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    m_perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void TestWorkspaceLocation::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_perUser).removeRecursively();
}

void TestWorkspaceLocation::portableKeepsWorkspaceBesideExecutable_data() {
    QTest::addColumn<QString>("executableDir");
    QTest::addRow("any directory") << "Fabricator";
    QTest::addRow("a bin directory without installed data") << "tools/bin";
}

void TestWorkspaceLocation::portableKeepsWorkspaceBesideExecutable() {
    QFETCH(QString, executableDir);
    const QString dir = m_dir->filePath(executableDir);
    QVERIFY(QDir().mkpath(dir));

    const WorkspaceLocation location = locateWorkspace(dir);
    QCOMPARE(location.dir, dir);
    QVERIFY(!location.perUser);
    prepareWorkspace(location);
    QVERIFY(!QFileInfo::exists(m_perUser));
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestWorkspaceLocation::installedUsesPerUserDirectory() {
    const QString bin = m_dir->filePath(QStringLiteral("usr/bin"));
    const QString shipped = m_dir->filePath(QStringLiteral("usr/share/fabricator/LANGUAGE"));
    QVERIFY(QDir().mkpath(bin));
    for (const char* name : {"Deutsch.lng", "Deutsch.bmp", "DefaultFlag.bmp", "README.txt"})
        QVERIFY(TestFiles::write(shipped + QLatin1Char('/') + QLatin1String(name), name));

    const WorkspaceLocation first = locateWorkspace(bin);
    QVERIFY(first.perUser);
    QVERIFY(first.firstUse);
    QCOMPARE(first.dir, m_perUser);
    prepareWorkspace(first);
    QCOMPARE(
        QDir(m_perUser + QStringLiteral("/LANGUAGE")).entryList(QDir::Files, QDir::Name),
        (QStringList{QStringLiteral("DefaultFlag.bmp"), QStringLiteral("Deutsch.bmp"), QStringLiteral("Deutsch.lng")}));
    QCOMPARE(TestFiles::read(m_perUser + QStringLiteral("/LANGUAGE/Deutsch.lng")), QByteArray("Deutsch.lng"));

    // Copied once: a language the user removed does not come back.
    QVERIFY(QFile::remove(m_perUser + QStringLiteral("/LANGUAGE/Deutsch.lng")));
    const WorkspaceLocation later = locateWorkspace(bin);
    QVERIFY(later.perUser);
    QVERIFY(!later.firstUse);
    prepareWorkspace(later);
    QVERIFY(!QFileInfo::exists(m_perUser + QStringLiteral("/LANGUAGE/Deutsch.lng")));
    QVERIFY(QDir(bin).isEmpty());
}

// A folder the user cannot write, as Program Files is on Windows, with the languages beside the program.
void TestWorkspaceLocation::readOnlyFolderCopiesLanguagesBesideIt() {
    const QString folder = m_dir->filePath(QStringLiteral("Program Files/Fabricator"));
    for (const char* name : {"Italiano.lng", "Italiano.bmp"})
        QVERIFY(TestFiles::write(folder + QStringLiteral("/LANGUAGE/") + QLatin1String(name), name));

    const WorkspaceLocation location = locateWorkspace(folder, false);
    QVERIFY(location.perUser);
    QVERIFY(location.firstUse);
    QCOMPARE(location.dir, m_perUser);
    prepareWorkspace(location);
    QCOMPARE(QDir(m_perUser + QStringLiteral("/LANGUAGE")).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("Italiano.bmp"), QStringLiteral("Italiano.lng")}));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("LANGUAGE")});

    // The same folder, writable, is a portable workspace.
    QCOMPARE(locateWorkspace(folder, true).dir, folder);
}

QTEST_APPLESS_MAIN(TestWorkspaceLocation)
#include "tst_WorkspaceLocation.moc"
