/*
 * Tests copying, exporting, importing and deleting configurations against real files below a
 * temporary directory. init() builds a new root and workspace for each test, with the application
 * directory inside that root, so a test can list the whole root with TestFiles::everything()
 * before a call and compare the list afterwards. The export and import tests share one stored
 * document, exported.xml: it has to agree with fixtureValues(), with ExportTime and with the text
 * pieces that the data tables replace, so a change to one of them usually means changing the
 * others. Failures are told apart by kind, Refused or Io, and by the message the workspace holds
 * for a text index.
 */
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "shell/ConfigurationTransfer.h"
#include "workspace/Configurations.h"
#include "workspace/Workspace.h"

#include "ParGenFixture.h"
#include "SaveFailure.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The build must define TRANSFER_FIXTURES as a string literal, since QStringLiteral takes nothing
// else. It names a directory without a slash at the end: exportedFixture() adds one.
const QString Fixtures = QStringLiteral(TRANSFER_FIXTURES);

// The parameters of the exported fixture, as ParGen.xml holds them.
QStringList fixtureValues() {
    // Starts from the fixture's saved values for "1" and replaces five of them. The data tables
    // below look for the results in exported.xml, for example Profi_ID 7 and Profi_NB_OUT 16, so a
    // value changed here makes their replacements miss.
    QStringList values = ParGenFixture::savedValues("1");
    for (const QString& changed :
         {u"Eth_En_Gateway=1"_s, u"Eth_PROTO=1"_s, u"Profi_ID=7"_s, u"Profi_NB_IN=32"_s, u"Profi_NB_OUT=16"_s})
        values = ParGenFixture::with(values, changed);
    return values;
}

// 06:06:07 an hour east of UTC: the file holds the time in UTC.
const QDateTime ExportTime(QDate(2026, 3, 4), QTime(6, 6, 7), QTimeZone(3600));

} // namespace

// QTest runs the private slots as tests. A slot that ends in _data fills the table for the slot it
// is named after, and the test then runs once for each row.
class TestConfigurationTransfer : public QObject {
    Q_OBJECT
private slots:
    // Called by QTest before each test and before each row of a data-driven one, so rows do not
    // see each other's files.
    void init();

    void copyTakesParametersAndImageOnly();
    void copyRefuses_data();
    void copyRefuses();
    void copyThatFailsLeavesNothing();

    void exportWritesTheDocument();
    void exportOfAConfigurationWithoutParameters();
    void exportRefusesWhatIsNoConfiguration();

    void importRefusesDamagedOrForeignFiles_data();
    void importRefusesDamagedOrForeignFiles();
    void importReadsBackWhatExportWrote();
    void importValidatesAsTheDialog_data();
    void importValidatesAsTheDialog();
    void importNeverReplaces();
    void importThatFailsLeavesNothing();

    void deleteRemovesEverythingButWhatLinksPointAt();
    void deleteRemovesTreesOfAnyDepth_data();
    void deleteRemovesTreesOfAnyDepth();
    void deleteClosesTheOpenConfiguration();
    void deleteRefusesWhatIsNoConfiguration();

private:
    // Asked from the workspace at each call, because init() replaces m_ws.
    QString projects() const { return m_ws.Projects_Dir; }
    // Returned as bytes, because the export tests compare whole files and not their decoded text.
    QByteArray exportedFixture() const { return TestFiles::read(Fixtures + u"/exported.xml"_s); }
    // For the tests that replace a piece of the document. They encode the result as UTF-8 again
    // before they write it.
    QString exportedText() const { return QString::fromUtf8(exportedFixture()); }
    // A configuration with the given ParGen.xml elements and a bin/bank.bin.
    void makeConfiguration(const QString& name, const QStringList& values) {
        // A failed QVERIFY records the failure but returns from this helper alone: the calling
        // test goes on with its next statement.
        QVERIFY(TestFiles::write(m_ws.projectPath(name) + u"/ParGen.xml"_s, ParGenFixture::document(values)));
        // The length 3 is needed because the data begins with a zero byte: taken from the literal
        // alone, the array would end there and be empty.
        QVERIFY(TestFiles::write(m_ws.projectPath(name) + u"/bin/bank.bin"_s, QByteArray("\x00\x01\xFF", 3)));
    }
    // Puts a file directly into the temporary root, outside PROJECTS, and returns its full path.
    // Written before a snapshot, it is part of that snapshot.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QString path = m_root->path() + u"/"_s + name;
        // QVERIFY cannot be used here: it leaves the function with a plain return, and this one
        // must return a string. qFatal ends the whole test program instead.
        if (!TestFiles::write(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Held by pointer so that init() can put a new directory in its place. The earlier one is
    // destroyed by that and takes its tree with it.
    std::unique_ptr<QTemporaryDir> m_root;
    // Shared by all tests but reset by init(), or a configuration opened in one test would still
    // be open in the next.
    Workspace m_ws;
};

// The order matters: the workspace is reset first, then given its directory and texts, and
// PROJECTS is made last, at the path the workspace names.
void TestConfigurationTransfer::init() {
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_ws = Workspace();
    // The application directory is one level below the root. Tests can therefore place files
    // beside it, such as outside/secret, that are not in the workspace but still show in a listing
    // of the root.
    m_ws.setAppDir(m_root->path() + u"/app"_s);
    // The expected messages come from m_ws.text(), so the texts have to be loaded again each time
    // the workspace is reset.
    Load_Default_Texts(m_ws);
    QVERIFY(QDir().mkpath(projects()));
    // The writers' lock file, as the start of a program makes it.
    QVERIFY(TestFiles::write(projects() + u"/.lock"_s, {}));
}

// The source is filled with things a copy must leave behind: hidden files, another XML file, a
// log, a subdirectory of bin, and two links. The links lead out of the workspace, so a copy that
// followed one would bring foreign data into the new configuration.
void TestConfigurationTransfer::copyTakesParametersAndImageOnly() {
    makeConfiguration(u"Line 1"_s, fixtureValues());
    const QString source = m_ws.projectPath(u"Line 1"_s);
    QVERIFY(TestFiles::write(source + u"/notes/.hidden"_s, "left behind"));
    QVERIFY(TestFiles::write(source + u"/Device.xml"_s, "left behind"));
    QVERIFY(TestFiles::write(source + u"/bin/old/.hidden"_s, "left behind"));
    QVERIFY(TestFiles::write(source + u"/bin/update.log"_s, "left behind"));
    QVERIFY(TestFiles::write(m_root->path() + u"/outside/secret"_s, "secret"));
    QVERIFY(QFile::link(m_root->path() + u"/outside"_s, source + u"/linked-dir"_s));
    QVERIFY(QFile::link(m_root->path() + u"/outside/secret"_s, source + u"/bin/linked-file"_s));
    // Taken after the last file and link are in place, so that any difference later comes from the
    // copy.
    const QStringList before = TestFiles::everything(source);

    const Result<QString> made = ConfigurationTransfer::copy(m_ws, u"Line 1"_s, u"Line 2"_s);
    QVERIFY2(made.ok(), qPrintable(made.error()));
    const QString copy = m_ws.projectPath(u"Line 2"_s);
    // On success the result holds the full path of the new configuration, not its name.
    QCOMPARE(*made, copy);
    // What the configuration is made of, and nothing else: no log, no memory of a device.
    QCOMPARE(TestFiles::everything(copy),
             QStringList({copy + u"/ParGen.xml"_s, copy + u"/bin"_s, copy + u"/bin/bank.bin"_s}));
    // everything() lists paths and not contents, so the bytes of both files are compared on their
    // own.
    for (const QString& file : {u"/ParGen.xml"_s, u"/bin/bank.bin"_s})
        QCOMPARE(TestFiles::read(copy + file), TestFiles::read(source + file));
    QVERIFY(Configurations::isConfiguration(projects(), u"Line 2"_s));
    // The source is as it was, and nothing else is left in PROJECTS.
    QCOMPARE(TestFiles::everything(source), before);
    // Hidden entries are asked for too, so a leftover working directory whose name begins with a
    // dot would fail the comparison.
    QCOMPARE(QDir(projects()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({u".lock"_s, u"Line 1"_s, u"Line 2"_s}));
}

void TestConfigurationTransfer::copyRefuses_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("text");

    QTest::addRow("empty name") << "Line 1"
                                << "" << TextIndex::NameEmpty;
    QTest::addRow("existing name") << "Line 1"
                                   << "Other" << TextIndex::NameExists;
    // Copying a configuration onto itself gets the same answer as any other name that is taken.
    QTest::addRow("the source's own name") << "Line 1"
                                           << "Line 1" << TextIndex::NameExists;
    QTest::addRow("subdirectory") << "Line 1"
                                  << "a/b" << TextIndex::NameNotValid;
    QTest::addRow("parent") << "Line 1"
                            << ".." << TextIndex::NameNotValid;
    // A plain file in PROJECTS also occupies the name, but the message is NameNotValid: NameExists
    // is what the rows with an existing configuration expect.
    QTest::addRow("a file of that name") << "Line 1"
                                         << "file" << TextIndex::NameNotValid;
    QTest::addRow("missing source") << "Gone"
                                    << "New" << TextIndex::ProjectNotValid;
    QTest::addRow("source outside PROJECTS") << "../outside"
                                             << "New" << TextIndex::ProjectNotValid;
    // The link leads to a valid configuration and is refused all the same: a source has to be a
    // directory of its own in PROJECTS.
    QTest::addRow("source is a link") << "Link"
                                      << "New" << TextIndex::ProjectNotValid;
}

// Sets up all that the table's rows refer to, whichever row is running, then checks the kind of
// failure, the message and the untouched tree.
void TestConfigurationTransfer::copyRefuses() {
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(int, text);
    makeConfiguration(u"Line 1"_s, fixtureValues());
    makeConfiguration(u"Other"_s, {});
    QVERIFY(TestFiles::write(projects() + u"/file"_s, "x"));
    // This is where "../outside" leads from PROJECTS. It exists and has a bin directory, so the
    // row does not pass merely because the source is missing.
    QVERIFY(QDir().mkpath(m_root->path() + u"/app/outside/bin"_s));
    QVERIFY(QFile::link(m_ws.projectPath(u"Line 1"_s), projects() + u"/Link"_s));
    // Lists the whole root and not just PROJECTS, so that something created through "..", "a/b" or
    // the link would show as well.
    const QStringList before = TestFiles::everything(m_root->path());

    const Result<QString> made = ConfigurationTransfer::copy(m_ws, source, name);
    QVERIFY(!made.ok());
    QCOMPARE(made.failure().kind, Failure::Kind::Refused);
    QCOMPARE(made.error(), m_ws.text(text));
    QCOMPARE(TestFiles::everything(m_root->path()), before);
}

void TestConfigurationTransfer::copyThatFailsLeavesNothing() {
    makeConfiguration(u"Line 1"_s, fixtureValues());
    const QStringList before = TestFiles::everything(m_root->path());
    // Declared outside the block so that it outlives it. It starts as a success, so the check
    // below can pass only if copy() has put a failure there.
    Result<QString> made = QString();
    {
        // The block confines the forced save failure to the one call. The checks after it run
        // under normal conditions.
        FAIL_SAVES_IN(failing, projects());
        made = ConfigurationTransfer::copy(m_ws, u"Line 1"_s, u"Line 2"_s);
    }
    QVERIFY(!made.ok());
    // The names were acceptable and the failure came from writing, so the kind is Io and not
    // Refused.
    QCOMPARE(made.failure().kind, Failure::Kind::Io);
    QCOMPARE(TestFiles::everything(m_root->path()), before);
}

void TestConfigurationTransfer::exportWritesTheDocument() {
    makeConfiguration(u"Plant & Line 2"_s, fixtureValues());
    const QString file = m_root->path() + u"/out.xml"_s;
    // The time is passed in rather than taken from the clock, which is what makes a comparison
    // with a stored file possible. ExportTime, 06:06:07 one hour east, appears in it as
    // 2026-03-04T05:06:07Z.
    const Result<QString> written = ConfigurationTransfer::exportTo(m_ws, u"Plant & Line 2"_s, file, ExportTime);
    QVERIFY2(written.ok(), qPrintable(written.error()));
    QCOMPARE(*written, file);
    QCOMPARE(TestFiles::read(file), exportedFixture());

    // An earlier file is replaced.
    QVERIFY(TestFiles::write(file, "earlier"));
    QVERIFY(ConfigurationTransfer::exportTo(m_ws, u"Plant & Line 2"_s, file, ExportTime).ok());
    QCOMPARE(TestFiles::read(file), exportedFixture());
}

void TestConfigurationTransfer::exportOfAConfigurationWithoutParameters() {
    // As show prints it: the values the dialog would start from.
    QVERIFY(!Configurations::create(projects(), u"Fresh"_s));
    const QString file = m_root->path() + u"/fresh.xml"_s;
    QVERIFY(ConfigurationTransfer::exportTo(m_ws, u"Fresh"_s, file, ExportTime).ok());
    // No stored document exists for this case, so the export is checked by reading it back and
    // comparing the values.
    const Result<ConfigurationTransfer::Exported> back = ConfigurationTransfer::readExport(m_ws, file);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back->name, u"Fresh"_s);
    // Default-constructed parameters are the starting values meant above: a configuration that has
    // none saved exports these instead of failing.
    QVERIFY(back->parameters == General_Parameters());
}

void TestConfigurationTransfer::exportRefusesWhatIsNoConfiguration() {
    const QString file = m_root->path() + u"/out.xml"_s;
    // A name that does not exist, one that leads out of PROJECTS and a null name all get the same
    // refusal.
    for (const QString& name : {u"Gone"_s, u"../app"_s, QString()}) {
        const Result<QString> written = ConfigurationTransfer::exportTo(m_ws, name, file, ExportTime);
        QCOMPARE(written.failure().kind, Failure::Kind::Refused);
        QCOMPARE(written.error(), m_ws.text(TextIndex::ProjectNotValid));
    }
    // Checked after all three calls: a refusal must come before the target is opened, or an empty
    // file would be left behind.
    QVERIFY(!QFile::exists(file));
}

void TestConfigurationTransfer::importRefusesDamagedOrForeignFiles_data() {
    QTest::addColumn<QString>("from");   // a piece of the exported fixture; empty: the whole file
    QTest::addColumn<QString>("to");     // what stands there instead
    QTest::addColumn<int>("text");       // the message, -1 for the reader's own
    QTest::addColumn<QString>("detail"); // the message's second and third argument, "|" between them

    QTest::addRow("empty file") << ""
                                << "" << -1 << "";
    QTest::addRow("not XML") << ""
                             << "Device_Type=1" << -1 << "";
    // Without this end tag the root's end tag closes the wrong element, so the XML is no longer
    // well-formed and the reader's own message is expected.
    QTest::addRow("cut short") << "</GeneralParameter>"
                               << "" << -1 << "";
    // The piece has no opening bracket, so it matches in the start tag and in the end tag. Both
    // are renamed and the document stays well-formed: what is refused is the root's name.
    QTest::addRow("another root") << "FabricatorConfiguration>"
                                  << "GeneralParameter>" << TextIndex::NotAnExport << "";
    // The rest of the document is unchanged, yet it is refused: an export has to begin with its
    // root element.
    QTest::addRow("a declaration first") << "<FabricatorConfiguration>"
                                         << "<?xml version=\"1.0\"?><FabricatorConfiguration>" << TextIndex::NotAnExport
                                         << "";
    QTest::addRow("no format") << "<Format>1</Format>"
                               << "" << TextIndex::ExportElementMissing << "Format";
    QTest::addRow("format twice") << "<Format>1</Format>"
                                  << "<Format>1</Format><Format>1</Format>" << TextIndex::ExportElementRepeated
                                  << "Format";
    QTest::addRow("format not a number") << "<Format>1</Format>"
                                         << "<Format>one</Format>" << TextIndex::ExportValueNotValid << "Format|one";
    // Formats count from 1, so 0 is an invalid value. The 2 in the next row is a readable number
    // that is merely too high, and gets a message of its own with the number as its only detail.
    QTest::addRow("format zero") << "<Format>1</Format>"
                                 << "<Format>0</Format>" << TextIndex::ExportValueNotValid << "Format|0";
    QTest::addRow("a later format") << "<Format>1</Format>"
                                    << "<Format>2</Format>" << TextIndex::ExportFormatTooNew << "2";
    QTest::addRow("another gateway") << "<Gateway>RI41830</Gateway>"
                                     << "<Gateway>RI99999</Gateway>" << TextIndex::ExportOfOtherGateway << "RI99999";
    QTest::addRow("no gateway") << "<Gateway>RI41830</Gateway>"
                                << "" << TextIndex::ExportElementMissing << "Gateway";
    QTest::addRow("no version") << "<ConfiguratorVersion>2.002</ConfiguratorVersion>"
                                << "" << TextIndex::ExportElementMissing << "ConfiguratorVersion";
    QTest::addRow("no date") << "<Exported>2026-03-04T05:06:07Z</Exported>"
                             << "" << TextIndex::ExportElementMissing << "Exported";
    QTest::addRow("no name") << "<Name>Plant &amp; Line 2</Name>"
                             << "" << TextIndex::ExportElementMissing << "Name";
    // Putting "<Name>A</Name><Name>" in place of the start tag gives two complete elements, A and
    // the original name, without breaking the XML.
    QTest::addRow("two names") << "<Name>"
                               << "<Name>A</Name><Name>" << TextIndex::ExportElementRepeated << "Name";
    // Start and end tag are renamed together, as for the root, so the one thing wrong is that the
    // parameters' element is missing.
    QTest::addRow("no parameters") << "GeneralParameter>"
                                   << "Other>" << TextIndex::ExportElementMissing << "GeneralParameter";
    // A parameter that is absent is an error. It is not filled in with a default, which would
    // change a device's settings unnoticed.
    QTest::addRow("an element missing") << "<Profi_NB_OUT>16</Profi_NB_OUT>"
                                        << "" << TextIndex::ExportElementMissing << "Profi_NB_OUT";
    // The two values differ, 192 and 10, so taking the first or the last without a word would give
    // an address that may not be meant.
    QTest::addRow("an element twice") << "<Eth_IP1>192</Eth_IP1>"
                                      << "<Eth_IP1>192</Eth_IP1><Eth_IP1>10</Eth_IP1>"
                                      << TextIndex::ExportElementRepeated << "Eth_IP1";
    // Values that must be one of a fixed set are refused while reading. Octets, the port and the
    // station number pass the reader and are refused by importAs(), as the rows of
    // importValidatesAsTheDialog_data() show.
    QTest::addRow("device type not an entry")
        << "<Device_Type>1</Device_Type>"
        << "<Device_Type>x</Device_Type>" << TextIndex::ExportValueNotValid << "Device_Type|x";
    QTest::addRow("protocol not an entry")
        << "<Eth_PROTO>1</Eth_PROTO>"
        << "<Eth_PROTO>2</Eth_PROTO>" << TextIndex::ExportValueNotValid << "Eth_PROTO|2";
    QTest::addRow("gateway flag not 1 or 0")
        << "<Eth_En_Gateway>1</Eth_En_Gateway>"
        << "<Eth_En_Gateway>yes</Eth_En_Gateway>" << TextIndex::ExportValueNotValid << "Eth_En_Gateway|yes";
    QTest::addRow("another baud rate") << "<Profi_Baud>10</Profi_Baud>"
                                       << "<Profi_Baud>9</Profi_Baud>" << TextIndex::ExportValueNotValid
                                       << "Profi_Baud|9";
}

void TestConfigurationTransfer::importRefusesDamagedOrForeignFiles() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, text);
    QFETCH(QString, detail);
    QString contents = exportedText();
    // An empty from stands for the whole file. Otherwise all occurrences are replaced, which the
    // rows that rename an element rely on.
    if (from.isEmpty())
        contents = to;
    else
        contents.replace(from, to);
    const QString file = writeFile(u"damaged.xml"_s, contents.toUtf8());
    const QStringList before = TestFiles::everything(m_root->path());

    const Result<ConfigurationTransfer::Exported> read = ConfigurationTransfer::readExport(m_ws, file);
    QVERIFY(!read.ok());
    // Damaged contents count as Io, like a file that cannot be read. Refused is kept for a
    // well-read export that importAs() will not accept.
    QCOMPARE(read.failure().kind, Failure::Kind::Io);
    // Required of the reader's own messages too, so that the user always learns which file was
    // meant.
    QVERIFY2(read.error().contains(QDir::toNativeSeparators(file)), qPrintable(read.error()));
    // For rows with -1 the wording belongs to the XML reader, so no more than the failure, its
    // kind and the file name is checked.
    if (text >= 0) {
        // arg() fills the lowest-numbered marker that is left. The file therefore takes the first
        // place and the parts of detail the next ones: "Format|one" gives Format, then one. An
        // empty detail has no parts and adds nothing.
        QString expected = m_ws.text(text).arg(QDir::toNativeSeparators(file));
        for (const QString& argument : detail.split(u'|', Qt::SkipEmptyParts))
            expected = expected.arg(argument);
        QCOMPARE(read.error(), expected);
    }
    QCOMPARE(TestFiles::everything(m_root->path()), before);
}

// Takes the stored export through reading, importing and exporting again. The last file must equal
// the first, so nothing may be lost or reformatted on the way.
void TestConfigurationTransfer::importReadsBackWhatExportWrote() {
    const QString file = writeFile(u"in.xml"_s, exportedFixture());
    const Result<ConfigurationTransfer::Exported> read = ConfigurationTransfer::readExport(m_ws, file);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->name, u"Plant & Line 2"_s);

    // The name is an argument of its own, since an import may use another than the stored one.
    // Here the stored name is used, with its ampersand decoded.
    const Result<QString> made = ConfigurationTransfer::importAs(m_ws, *read, read->name);
    QVERIFY2(made.ok(), qPrintable(made.error()));
    QCOMPARE(*made, m_ws.projectPath(u"Plant & Line 2"_s));
    QVERIFY(QFileInfo(*made + u"/bin"_s).isDir());
    QVERIFY(Configurations::isConfiguration(projects(), u"Plant & Line 2"_s));
    // The parameters file exactly as the dialog writes it for the fixture's values.
    const QString fixtureParGen = writeFile(u"ParGen.xml"_s, ParGenFixture::document(fixtureValues()));
    // The fixture's document is read and written anew by the program's own functions before the
    // comparison, so what counts is the layout parGenDocument() gives and not the fixture's.
    QCOMPARE(TestFiles::read(*made + u"/ParGen.xml"_s), parGenDocument(*Read_ParGen_File(fixtureParGen)));

    // And it exports to the same file again.
    const QString again = m_root->path() + u"/again.xml"_s;
    QVERIFY(ConfigurationTransfer::exportTo(m_ws, u"Plant & Line 2"_s, again, ExportTime).ok());
    QCOMPARE(TestFiles::read(again), exportedFixture());
}

// These values are well-formed, so readExport() lets them through and importAs() has to refuse
// them. The numbers are indexes for m_ws.text().
void TestConfigurationTransfer::importValidatesAsTheDialog_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("text");

    QTest::addRow("address octet too big") << "<Eth_IP1>192</Eth_IP1>"
                                           << "<Eth_IP1>256</Eth_IP1>" << 157;
    QTest::addRow("mask octet not a number") << "<Eth_SM4>0</Eth_SM4>"
                                             << "<Eth_SM4>abc</Eth_SM4>" << 164;
    // The address of the gateway is checked here because the stored export has Eth_En_Gateway set
    // to 1.
    QTest::addRow("gateway checked when enabled") << "<Eth_GAT4>1</Eth_GAT4>"
                                                  << "<Eth_GAT4>-1</Eth_GAT4>" << 168;
    QTest::addRow("reserved port") << "<Eth_PORT>502</Eth_PORT>"
                                   << "<Eth_PORT>10000</Eth_PORT>" << 169;
    QTest::addRow("station 0") << "<Profi_ID>7</Profi_ID>"
                               << "<Profi_ID>0</Profi_ID>" << 123;
}

// Reading must succeed and importing must fail: the two steps have separate duties, and this test
// shows where the border lies.
void TestConfigurationTransfer::importValidatesAsTheDialog() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, text);
    const QString file = writeFile(u"in.xml"_s, exportedText().replace(from, to).toUtf8());
    const Result<ConfigurationTransfer::Exported> read = ConfigurationTransfer::readExport(m_ws, file);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    // Taken after in.xml is written and read, so it shows that importAs() leaves nothing behind
    // when it refuses the values.
    const QStringList before = TestFiles::everything(m_root->path());

    const Result<QString> made = ConfigurationTransfer::importAs(m_ws, *read, u"New"_s);
    QVERIFY(!made.ok());
    QCOMPARE(made.failure().kind, Failure::Kind::Refused);
    QCOMPARE(made.error(), m_ws.text(text));
    QCOMPARE(TestFiles::everything(m_root->path()), before);
}

void TestConfigurationTransfer::importNeverReplaces() {
    makeConfiguration(u"Plant"_s, {});
    // The contents are kept, not a list of paths: a parameters file overwritten in place would not
    // change a listing.
    const QByteArray earlier = TestFiles::read(m_ws.projectPath(u"Plant"_s) + u"/ParGen.xml"_s);
    const Result<ConfigurationTransfer::Exported> read =
        ConfigurationTransfer::readExport(m_ws, writeFile(u"in.xml"_s, exportedFixture()));
    QVERIFY(read.ok());

    const Result<QString> made = ConfigurationTransfer::importAs(m_ws, *read, u"Plant"_s);
    QCOMPARE(made.failure().kind, Failure::Kind::Refused);
    QCOMPARE(made.error(), m_ws.text(TextIndex::NameExists));
    QCOMPARE(TestFiles::read(m_ws.projectPath(u"Plant"_s) + u"/ParGen.xml"_s), earlier);
}

// The import's counterpart of copyThatFailsLeavesNothing(): the values are valid, and the failure
// comes from saving them.
void TestConfigurationTransfer::importThatFailsLeavesNothing() {
    const Result<ConfigurationTransfer::Exported> read =
        ConfigurationTransfer::readExport(m_ws, writeFile(u"in.xml"_s, exportedFixture()));
    QVERIFY(read.ok());
    // in.xml already exists here, so it belongs to both listings and does not count as a leftover.
    const QStringList before = TestFiles::everything(m_root->path());
    Result<QString> made = QString();
    {
        FAIL_SAVES_IN(failing, projects());
        made = ConfigurationTransfer::importAs(m_ws, *read, u"New"_s);
    }
    QCOMPARE(made.failure().kind, Failure::Kind::Io);
    QCOMPARE(TestFiles::everything(m_root->path()), before);
}

// The configuration holds a link to a directory and, one level down, a link to a file. Both links
// must go and their targets must stay.
void TestConfigurationTransfer::deleteRemovesEverythingButWhatLinksPointAt() {
    makeConfiguration(u"Old"_s, fixtureValues());
    makeConfiguration(u"Kept"_s, fixtureValues());
    QVERIFY(TestFiles::write(m_root->path() + u"/outside/secret"_s, "secret"));
    // The dangerous one of the two: a recursive delete that entered this link would empty the
    // directory outside.
    QVERIFY(QFile::link(m_root->path() + u"/outside"_s, m_ws.projectPath(u"Old"_s) + u"/linked-dir"_s));
    QVERIFY(QFile::link(m_root->path() + u"/outside/secret"_s, m_ws.projectPath(u"Old"_s) + u"/bin/linked"_s));

    const Result<void> removed = ConfigurationTransfer::remove(m_ws, u"Old"_s);
    QVERIFY2(removed.ok(), qPrintable(removed.error()));
    QVERIFY(!QFileInfo::exists(m_ws.projectPath(u"Old"_s)));
    QCOMPARE(Configurations::list(projects()), QStringList{u"Kept"_s});
    // Compares the contents, so a file that was emptied or replaced fails as well as one that is
    // gone.
    QCOMPARE(TestFiles::read(m_root->path() + u"/outside/secret"_s), QByteArray("secret"));
}

namespace {

// A chain of depth directories "d" below dir, a file and a link to outside at its bottom. Made a step
// at a time beneath handles where paths would be too long for the system.
bool makeDeepTree(const QString& dir, int depth, const QString& outside) {
#ifdef Q_OS_UNIX
    // From here on each step names one entry relative to an open directory, so the length of the
    // whole path does not matter.
    int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level < depth; ++level) {
        // A failure of either call gives -1, which ends the loop. The parent is closed right
        // after, so no more than two handles are open at once, even at 3000 levels.
        const int next = ::mkdirat(fd, "d", 0755) == 0 ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(fd);
        fd = next;
    }
    // Covers a first open that failed as well as a step on the way. There is nothing left to close
    // at this point.
    if (fd < 0)
        return false;
    const int file = ::openat(fd, "deepest", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    // symlinkat() is tried only when the file could be made. Its target is outside, which the
    // delete must not enter.
    const bool made = file >= 0 && ::symlinkat(QFile::encodeName(outside).constData(), fd, "linked") == 0;
    if (file >= 0)
        ::close(file);
    ::close(fd);
    return made;
#else
    // Here the tree is made through one long path and without a link, so the depth has to fit into
    // a path. The row of 3000 levels is kept to Unix for that reason.
    QString path = dir;
    for (int level = 0; level < depth; ++level)
        path += u"/d"_s;
    Q_UNUSED(outside);
    return TestFiles::write(path + u"/deepest"_s, "x");
#endif
}

} // namespace

// The depths go from one that ordinary recursion manages to one whose path alone, at two
// characters a level, is 6000 characters long.
void TestConfigurationTransfer::deleteRemovesTreesOfAnyDepth_data() {
    QTest::addColumn<int>("depth");
    QTest::addRow("17 levels") << 17;
    QTest::addRow("40 levels") << 40;
#ifdef Q_OS_UNIX
    // Deeper than a path the system takes whole.
    QTest::addRow("3000 levels") << 3000;
#endif
}

// However deeply another program nested directories in a configuration, delete removes it whole and
// reports it only then; no hidden leftover stays, and nothing a link leads to goes.
void TestConfigurationTransfer::deleteRemovesTreesOfAnyDepth() {
    QFETCH(int, depth);
    makeConfiguration(u"Deep"_s, fixtureValues());
    QVERIFY(TestFiles::write(m_root->path() + u"/outside/secret"_s, "secret"));
    // The tree hangs below the configuration itself, beside bin, and its lowest level links to the
    // directory made above.
    QVERIFY(makeDeepTree(m_ws.projectPath(u"Deep"_s), depth, m_root->path() + u"/outside"_s));

    const Result<void> removed = ConfigurationTransfer::remove(m_ws, u"Deep"_s);
    QVERIFY2(removed.ok(), qPrintable(removed.error()));
    // The writers' lock file is all that PROJECTS holds.
    QCOMPARE(QDir(projects()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u".lock"_s});
    QCOMPARE(TestFiles::read(m_root->path() + u"/outside/secret"_s), QByteArray("secret"));
}

// Deleting must close a configuration only if it is the open one: first another is deleted and the
// open one stays, then the open one goes.
void TestConfigurationTransfer::deleteClosesTheOpenConfiguration() {
    makeConfiguration(u"Open"_s, {});
    makeConfiguration(u"Other"_s, {});
    Configurations::open(m_ws, u"Open"_s);

    QVERIFY(ConfigurationTransfer::remove(m_ws, u"Other"_s).ok());
    QCOMPARE(m_ws.Project_Name, u"Open"_s);
    QVERIFY(m_ws.isProjectOpen());

    QVERIFY(ConfigurationTransfer::remove(m_ws, u"Open"_s).ok());
    QVERIFY(!m_ws.isProjectOpen());
    // Name and directory have to be cleared together, or later code would go on using a path that
    // no longer exists.
    QCOMPARE(m_ws.Project_Name, QString());
    QCOMPARE(m_ws.Project_Dir, QString());
}

void TestConfigurationTransfer::deleteRefusesWhatIsNoConfiguration() {
    makeConfiguration(u"Real"_s, {});
    // A link to a real configuration is not deleted through its name, neither the link nor what it
    // points at.
    QVERIFY(QFile::link(m_ws.projectPath(u"Real"_s), projects() + u"/Link"_s));
    // "../precious" leads here from PROJECTS. The directory exists, so only the check of the name
    // protects it.
    QVERIFY(TestFiles::write(m_root->path() + u"/app/precious/file"_s, "x"));
    const QStringList before = TestFiles::everything(m_root->path());
    // The null name and ".." matter most: joined to the path of PROJECTS they would mean PROJECTS
    // itself and the directory above it.
    for (const QString& name : {u"Link"_s, u"../precious"_s, u"Gone"_s, QString(), u".."_s}) {
        const Result<void> removed = ConfigurationTransfer::remove(m_ws, name);
        QCOMPARE(removed.failure().kind, Failure::Kind::Refused);
        QCOMPARE(removed.error(), m_ws.text(TextIndex::ProjectNotValid));
    }
    QCOMPARE(TestFiles::everything(m_root->path()), before);
}

// Supplies main(). The class is declared in a source file and not in a header, so its generated
// moc code has to be included here, after the declaration.
QTEST_MAIN(TestConfigurationTransfer)
#include "tst_ConfigurationTransfer.moc"
