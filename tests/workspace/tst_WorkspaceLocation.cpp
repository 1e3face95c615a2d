/*
 * Checks where the program keeps its workspace: beside the executable for a portable copy, or in
 * the user's data directory for an installed or unwritable one. Each test builds a folder layout
 * in a temporary directory, passes it to locateWorkspace, then hands the result to
 * prepareWorkspace and inspects both places. The per-user directory is shared by all tests, so it
 * is removed before each one to make firstUse meaningful.
 */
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
    void installedFolderUsesPerUserDirectory_data();
    void installedFolderUsesPerUserDirectory();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_perUser;
};

void TestWorkspaceLocation::initTestCase() {
    // Test mode must be on before the path is asked for. Otherwise m_perUser would be the user's
    // real data directory, which init() deletes with all its content.
    QStandardPaths::setTestModeEnabled(true);
    m_perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void TestWorkspaceLocation::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // Runs before each data row too. A directory left by an earlier test would make firstUse false
    // and keep the languages from being copied.
    QDir(m_perUser).removeRecursively();
}

void TestWorkspaceLocation::portableKeepsWorkspaceBesideExecutable_data() {
    QTest::addColumn<QString>("executableDir");
    // An entry in the directory: a directory when it ends in a slash.
    QTest::addColumn<QString>("entry");
    QTest::addRow("any directory") << "Fabricator" << QString();
    // The name "bin" alone does not make an installation; installedUsesPerUserDirectory adds the
    // shared language folder that does.
    QTest::addRow("a bin directory without installed data") << "tools/bin" << QString();
    // The uninstaller counts as a file with exactly that name, so neither a directory of that name
    // nor, in the next row, another program's uninstaller marks the folder as installed.
    QTest::addRow("a directory named as the uninstaller") << "Fabricator" << FABRICATOR_UNINSTALLER "/";
    QTest::addRow("another program") << "Fabricator"
                                     << "Uninstall other.exe";
}

void TestWorkspaceLocation::portableKeepsWorkspaceBesideExecutable() {
    QFETCH(QString, executableDir);
    QFETCH(QString, entry);
    const QString dir = m_dir->filePath(executableDir);
    QVERIFY(QDir().mkpath(dir));
    QStringList entries;
    if (!entry.isEmpty()) {
        if (entry.endsWith(QLatin1Char('/')))
            QVERIFY(QDir(dir).mkdir(entry));
        else
            QVERIFY(TestFiles::write(dir + QLatin1Char('/') + entry, "MZ"));
        // entryList() returns names without the trailing slash, so it is cut off here for the
        // comparison at the end.
        entries.append(entry.chopped(entry.endsWith(QLatin1Char('/')) ? 1 : 0));
    }

    const WorkspaceLocation location = locateWorkspace(dir);
    QCOMPARE(location.dir, dir);
    QVERIFY(!location.perUser);
    prepareWorkspace(location);
    // For a portable location prepareWorkspace must not create the per-user directory. The listing
    // below includes hidden files, so anything left behind by the check for write access would
    // show as well.
    QVERIFY(!QFileInfo::exists(m_perUser));
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
}

void TestWorkspaceLocation::installedUsesPerUserDirectory() {
    const QString bin = m_dir->filePath(QStringLiteral("usr/bin"));
    const QString shipped = m_dir->filePath(QStringLiteral("usr/share/fabricator/LANGUAGE"));
    QVERIFY(QDir().mkpath(bin));
    // Each file holds its own name as content, so a copy can be traced to its source. README.txt
    // is the counterexample: it must be missing from the copied files.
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
    // The per-user directory exists by now, so this is no longer the first use and
    // prepareWorkspace has to skip the copying.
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

    // The second argument states whether the folder can be written. The temporary folder really is
    // writable, so the unwritable case is passed in rather than set up through permissions.
    const WorkspaceLocation location = locateWorkspace(folder, false);
    QVERIFY(location.perUser);
    QVERIFY(location.firstUse);
    QCOMPARE(location.dir, m_perUser);
    prepareWorkspace(location);
    QCOMPARE(QDir(m_perUser + QStringLiteral("/LANGUAGE")).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("Italiano.bmp"), QStringLiteral("Italiano.lng")}));
    // The program folder must gain nothing. The check after it runs while the per-user directory
    // exists, so that directory alone does not turn a writable folder into an installed one.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("LANGUAGE")});

    // The same folder, writable, is a portable workspace.
    QCOMPARE(locateWorkspace(folder, true).dir, folder);
}

// The folder that the Windows installer filled, with its uninstaller: the user's workspace, whether the
// folder can be written (to an administrator, or a program run elevated) or not.
void TestWorkspaceLocation::installedFolderUsesPerUserDirectory_data() {
    QTest::addColumn<bool>("writable");
    QTest::addRow("not writable") << false;
    QTest::addRow("writable") << true;
}

void TestWorkspaceLocation::installedFolderUsesPerUserDirectory() {
    QFETCH(bool, writable);
    const QString folder = m_dir->filePath(QStringLiteral("Program Files/Fabricator"));
    // A file with the uninstaller's name is enough to mark the folder as installed; the two bytes
    // in it are a placeholder.
    QVERIFY(TestFiles::write(folder + QStringLiteral("/" FABRICATOR_UNINSTALLER), "MZ"));
    QVERIFY(TestFiles::write(folder + QStringLiteral("/LANGUAGE/Español.lng"), "Español"));

    const WorkspaceLocation location = locateWorkspace(folder, writable);
    QVERIFY(location.perUser);
    QVERIFY(location.firstUse);
    QCOMPARE(location.dir, m_perUser);
    // The languages are taken from beside the program here, not from a share directory as in the
    // bin layout. The ñ in the file name and content must survive the copy.
    QCOMPARE(location.shippedLanguages, folder + QStringLiteral("/LANGUAGE"));
    prepareWorkspace(location);
    QCOMPARE(TestFiles::read(m_perUser + QStringLiteral("/LANGUAGE/Español.lng")), QByteArray("Español"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("LANGUAGE"), QStringLiteral(FABRICATOR_UNINSTALLER)}));
    // The folder is writable here: the write test finds it so, and the uninstaller still decides.
    QCOMPARE(locateWorkspace(folder).dir, m_perUser);
}

QTEST_APPLESS_MAIN(TestWorkspaceLocation)
#include "tst_WorkspaceLocation.moc"
