/*
 * Runs the gsd command on the configuration Cfg and compares the files it writes with stored ones
 * byte for byte. A test first writes the communication parameters to the configuration's parameter
 * file, then calls gsd() and looks at the status, both outputs and the folder. Status 0 means
 * written, 1 refused or a question left open, 2 a wrong command line, and 3 a file that could not
 * be read or written. Questions are not asked interactively: the text goes to standard error, and
 * a second run with --force is the consent. Each row starts with a new fixture, in which the
 * parameter file does not exist yet.
 */
#include "CliFixture.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "workspace/Workspace.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The folder is a string literal set by the build, so the path does not depend on the fixture's
// temporary folder.
QByteArray fixture(const QString& name) {
    return TestFiles::read(QStringLiteral(IMAGE_FIXTURES "/") + name);
}

// The counts are passed as text and not as numbers, so that a test can also write "none" or an
// empty value into the file.
QByteArray parGen(const char* in, const char* out) {
    return ParGenFixture::document({QStringLiteral("Device_Type=0"), QStringLiteral("Profi_NB_IN=") + QLatin1String(in),
                                    QStringLiteral("Profi_NB_OUT=") + QLatin1String(out)});
}

} // namespace

class TestCliGsd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesFile_data();
    void writesFile();
    void relativeFileFollowsWorkingDirectory();
    void existingFileNeedsForce();
    void noDataNeedsForce_data();
    void noDataNeedsForce();
    void devicePicturesBesideTheFile();
    void differentDevicePicturesNeedForce();
    void overwriteQuestionNotesChangedModules_data();
    void overwriteQuestionNotesChangedModules();
    void refusedWithoutParameters();
    void unreadableParameters();
    void unwritableFile();
    void configurationMustExist();
    void usage_data();
    void usage();

private:
    // Puts the command's name in front of the arguments and runs it inside this process.
    CliRun gsd(const QStringList& arguments) {
        return m_fixture->cli.run(QStringList{QStringLiteral("gsd")} + arguments);
    }
    QString out(const char* name) const { return m_fixture->dir.filePath(QLatin1String(name)); }
    // A pointer, so that init can replace the whole fixture and with it the temporary folder.
    std::unique_ptr<CliFixture> m_fixture;
};

void TestCliGsd::init() {
    m_fixture = std::make_unique<CliFixture>();
}

void TestCliGsd::writesFile_data() {
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("report");

    // The reports agree with modules of at most 64 bytes, inputs and outputs apart: 100 inputs
    // take two, 64 and 36, and the 20 outputs a third. The row with 64 inputs needs just one.
    QTest::addRow("100/20, Gateway") << parGen("100", "20") << "Gateway"
                                     << "Gateway.gsd"
                                     << "gsd_100_20.gsd"
                                     << "GSD written: 3 modules, 100 input bytes and 20 output bytes";
    // The ending is recognised in capitals too and then left as typed, not doubled or changed.
    QTest::addRow("Gateway.GSD kept") << parGen("100", "20") << "Gateway.GSD"
                                      << "Gateway.GSD"
                                      << "gsd_100_20.gsd"
                                      << "GSD written: 3 modules, 100 input bytes and 20 output bytes";
    // Another ending is kept as part of the name and .gsd is added after it.
    QTest::addRow("Gateway.txt") << parGen("0", "10") << "Gateway.txt"
                                 << "Gateway.txt.gsd"
                                 << "gsd_0_10.gsd"
                                 << "GSD written: 1 module, 0 input bytes and 10 output bytes";
    // The end of the name decides; an earlier .gsd within it has no effect.
    QTest::addRow("a.gsd.backup.gsd") << parGen("64", "0") << "a.gsd.backup.gsd"
                                      << "a.gsd.backup.gsd"
                                      << "gsd_64_0.gsd"
                                      << "GSD written: 1 module, 64 input bytes and 0 output bytes";
}

void TestCliGsd::writesFile() {
    QFETCH(QByteArray, parameters);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QFETCH(QString, report);

    // The command takes its counts from this file, so it has to be written before the run.
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, parameters));
    const CliRun run = gsd({QStringLiteral("Cfg"), m_fixture->dir.filePath(chosen)});
    // The error text is compared before the status, so that a failure shows the message and not
    // just a number.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QDir::toNativeSeparators(m_fixture->dir.filePath(written)) + QLatin1Char('\n') + report +
                          QLatin1Char('\n'));
    QCOMPARE(TestFiles::read(m_fixture->dir.filePath(written)), fixture(expected));
}

void TestCliGsd::relativeFileFollowsWorkingDirectory() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, parGen("65", "0")));
    const QString work = m_fixture->dir.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    // Read first: on Windows the fixtures' path has no drive, and the working directory's is another.
    const QByteArray expected = fixture(QStringLiteral("gsd_65_0.gsd"));
    QVERIFY(!expected.isEmpty());
    // The commands run in this process, so they see its working directory.
    const auto restore = qScopeGuard([before = QDir::currentPath()] { QDir::setCurrent(before); });
    // The guard took the old directory before this change and sets it back even when a check below
    // leaves the test early. Otherwise later tests would run in a folder that is removed with the
    // fixture.
    QVERIFY(QDir::setCurrent(work));
    const CliRun run = gsd({QStringLiteral("Cfg"), QStringLiteral("Station")});
    QCOMPARE(run.status, 0);
    QCOMPARE(TestFiles::read(work + QStringLiteral("/Station.gsd")), expected);
}

void TestCliGsd::existingFileNeedsForce() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, parGen("244", "244")));
    QVERIFY(TestFiles::write(out("Gateway.gsd"), "earlier"));

    // A file that is no description of this gateway offers other modules than the new one.
    CliRun run = gsd({QStringLiteral("Cfg"), out("Gateway")});
    // The question counts as a refusal as long as nobody has consented.
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringLiteral("Cfg: File already exists! Do you want to overwrite the file? Its modules differ "
                                     "from the new ones: the master must be configured again.\n"));
    QCOMPARE(run.out, QString());
    // The old content must still be there: asking after the file had been opened for writing would
    // already have emptied it.
    QCOMPARE(TestFiles::read(out("Gateway.gsd")), QByteArray("earlier"));

    // Here --force stands between the names, in other tests after them; both places are accepted.
    run = gsd({QStringLiteral("Cfg"), QStringLiteral("--force"), out("Gateway")});
    QCOMPARE(run.status, 0);
    QCOMPARE(TestFiles::read(out("Gateway.gsd")), fixture(QStringLiteral("gsd_244_244.gsd")));
}

void TestCliGsd::overwriteQuestionNotesChangedModules_data() {
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<bool>("noted");
    // The stored file was made from the same counts, so the question comes without the note about
    // the master.
    QTest::addRow("same modules") << "gsd_100_20.gsd" << parGen("100", "20") << false;
    QTest::addRow("same modules, 65/0") << "gsd_65_0.gsd" << parGen("65", "0") << false;
    // The number of modules stays at three, but the last input module grows from 36 to 37 bytes:
    // lengths are compared and not just the count.
    QTest::addRow("last input module longer") << "gsd_100_20.gsd" << parGen("101", "20") << true;
    // 65 inputs need two modules, 64 and 1, while 64 fit into one.
    QTest::addRow("one module less") << "gsd_65_0.gsd" << parGen("64", "0") << true;
    // One module of 10 bytes on both sides; the direction alone differs, and that is enough for
    // the note.
    QTest::addRow("input became output") << "gsd_0_10.gsd" << parGen("10", "0") << true;
}

void TestCliGsd::overwriteQuestionNotesChangedModules() {
    QFETCH(QString, existing);
    QFETCH(QByteArray, parameters);
    QFETCH(bool, noted);

    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, parameters));
    QVERIFY(TestFiles::write(out("Gateway.gsd"), fixture(existing)));
    const QString question = QStringLiteral("File already exists! Do you want to overwrite the file?");
    const QString note = QStringLiteral(" Its modules differ from the new ones: the master must be configured again.");
    CliRun run = gsd({QStringLiteral("Cfg"), out("Gateway.gsd")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringLiteral("Cfg: ") + question + (noted ? note : QString()) + QLatin1Char('\n'));
    // The existing description is untouched after the question, whether or not its modules differ.
    QCOMPARE(TestFiles::read(out("Gateway.gsd")), fixture(existing));

    run = gsd({QStringLiteral("Cfg"), out("Gateway.gsd"), QStringLiteral("--force")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    // The counts vary from row to row, so only the end of the report is compared.
    QVERIFY2(run.out.endsWith(QLatin1String(" output bytes\n")), qPrintable(run.out));
}

void TestCliGsd::noDataNeedsForce_data() {
    QTest::addColumn<QByteArray>("parameters");
    QTest::addRow("0/0") << parGen("0", "0");
    // The file is valid but has neither count; a missing count is treated as 0.
    QTest::addRow("counts missing") << ParGenFixture::document({QStringLiteral("Profi_ID=2")});
    // Text that is no number, and an empty value, count as 0 too and do not stop the command with
    // a read error.
    QTest::addRow("not numbers") << parGen("none", "");
}

// A file without input and output bytes offers no module: no master can use it.
void TestCliGsd::noDataNeedsForce() {
    QFETCH(QByteArray, parameters);
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, parameters));
    CliRun run = gsd({QStringLiteral("Cfg"), out("x.gsd")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringLiteral("Cfg: No input and no output bytes: the GSD file would offer no module, so no "
                                     "PROFIBUS master could exchange data with the gateway.\n"));
    QCOMPARE(run.out, QString());
    // The pictures that go with a GSD file must not appear either, anywhere in the folder: the
    // refusal comes before the first write.
    QCOMPARE(TestFiles::everything(m_fixture->dir.path()).filter(QStringLiteral(".bmp")), QStringList());
    QVERIFY(!QFileInfo::exists(out("x.gsd")));

    // With consent the file is written even though it offers no module, and the report says so
    // with three zeros.
    run = gsd({QStringLiteral("Cfg"), out("x.gsd"), QStringLiteral("--force")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QDir::toNativeSeparators(out("x.gsd")) +
                          QStringLiteral("\nGSD written: 0 modules, 0 input bytes and 0 output bytes\n"));
    QCOMPARE(TestFiles::read(out("x.gsd")), fixture(QStringLiteral("gsd_0_0.gsd")));
}

void TestCliGsd::devicePicturesBesideTheFile() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, parGen("1", "1")));
    const QString dir = m_fixture->dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(dir));
    // The status alone is checked here; the pictures are compared next.
    QCOMPARE(gsd({QStringLiteral("Cfg"), dir + QStringLiteral("/One")}).status, 0);
    QCOMPARE(TestFiles::read(dir + QStringLiteral("/DPV0_1N.bmp")), fixture(QStringLiteral("DPV0_1N.bmp")));
    QCOMPARE(TestFiles::read(dir + QStringLiteral("/DPV0_1S.bmp")), fixture(QStringLiteral("DPV0_1S.bmp")));
    // A second GSD file in the same folder finds the same pictures there and asks nothing.
    const CliRun second = gsd({QStringLiteral("Cfg"), dir + QStringLiteral("/Two")});
    QCOMPARE(second.err, QString());
    QCOMPARE(second.status, 0);
    // Four files after two runs: both descriptions share one pair of pictures. The list is in
    // brackets because the preprocessor would take the commas inside the braces for further
    // arguments of the macro.
    QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("DPV0_1N.bmp"), QStringLiteral("DPV0_1S.bmp"), QStringLiteral("One.gsd"),
                          QStringLiteral("Two.gsd")}));
}

void TestCliGsd::differentDevicePicturesNeedForce() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, parGen("1", "1")));
    // One of the two pictures differs and the other is absent, so the message must name this one
    // alone.
    QVERIFY(TestFiles::write(out("DPV0_1S.bmp"), "another picture"));
    CliRun run = gsd({QStringLiteral("Cfg"), out("Gateway")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringLiteral("Cfg: The device pictures DPV0_1S.bmp exist already with other content. Do you "
                                     "want to replace them?\n"));
    // Nothing is written: not the file, not the other picture.
    QVERIFY(!QFileInfo::exists(out("Gateway.gsd")));
    QVERIFY(!QFileInfo::exists(out("DPV0_1N.bmp")));
    QCOMPARE(TestFiles::read(out("DPV0_1S.bmp")), QByteArray("another picture"));

    // Consent covers the pictures as well as the description: the foreign picture is replaced and
    // the file written.
    run = gsd({QStringLiteral("Cfg"), out("Gateway"), QStringLiteral("--force")});
    QCOMPARE(run.status, 0);
    QCOMPARE(TestFiles::read(out("DPV0_1S.bmp")), fixture(QStringLiteral("DPV0_1S.bmp")));
    QVERIFY(QFileInfo::exists(out("Gateway.gsd")));
}

// The new fixture has no parameter file. That is a step the user has not done yet, so the status
// is 1 and the message says what to do first.
void TestCliGsd::refusedWithoutParameters() {
    const CliRun run = gsd({QStringLiteral("Cfg"), out("Gateway.gsd")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err,
             QStringLiteral("Cfg: Error! Please set the Set Communication Parameter before to create the GSD file\n"));
    QVERIFY(!QFileInfo::exists(out("Gateway.gsd")));
}

void TestCliGsd::unreadableParameters() {
    // The element is never closed, so the file exists but cannot be parsed. Unlike a missing file
    // this is a read error with status 3, and the message names the file.
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, "<GeneralParameter>"));
    const CliRun run = gsd({QStringLiteral("Cfg"), out("Gateway.gsd")});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains(QLatin1String("ParGen.xml")), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(out("Gateway.gsd")));
}

void TestCliGsd::unwritableFile() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, parGen("1", "1")));
    // The folder "missing" does not exist, and the command is expected to fail rather than make
    // it.
    const CliRun run = gsd({QStringLiteral("Cfg"), out("missing/Gateway.gsd")});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains(QLatin1String("Gateway.gsd")), qPrintable(run.err));
}

void TestCliGsd::configurationMustExist() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, parGen("1", "1")));
    // The second name would lead back to the real Cfg if it were simply joined to the path of the
    // configurations, and the third to a folder that exists. Both have to be refused like an
    // unknown name, so a name cannot be used as a path.
    for (const char* name : {"Other", "../PROJECTS/Cfg", ".."}) {
        const CliRun run = gsd({QLatin1String(name), out("Gateway.gsd")});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QLatin1String(name) + QStringLiteral(": Error! Project not Valid\n"));
    }
    // Checked once after all three runs, since a file written by any of them would still be there.
    QVERIFY(!QFileInfo::exists(out("Gateway.gsd")));
}

void TestCliGsd::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("nothing") << QStringList();
    // The file has no default: a configuration alone is not enough.
    QTest::addRow("no file") << QStringList{QStringLiteral("Cfg")};
    QTest::addRow("three names") << QStringList{QStringLiteral("Cfg"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::addRow("unknown option") << QStringList{QStringLiteral("Cfg"), QStringLiteral("a"), QStringLiteral("--yes")};
}

void TestCliGsd::usage() {
    QFETCH(QStringList, arguments);
    const CliRun run = gsd(arguments);
    QCOMPARE(run.status, 2);
    // The reason in front of the usage text differs from row to row, so only the end is compared.
    QVERIFY2(run.err.endsWith(QStringLiteral(". Usage: fabricator-cli ") +
                              QStringLiteral("gsd NAME FILE [--force] [--json]") + QLatin1Char('\n')),
             qPrintable(run.err));
    // Reason and usage share a single line, which scripts and logs can take as one message.
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
}

// Starts the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCliGsd)
#include "tst_CliGsd.moc"
